#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "road/Booster.h"
#include "road/Car.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarManager.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"
#include "ui/PopUpWindow.h"

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Frames to wait after a tap before looking again: the window's show or hide animation.
constexpr int TAP_PAUSE_FRAMES = 40;
// Metres behind the player within which the police car's lane is avoided.
constexpr float POLICE_WARY_DISTANCE = 14.0f;
// Frames after a swipe: the lane change takes about half a second.
constexpr int SWIPE_PAUSE_FRAMES = 12;

}  // namespace

Autoplay::Autoplay(Engine::World& world, Settings settings)
    : world_(world), settings_(settings), random_(settings.seed ^ 0x9e3779b97f4a7c15ull) {
    const float skill = std::clamp(settings_.skill, 0.0f, 1.0f);
    settings_.skill = skill;
    reactionFrames_ = static_cast<int>(std::lround(Lerp(45.0f, 4.0f, skill)));
    lookAhead_ = Lerp(24.0f, 80.0f, skill);
    mistakeChance_ = Lerp(0.3f, 0.0f, skill);
    // The chances fall off faster than the skill rises: a middling player errs now and then,
    // a beginner often.
    const float weakness = (1.0f - skill) * (1.0f - skill);
    misreadChance_ = 0.8f * weakness;
    missedMergeChance_ = 0.7f * weakness;
    carelessChance_ = 0.8f * weakness;
    wait_ = reactionFrames_;
}

void Autoplay::Poll(Engine::InputState& state) {
    ++frame_;
    // The screen the touches land on (a window may be resized).
    if (state.ScreenWidth() > 0 && state.ScreenHeight() > 0) {
        settings_.screenWidth = state.ScreenWidth();
        settings_.screenHeight = state.ScreenHeight();
    }
    if (stepNext_ < stepCount_) {
        const Step& step = steps_[stepNext_++];
        switch (step.kind) {
            case Step::Kind::Down: state.PointerDown(0, step.position); break;
            case Step::Kind::Move: state.PointerMove(step.position); break;
            case Step::Kind::Up: state.PointerUp(0, step.position); break;
            case Step::Kind::Wait: break;
        }
        if (stepNext_ == stepCount_) stepNext_ = stepCount_ = 0;
        return;
    }
    if (--wait_ > 0) return;
    wait_ = reactionFrames_;
    Decide();
}

void Autoplay::Decide() {
    if (AnswerWindows()) return;
    Steer();
}

Engine::GameObject* Autoplay::FindDescendant(Engine::GameObject& root, const char* name) {
    if (root.Name() == name) return &root;
    Engine::Transform& transform = root.transform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        if (Engine::GameObject* found = FindDescendant(*transform.GetChild(i)->gameObject(), name)) return found;
    }
    return nullptr;
}

void Autoplay::FindWindows() {
    // The windows come with the scene: take their list again when another scene has loaded (its
    // own game manager) and now and then, rather than at every decision.
    GameManager* manager = GameManager::Instance();
    if (manager == sceneManager_.Get() && manager && windowLookups_ > 0) {
        --windowLookups_;
        return;
    }
    sceneManager_ = Engine::Ref<GameManager>(manager);
    windowLookups_ = WINDOW_LOOKUP_EVERY;
    boostersFoundAt_ = -1;
    windows_.clear();
    PopUpWindow::InPlay(world_, windows_);
}

bool Autoplay::AnswerWindows() {
    FindWindows();
    bool closable = false;
    for (const Engine::Ref<PopUpWindow>& ref : windows_) {
        PopUpWindow* window = ref.Get();
        if (!window || !window->gameObject()->ActiveInHierarchy() || !window->IsShown()) continue;
        // A result window: go on to the next level after a win, play the level again after a loss.
        for (const char* name : {"NextButton", "ReplayButton"}) {
            Engine::GameObject* button = FindDescendant(*window->gameObject(), name);
            if (!button || !button->ActiveInHierarchy()) continue;
            const auto* rect = button->GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            QueueTap(rect->ScreenRect().Center());
            wait_ = TAP_PAUSE_FRAMES;
            return true;
        }
        if (window->ClosingByBackground) closable = true;
    }
    if (!closable) return false;
    // A window that a tap beside its content closes (the start tutorial): tap near the bottom edge.
    QueueTap({settings_.screenWidth * 0.5f, settings_.screenHeight * 0.04f});
    wait_ = TAP_PAUSE_FRAMES;
    return true;
}

