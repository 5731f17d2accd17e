#include "engine/platform/Haptics.h"

namespace Engine {

namespace {

struct HapticsState {
    std::unique_ptr<HapticsBackend> backend;
    std::deque<HapticRequest> recorded;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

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

const std::deque<HapticRequest>& Haptics::Recorded() { return State().recorded; }

void Haptics::ClearRecorded() { State().recorded.clear(); }

}  // namespace Engine
