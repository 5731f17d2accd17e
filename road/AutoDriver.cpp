#include "road/AutoDriver.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "road/Car.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"
#include "ui/Swiper.h"

std::unique_ptr<AutoDriver> AutoDriver::Create(const std::string& mode) {
    if (mode == "merge") return std::make_unique<AutoDriver>(Mode::Merge);
    if (mode == "crash") return std::make_unique<AutoDriver>(Mode::Crash);
    if (mode == "chase") return std::make_unique<AutoDriver>(Mode::Chase);
    Core::Loggers::Debug::LogError("--autodrive \"" + mode + "\": use merge, crash or chase");
    return nullptr;
}

void AutoDriver::OnFrameEnd(Engine::World& world) {
    const double now = world.Time().time;
    if (now < nextLook_) return;
    nextLook_ = now + 0.25;
    GameManager* manager = GameManager::Instance();
    Car* player = manager ? manager->Player() : nullptr;
    RoadGameField* field = player ? player->myGameField.Get() : nullptr;
    const Roadway* road = field ? field->road.Get() : nullptr;
    if (!player || !field || !road || player->state != UnitState::Default || player->turning) return;
    if (manager->GameState != ::GameState::PlayLevel) return;
    if (mode_ == Mode::Chase && !policeCalled_) {
        if (playStart_ < 0.0) playStart_ = now;
        if (now - playStart_ >= 2.0) {
            // What the admin panel's police button does.
            policeCalled_ = true;
            if (auto* bus = Utilities::EventManager::Instance()) bus->TriggerEvent("OnLaunchPoliceClick");
        }
    }

    const int lanes = road->countLines;
    const int lane = player->currentRoadLine;
    const float at = player->distanceOnRoad;
    // Per lane: the nearest car ahead the player merges with, and the nearest one it crashes into.
    constexpr float kFar = 1e9f;
    float mergeAhead[8], crashAhead[8], crashBeside[8];
    for (int i = 0; i < 8; ++i) mergeAhead[i] = crashAhead[i] = crashBeside[i] = kFar;
    for (const auto& ref : field->freeUnits) {
        const Car* car = ref.Get();
        if (!car || !car->isAlive || car->state != UnitState::Default) continue;
        const int l = car->currentRoadLine;
        if (l < 0 || l >= lanes || l >= 8) continue;
        const float ahead = car->distanceOnRoad - at;
        const bool merges = car->type == player->type || car->IsGold();
        if (ahead > -6.0f && ahead < 8.0f && !merges) crashBeside[l] = std::min(crashBeside[l], std::fabs(ahead));
        if (ahead < 2.0f || ahead > 70.0f) continue;
        float& slot = merges ? mergeAhead[l] : crashAhead[l];
        slot = std::min(slot, ahead);
    }

    int target = lane;
    // "crash" first merges up to the second car level, so its crashes cost merges, then a level,
    // then the run.
    if (mode_ == Mode::Crash && (player->CarIndex > 0 || player->currentMergeIndex > 1)) crashing_ = true;
    if (!crashing_) {
        // The best lane: a mergeable car comes before any other car in it; then the freest lane.
        float best = -kFar;
        for (int l = 0; l < lanes; ++l) {
            const bool reachable = std::abs(l - lane) <= 1 && (l == lane || crashBeside[l] == kFar);
            if (!reachable) continue;
            float score = crashAhead[l] - (l == lane ? 0.0f : 1.0f);
            if (mergeAhead[l] < crashAhead[l]) score = 1000.0f - mergeAhead[l];
            if (score > best) {
                best = score;
                target = l;
            }
        }
    } else {
        float nearest = kFar;
        for (int l = 0; l < lanes; ++l) {
            if (crashAhead[l] < nearest) {
                nearest = crashAhead[l];
                target = l;
            }
        }
    }
    if (target == lane) return;
    // A swipe to the left raises the lane index (the swiper's carousel convention).
    field->OnSwipe(target > lane ? Swiper::Side::Left : Swiper::Side::Right, nullptr);
}