void Autoplay::Steer() {
    GameManager* manager = GameManager::Instance();
    if (!manager || manager->GameState != GameState::PlayLevel) return;
    Car* player = manager->Player();
    if (!player || !player->isAlive || player->turning) return;
    const Roadway* road = player->myRoad.Get();
    const size_t lanes = road ? std::min(road->linesPos.size(), MAX_LANES) : 0;
    if (lanes < 2) return;

    std::array<float, MAX_LANES> score{};
    ScoreLanes(*player, *road, score, lanes);
    const int32_t current = std::clamp<int32_t>(player->currentRoadLine, 0, static_cast<int32_t>(lanes) - 1);
    int32_t best = current;
    for (size_t lane = 0; lane < lanes; ++lane) {
        if (score[lane] > score[static_cast<size_t>(best)]) best = static_cast<int32_t>(lane);
    }
    // A weaker player now and then heads for a lane on a whim.
    if (Chance(mistakeChance_)) {
        best = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(lanes) - 1)(random_);
    }
    if (Engine::Log::MinimumSeverity() == Engine::LogSeverity::Debug) {
        std::string line = "autoplay: lane " + std::to_string(current) + " scores";
        for (size_t lane = 0; lane < lanes; ++lane) line += " " + std::to_string(static_cast<int>(score[lane]));
        Engine::Log::Debug(line);
    }
    if (best == current) return;
    const int direction = best > current ? 1 : -1;
    // A careful player waits for room beside the car; a careless one swipes anyway.
    if (Blocked(*player, current + direction) && !Chance(carelessChance_)) return;
    QueueSwipe(direction);
}

void Autoplay::ScoreLanes(const Car& player, const Roadway& road, std::array<float, MAX_LANES>& score,
                          size_t lanes) {
    const int32_t current = player.currentRoadLine;
    for (size_t lane = 0; lane < lanes; ++lane) {
        // Staying is cheap, every lane to cross costs a little.
        score[lane] = -2.0f * static_cast<float>(std::abs(static_cast<int32_t>(lane) - current));
    }
    const int32_t level = std::max(player.CarIndex, 0);
    const Car::CarType mine = player.carTypeByLevel.empty()
                                  ? player.type
                                  : player.carTypeByLevel[std::min<size_t>(static_cast<size_t>(level),
                                                                           player.carTypeByLevel.size() - 1)];
    // The nearest car ahead in each lane decides: its kind and how soon it comes.
    std::array<float, MAX_LANES> nearest;
    nearest.fill(lookAhead_ + 1.0f);
    std::array<bool, MAX_LANES> same{};
    const auto* field = dynamic_cast<const RoadGameField*>(GameManager::Instance()->CurrentGameField.Get());
    if (field) {
        for (const Engine::Ref<Car>& ref : field->freeUnits) {
            const Car* car = ref.Get();
            if (!car || car == &player || !car->isAlive || !car->gameObject()->ActiveInHierarchy()) continue;
            const float ahead = car->distanceOnRoad - player.distanceOnRoad;
            if (ahead < 0.0f || ahead > lookAhead_) continue;
            const int32_t lane = car->currentRoadLine;
            if (lane < 0 || static_cast<size_t>(lane) >= lanes || ahead >= nearest[static_cast<size_t>(lane)]) {
                continue;
            }
            nearest[static_cast<size_t>(lane)] = ahead;
            same[static_cast<size_t>(lane)] = car->type == mine;
        }
    }
    for (size_t lane = 0; lane < lanes; ++lane) {
        if (nearest[lane] > lookAhead_) continue;
        const float soon = 1.0f - nearest[lane] / lookAhead_;
        // A weaker player misreads a car's colour now and then (and heads into it), or does not
        // notice that a car ahead is one to merge with.
        bool looksSame = same[lane];
        if (!looksSame && Chance(misreadChance_)) looksSame = true;
        if (looksSame && same[lane] && Chance(missedMergeChance_)) continue;
        score[lane] += looksSame ? 10.0f + 40.0f * soon : -50.0f - 100.0f * soon;
    }
    // The police behind: close in the same lane it rams; moving aside lets it run into traffic.
    if (const PoliceCarManager* police = Police()) {
        const PoliceCar* chaser = police->policeCar.Get();
        if (chaser && chaser->isAlive && chaser->gameObject()->ActiveInHierarchy()) {
            const float behind = player.distanceOnRoad - chaser->distanceOnRoad;
            const int32_t lane = chaser->currentRoadLine;
            if (behind > 0.0f && behind < POLICE_WARY_DISTANCE && lane >= 0 && static_cast<size_t>(lane) < lanes) {
                score[static_cast<size_t>(lane)] -= 30.0f + 40.0f * (1.0f - behind / POLICE_WARY_DISTANCE);
            }
        }
    }
    // Boosters: worth a lane change when nothing bad is in the way.
    const Engine::Transform& me = player.gameObject()->transform();
    const Engine::Vector3 forward = me.Forward();
    const Engine::Vector3 right = me.Right();
    const float laneOffset = road.linesPos[static_cast<size_t>(std::clamp<int32_t>(current, 0, static_cast<int32_t>(lanes) - 1))];
    // Boosters come from a pool: the list of this world's boosters in play (inactive ones too,
    // in the order they were made) is taken twice a second; one that is not on the road now is
    // skipped.
    if (frame_ - boostersFoundAt_ >= BOOSTER_LOOKUP_FRAMES || boostersFoundAt_ < 0) {
        boostersFoundAt_ = frame_;
        boosters_.clear();
        Booster::InPlay(world_, boosters_);
    }
    for (const Engine::Ref<Booster>& ref : boosters_) {
        const Booster* booster = ref.Get();
        if (!booster || !booster->isAlive || !booster->gameObject()->ActiveInHierarchy()) continue;
        const Engine::Vector3 delta = booster->gameObject()->transform().Position() - me.Position();
        const float ahead = glm::dot(delta, forward);
        if (ahead <= 0.0f || ahead > lookAhead_) continue;
        const float offset = laneOffset + glm::dot(delta, right);
        size_t lane = 0;
        for (size_t l = 1; l < lanes; ++l) {
            if (std::abs(road.linesPos[l] - offset) < std::abs(road.linesPos[lane] - offset)) lane = l;
        }
        score[lane] += 15.0f + 25.0f * (1.0f - ahead / lookAhead_);
    }
}

