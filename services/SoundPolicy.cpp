#include "services/SoundPolicy.h"

namespace {

// Constant-initialised, so it is in place before any static initialiser fills it.
constinit SoundPolicy current{};

}  // namespace

void SoundPolicy::Fill(const SoundPolicy& policy) { current = policy; }

bool SoundPolicy::CanPlaySound() { return current.canPlaySound ? current.canPlaySound() : true; }

const Sounds* SoundPolicy::Catalogue() { return current.catalogue ? current.catalogue() : nullptr; }
