#include "engine/platform/Haptics.h"

namespace Engine {

namespace {

struct HapticsState {
    HapticsState() { recorded.reserve(Haptics::RECORD_LIMIT); }
    std::unique_ptr<HapticsBackend> backend;
    RingQueue<HapticRequest> recorded;  // its room is made once: recording allocates nothing
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

// Made with the program rather than at the first request, which comes mid-run.
[[maybe_unused]] const bool stateMade = (State(), true);

}  // namespace

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) { State().backend = std::move(backend); }

void Haptics::Play(const HapticRequest& request) {
    HapticsState& state = State();
    if (state.backend) {
        state.backend->Play(request);
        return;
    }
    if (state.recorded.size() >= RECORD_LIMIT) state.recorded.pop_front();
    state.recorded.push_back(request);
}

const RingQueue<HapticRequest>& Haptics::Recorded() { return State().recorded; }

void Haptics::ClearRecorded() { State().recorded.clear(); }

}  // namespace Engine