const PoliceCarManager* Autoplay::Police() {
    // The scene's police manager, kept while it stays in play; searched again once it is gone
    // (another scene) or out of play.
    PoliceCarManager* police = police_.Get();
    if (!police || !police->gameObject()->ActiveInHierarchy()) {
        police = world_.FindObjectOfType<PoliceCarManager>();
        police_ = Engine::Ref<PoliceCarManager>(police);
    }
    return police;
}

bool Autoplay::Blocked(const Car& player, int32_t lane) const {
    const auto* field = dynamic_cast<const RoadGameField*>(GameManager::Instance()->CurrentGameField.Get());
    if (!field) return false;
    const int32_t level = std::max(player.CarIndex, 0);
    const Car::CarType mine = player.carTypeByLevel.empty()
                                  ? player.type
                                  : player.carTypeByLevel[std::min<size_t>(static_cast<size_t>(level),
                                                                           player.carTypeByLevel.size() - 1)];
    for (const Engine::Ref<Car>& ref : field->freeUnits) {
        const Car* car = ref.Get();
        if (!car || car == &player || !car->isAlive || car->currentRoadLine != lane || car->type == mine) continue;
        const float ahead = car->distanceOnRoad - player.distanceOnRoad;
        if (ahead > -4.0f && ahead < 7.0f) return true;
    }
    return false;
}

bool Autoplay::Chance(float probability) {
    // No draw at all for a sure "no", so the best player's random sequence stays as it was.
    if (probability <= 0.0f) return false;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < probability;
}

void Autoplay::Queue(Step::Kind kind, const Engine::Vector2& position) {
    if (stepCount_ >= MAX_STEPS) return;
    steps_[stepCount_++] = Step{kind, position};
}

void Autoplay::QueueSwipe(int direction) {
    const float w = static_cast<float>(settings_.screenWidth);
    const float h = static_cast<float>(settings_.screenHeight);
    const Engine::Vector2 start{w * 0.5f - direction * w * 0.09f, h * 0.3f};
    Queue(Step::Kind::Down, start);
    for (int i = 1; i <= 3; ++i) Queue(Step::Kind::Move, start + Engine::Vector2(direction * w * 0.06f * i, 0.0f));
    Queue(Step::Kind::Up, start + Engine::Vector2(direction * w * 0.18f, 0.0f));
    wait_ = std::max(reactionFrames_, SWIPE_PAUSE_FRAMES);
}

void Autoplay::QueueTap(const Engine::Vector2& position) {
    Queue(Step::Kind::Down, position);
    Queue(Step::Kind::Up, position);
}
