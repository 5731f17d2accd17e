/*
 * Runs a drive from start offset to springboard. ReInit chooses startPoint and finishPoint, fills
 * pools of traffic cars and boosters, prepares a hidden springboard and starts the coroutine that
 * feeds traffic and boosters ahead of the player. Update then recycles what has dropped behind,
 * brings out the springboard near the finish and feeds the progress bar or the flight label.
 * Positions are metres along the road on the same scale as Car::distanceOnRoad, and they keep
 * growing past the end of the spline. Cars and boosters move between a live list and a pool keyed
 * by type. The game state must be PlayLevel before the spawning coroutine starts, because the
 * coroutine ends itself in other states.
 */
#include "road/RoadGameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/Member.h"
#include "data/InternalMember.h"
#include "data/LevelsSettings.h"
#include "data/WeightedDraw.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "road/Booster.h"
#include "road/PoliceCarManager.h"
#include "road/RoadSprites.h"
#include "road/CarBody.h"
#include "road/Roadway.h"
#include "road/Springboard.h"
#include "services/PublisherAnalytics.h"
#include "ui/InfoLabel.h"
#include "ui/UiManager.h"

ENGINE_REGISTER_COMPONENT(RoadGameField);

using Engine::KeyCode;
using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventHandler;

// Longest flat distance from the springboard reached in this run. ReInit zeroes it and Update only
// raises it; being static, it is one value shared by the whole program.
float RoadGameField::cacheFlyDist = 0.0f;

namespace {

// Start subscribes to the first two names, ON_TUTORIAL_CLOSE is listened to while a tutorial is
// pending, and PAUSE_PLAY is only raised from here. Events are matched by their text, so a changed
// spelling cuts the link with the other side.
constexpr const char* ON_ACCELERATE_COLLIDER_TRIGGERING = "OnAccelerateColliderTriggering";
constexpr const char* ON_BOOSTER_SPAWN_CLICK = "OnBoosterSpawnClick";
constexpr const char* ON_TUTORIAL_CLOSE = "OnTutorialClose";
constexpr const char* PAUSE_PLAY = "PausePlay";

// Sends the event with an empty payload and is silent when no event bus exists.
void Raise(std::string_view name) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(name, {});
}

// Rotation of a prop lying on the road: the spline's, rolled upright (+90° on the Euler z angle).
Engine::Quaternion PropRotation(const Engine::SplinePath& path, float distance) {
    // Loop wraps a distance that has run past the end of the spline: on a 500 m road, 620 is read
    // at 120. Props ahead of the player need this because distances are not reset at the end of a
    // lap.
    const Engine::Vector3 euler = Engine::EulerAngles(path.RotationAtDistance(distance, Engine::EndOfPathInstruction::Loop));
    return Engine::Euler(euler + Engine::Vector3(0.0f, 0.0f, 90.0f));
}

// Leaves height out, so a high jump does not count as a long one: a point 3 m aside, 40 m up and 4
// m ahead is 5 m away.
float FlatDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// --- Level record ---

const StorageData::LevelSettings* RoadGameField::levelSettings() const {
    // The index is tested for being negative before the cast, since −1 as size_t would turn into a
    // huge number. Missing settings count as zero levels and end in the same null result as an
    // index out of range.
    const StorageData::LevelsSettings* settings = GameManager::LevelsSettings();
    const size_t count = settings ? settings->levels.size() : 0;
    if (currentLevelIndex >= 0 && static_cast<size_t>(currentLevelIndex) < count) {
        return &settings->levels[static_cast<size_t>(currentLevelIndex)];
    }
    // Lookups happen in Update, so the problem is logged on the first failure alone; otherwise the
    // log would gain a line per frame.
    if (!reportedLevelRecord_) {
        reportedLevelRecord_ = true;
        // With three levels the message offers "0..2". With none, the other text is chosen,
        // because count − 1 would wrap around in an unsigned type.
        ReportError("currentLevelIndex",
                    std::to_string(currentLevelIndex) + " has no record in Settings/LevelsSettings (" +
                        std::to_string(count) + " levels); the run uses the defaults of a new record - set it to " +
                        (count > 0 ? "0.." + std::to_string(count - 1) : std::string("an index once records exist")));
    }
    return nullptr;
}

// Callers get a usable reference in either case, into the settings or into defaultRecord_. The
// fallback takes its length from needPassDist, so when ReInit copies maxDistance back into
// needPassDist the authored length survives.
const StorageData::LevelSettings& RoadGameField::LevelRecord() const {
    const StorageData::LevelSettings* record = levelSettings();
    if (record) return *record;
    // Without its record the level runs with a new record's defaults and the authored length.
    if (defaultRecord_.maxDistance <= 0.0f) defaultRecord_.maxDistance = needPassDist;
    return defaultRecord_;
}

// Names the object and the active scene so the faulty setting can be found from the log; the scene
// reads "?" while no world is current.
void RoadGameField::ReportError(const std::string& field, const std::string& problem) const {
    std::string scene = "?";
    if (Engine::World* world = Engine::World::Current()) scene = world->Scenes().ActiveSceneName();
    Core::Loggers::Debug::LogError("RoadGameField \"" + gameObject()->Name() + "\" in scene \"" + scene + "\": " +
                                   field + " " + problem);
}

// The checks build on one another: the road must exist before its spline is read, and it needs a
// lane because lane choice draws from and divides by the lane count. An empty problem text means
// the road can be used.
bool RoadGameField::RoadUsable() {
    const Roadway* roadway = road.Get();
    std::string problem;
    if (!roadway) {
        problem = "is not set and no child has a Roadway; add a Roadway with a SplinePathComponent";
    } else if (!roadway->Path().IsValid()) {
        problem = "(\"" + roadway->gameObject()->Name() +
                  "\") has no spline with two distinct points; give it a SplinePathComponent with controlPoints";
    } else if (roadway->linesPos.empty()) {
        problem = "(\"" + roadway->gameObject()->Name() + "\") has countLines " + std::to_string(roadway->countLines) +
                  "; give it at least one lane";
    }
    if (problem.empty()) return true;
    // The log line comes once, but the answer stays false on later calls, so callers keep skipping
    // their placement work.
    if (!reportedRoad_) {
        reportedRoad_ = true;
        ReportError("road", problem + " (no traffic, boosters or springboard are placed)");
    }
    return false;
}

// --- Lifecycle ---

void RoadGameField::OnValidate() {
    // Fills an unset road from the children and leaves an assigned one alone.
    if (!road) road = gameObject()->GetComponentInChildren<Roadway>(true);
}

void RoadGameField::Start() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->StartListening(ON_ACCELERATE_COLLIDER_TRIGGERING,
                            GameEventHandler::Bind<&RoadGameField::AccelerateBeforeFinish>(this));
        bus->StartListening(Constants::GAME_PAUSE_ON, GameEventHandler::Bind<&RoadGameField::PauseOn>(this));
        bus->StartListening(Constants::GAME_PAUSE_OFF, GameEventHandler::Bind<&RoadGameField::PauseOff>(this));
        bus->StartListening(ON_BOOSTER_SPAWN_CLICK, GameEventHandler::Bind<&RoadGameField::OnBoosterSpawnClick>(this));
    }
    GameField::Start();
    // Repeated here in case the road is still unset; ReInit needs it to put the player on a lane
    // and to fill the pools.
    if (!road) road = gameObject()->GetComponentInChildren<Roadway>(true);
    // SpawningRoutine tests with <=, so traffic can reach maxSpawnCarsOnRoad + 1. The extra room
    // keeps the list from reallocating while the player drives.
    freeUnits.reserve(static_cast<size_t>(maxSpawnCarsOnRoad) + 8);
    ReInit();
}

void RoadGameField::OnDestroy() {
    // The listener captures this, so it must be removed before the field goes away, or a later
    // swipe would call into a destroyed object.
    if (Swiper* swiper = subscribedSwiper_.Get()) swiper->onSwiperSelectContentEvent.RemoveListener(swipeListener_);
    subscribedSwiper_.Reset();
    GameField::OnDestroy();
}

// --- Run set-up ---

void RoadGameField::ReInit() {
    // There are two ways through this method. Until the start tip has been shown, it places the
    // player, starts the tutorial and returns before traffic, HUD or attempt count are touched;
    // closing the tutorial restarts the game. Otherwise the full run is set up.
    GameManager* manager = GameManager::Instance();
    player = manager ? manager->Player() : nullptr;
    // A missing player is logged and set-up goes on; later uses of the car in this class test for
    // null.
    if (!player) Core::Loggers::Debug::LogError("[Start] player == null");

    // The next line dereferences playerInfo, so the profile has to be loaded by then.
    if (!InternalMember::playerInfo) InternalMember::LoadData();
    StorageData::PlayerInfo& profile = *InternalMember::playerInfo;
    if (!profile.tutorialStartTipWasShow) {
        // While the state is Tutorial, Update returns at once, so keys, recycling and the progress
        // bar rest until the tutorial is closed.
        if (manager) manager->GameState = ::GameState::Tutorial;
        if (EventManager* bus = EventManager::Instance()) {
            bus->StartListening(ON_TUTORIAL_CLOSE, GameEventHandler::Bind<&RoadGameField::OnTutorialClose>(this));
        }
        // Lets OnTutorialClose tell the close it waits for from a stray or repeated one.
        tutorialPending_ = true;
        // The tutorial shows the car where a run starts, on the road: the first start offset
        // long enough for the run (no random draw, so the run after the tutorial is unchanged).
        startPoint = 0.0f;
        // With offsets 100, 400 and 900 and a run of 300, the car waits at 400. If no offset is
        // long enough, it stays at 0.
        for (float point : finishPoints) {
            if (point >= LevelRecord().maxDistance) {
                startPoint = point;
                break;
            }
        }
        PlaceAtStart();
        StartCoroutine(TutorialRoutine());
        return;
    }

    const StorageData::LevelSettings& record = LevelRecord();
    // The level record of this run is the current one: the level timer and the per-level music
    // look it up there.
    InternalMember::SetCurrentLevel(record);
    // From here on the record decides length and traffic spacing; the values authored on the
    // component are overwritten for the run.
    needPassDist = record.maxDistance;
    spawnBotsCarsEvery = record.spawnCarByEveryMeters;

    startPoint = 0.0f;
    if (!finishPoints.empty()) {
        // Collected without a list: count the candidates, then walk to the chosen one.
        int32_t candidates = 0;
        // Offsets shorter than the run do not take part. Example with 100, 400 and 900 and a run
        // of 300: two candidates remain.
        for (float point : finishPoints) candidates += point >= needPassDist ? 1 : 0;
        if (candidates > 0) {
            // The upper bound is exclusive. With two candidates and pick 1, the walk skips 100,
            // passes 400 while lowering pick to 0, and stops at 900, so finishPoint becomes 1200.
            // Both loops must use the same length test, or the walk could end without a choice.
            int32_t pick = Engine::Random::Range(0, candidates);
            for (float point : finishPoints) {
                if (point < needPassDist) continue;
                if (pick-- == 0) {
                    startPoint = point;
                    break;
                }
            }
        }
    }
    finishPoint = startPoint + needPassDist;

    // The run starts at the start offset on the road: the car is placed there, the progress bar
    // counts from there, and traffic and boosters keep their schedule relative to it.
    Car* car = player.Get();
    // Must come before spawning starts, since the spawn thresholds set next are compared with the
    // car's distanceOnRoad.
    PlaceAtStart();
    // Starting at 400, the first traffic car is due at once and the first booster when the player
    // reaches 500.
    nextCarDistGenerate = startPoint;
    nextBoosterDistGenerate = startPoint + 100.0f;

    // Base for the speed swipes, which add to this target and not to the car's present speed.
    targetSpeedMove = car ? car->speedMove : 0.0f;
    // Needed before SpawningRoutine starts below: the routine ends for good as soon as it sees
    // another state.
    if (manager) manager->GameState = ::GameState::PlayLevel;

    // Entries whose template had no Car were reported by the loader; they take no part.
    for (size_t i = botsCar.size(); i-- > 0;) {
        // Walking from the end keeps the indexes still to be visited right after an erase, and an
        // empty list skips the loop.
        if (!botsCar[i]) botsCar.erase(botsCar.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (botsCar.empty()) {
        ReportError("botsCar", "is empty; no traffic is spawned - add traffic car templates ordered by car level");
    } else if (RoadUsable()) {
        // Pools are filled before the routine starts, so its first spawns can reuse ready cars and
        // boosters.
        PrewarmPool();
        PrewarmBoosters();
        // The handle is kept so Update can stop spawning once the springboard stands.
        botsSpawningCoroutine = StartCoroutine(SpawningRoutine());
    }

    SetFlightLabel(0.0f);
    UiManager* hud = UiManager::Existing();
    if (Engine::Label* label = hud ? hud->flyDist.Get() : nullptr) {
        // Hides the label's parent, so whatever else sits under that parent disappears with the
        // flight distance until it is shown again.
        if (Engine::Transform* parent = label->transform().Parent()) parent->gameObject()->SetActive(false);
    }

    InternalMember::LoadData();
    if (Engine::Label* label = hud ? hud->levelLabel.Get() : nullptr) {
        label->SetText("LEVEL " + std::to_string(InternalMember::playerInfo->currentLevel));
    }
    if (manager) manager->SetCoinsCount(InternalMember::playerInfo->coinsCount);

    cacheFlyDist = 0.0f;
    acceleratedBeforeFinish_ = false;
    // Clearing springboard matters as much as destroying the object: CheckAndSetSpringBoard does
    // nothing while it is set, so the new run would get no ramp.
    if (Springboard* old = springboard.Get()) GetWorld().Destroy(old->gameObject());
    springboard.Reset();
    // Uses finishPoint, so it has to follow the choice of the start offset.
    PrepareSpringboard();

    // Also lifts the Stunned state that TutorialRoutine puts on the car.
    if (car) car->state = UnitState::Default;

    ShowLevelLabel();
    SubscribeSwiper();

    // Fetched again after the LoadData above, since the earlier profile reference may point to
    // data that the load replaced.
    StorageData::PlayerInfo& loaded = *InternalMember::playerInfo;
    // Raised before it is reported, so the reported number includes this attempt: a stored 2 is
    // sent as 3.
    ++loaded.AttemptNumPassLevel;
    PublisherAnalytics::LevelStart(loaded.currentLevel, loaded.AttemptNumPassLevel);
}

void RoadGameField::SubscribeSwiper() {
    if (!turnSwiper) turnSwiper = GetWorld().FindObjectOfType<Swiper>();
    Swiper* swiper = turnSwiper.Get();
    // ReInit comes here on each full set-up. Without this test a second listener would be added
    // and one swipe would turn the car twice.
    if (!swiper || subscribedSwiper_ == swiper) return;
    swipeListener_ = swiper->onSwiperSelectContentEvent.AddListener(
        [this](Swiper::Side side, Engine::RectTransform* panel) { OnSwipe(side, panel); });
    subscribedSwiper_ = swiper;
}

Engine::Coroutine RoadGameField::TutorialRoutine() {
    // Holds the car still behind the tutorial window. Listeners that join the popup event during
    // the short wait are still counted by ShowTutorial.
    if (Car* car = player.Get()) car->state = UnitState::Stunned;
    co_await Engine::WaitForSeconds(0.05f);
    ShowTutorial();
}

void RoadGameField::ShowTutorial() {
    if (InternalMember::playerInfo) {
        // Stored before the window opens or is skipped, because closing it restarts the game:
        // ReInit must then find the flag set, or it would begin the tutorial again.
        InternalMember::playerInfo->tutorialStartTipWasShow = true;
        InternalMember::SavePlayerInfo();
    }
    EventManager* bus = EventManager::Instance();
    const Utilities::GameEvent* entry = bus ? bus->GetEvent(Constants::SHOW_TUTORIAL_POPUP) : nullptr;
    // An event entry may exist with nobody listening, so both cases count as having no window.
    if (!entry || entry->ListenerCount() == 0) {
        // No tutorial window in this scene could ever close: go on as if it had been closed.
        GameEvent closed(ON_TUTORIAL_CLOSE);
        OnTutorialClose(closed);
        return;
    }
    Raise(Constants::SHOW_TUTORIAL_POPUP);
}

void RoadGameField::OnTutorialClose(GameEvent&) {
    // Just the first close after a tutorial restarts the game; later ones find the flag cleared
    // and do nothing.
    if (!tutorialPending_) return;
    tutorialPending_ = false;
    if (EventManager* bus = EventManager::Instance()) {
        bus->StopListening(ON_TUTORIAL_CLOSE, GameEventHandler::Bind<&RoadGameField::OnTutorialClose>(this));
    }
    if (GameManager* manager = GameManager::Instance()) {
        // The state leaves Tutorial before the restart, so Update is no longer blocked by it.
        manager->GameState = ::GameState::PlayLevel;
        manager->RestartGame();
    }
}

// Two seconds of hold and the fixed two-second fade keep the label visible for about four seconds.
void RoadGameField::ShowLevelLabel() { StartCoroutine(LevelLabelRoutine(2.0f)); }

Engine::Coroutine RoadGameField::LevelLabelRoutine(float holdTime) {
    // Lets the frame that set up the run finish before sounds are stopped or the pause event goes
    // out.
    co_await Engine::NextFrame();
    // The first start of a session silences the engines and raises the pause event; clearing the
    // flag keeps later runs from doing so.
    if (Member::firstSessionStart) {
        AllEnginesSoundsTurn(false);
        Raise(PAUSE_PLAY);
        Member::firstSessionStart = false;
        InternalMember::SavePlayerInfo();
    }
    // Looked up anew after each wait, because the HUD or its label may be gone by the time the
    // coroutine resumes.
    const auto levelLabel = [] {
        UiManager* hud = UiManager::Existing();
        return hud ? hud->levelLabel.Get() : nullptr;
    };
    InfoLabel::Show("GO!", Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    if (Engine::Label* label = levelLabel()) label->color.a = 1.0f;
    co_await Engine::WaitForSeconds(holdTime);
    const float fadeTime = 2.0f;
    const float end = Engine::Time::GameTime() + fadeTime;
    while (Engine::Time::GameTime() < end) {
        // Alpha is the share of the fade still left: with 0.5 s of 2 s to go it is 0.25.
        if (Engine::Label* label = levelLabel()) label->color.a = (end - Engine::Time::GameTime()) / fadeTime;
        co_await Engine::NextFrame();
    }
    // The loop stops before it writes a zero, so the last faint value is cleared here.
    if (Engine::Label* label = levelLabel()) label->color.a = 0.0f;
}

// --- Per frame ---

void RoadGameField::Update() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->GameState == ::GameState::Tutorial) return;

    // The chain takes one key per frame: R and E pressed together restart without a booster. The
    // direction keys go through OnSwipe and so obey the same road and air rules as a finger.
    if (Engine::Input::AnyKey()) {
        using Engine::Input;
        if (Input::GetKeyDown(KeyCode::R)) {
            RestartGame();
        } else if (Input::GetKeyDown(KeyCode::E)) {
            SpawnBooster();
        } else if (Input::GetKeyDown(KeyCode::Q)) {
            if (manager) manager->RestartGame();
        } else if (Input::GetKeyDown(KeyCode::A)) {
            OnSwipe(Swiper::Side::Right, nullptr);
        } else if (Input::GetKeyDown(KeyCode::D)) {
            OnSwipe(Swiper::Side::Left, nullptr);
        } else if (Input::GetKeyDown(KeyCode::W)) {
            OnSwipe(Swiper::Side::Up, nullptr);
        } else if (Input::GetKeyDown(KeyCode::S)) {
            OnSwipe(Swiper::Side::Down, nullptr);
        }
    }

    // The springboard check comes first because it does the placing; the running test must not be
    // able to skip it. Spawning stops then, so no new traffic is sent towards the ramp. The
    // routine may already have ended by itself, hence the second test.
    if (CheckAndSetSpringBoard() && GetWorld().Coroutines().IsRunning(botsSpawningCoroutine)) {
        StopCoroutine(botsSpawningCoroutine);
    }

    Car* car = player.Get();
    if (!car) return;
    // Recycling limit for both loops below. The flight branch further down reuses the same member
    // for the distance to the ramp, so its value does not last beyond the loops.
    d = car->distanceOnRoad - RECYCLE_DISTANCE_BEHIND;
    for (size_t i = freeUnits.size(); i-- > 0;) {
        // PutCarsInPool erases the car from this very list, which is why the loop runs from the
        // end; the booster loop relies on the same order.
        Car* unit = freeUnits[i].Get();
        if (!unit) {
            freeUnits.erase(freeUnits.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (unit->distanceOnRoad < d) {
            PutCarsInPool(*unit);
        }
    }
    // Pickups the player drove past go back to the pool like traffic; collected ones go back by
    // themselves once they have shrunk away.
    for (size_t i = liveBoosters.size(); i-- > 0;) {
        Booster* booster = liveBoosters[i].Get();
        if (!booster) {
            liveBoosters.erase(liveBoosters.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (booster->isAlive && booster->distanceOnRoad < d) {
            PutBoosterInPool(*booster);
        }
    }

    // In this state the label takes over from the progress bar. Only a new maximum is shown:
    // readings of 30, 42 and 38 leave 42 on the label, so rolling back costs nothing.
    if (manager && manager->GameState == ::GameState::WaitForExitUnits && car->heals > 0.0f) {
        if (const Springboard* ramp = springboard.Get()) {
            d = FlatDistance(car->transform().Position(), ramp->transform().Position());
            if (d > cacheFlyDist) {
                cacheFlyDist = d;
                SetFlightLabel(d);
            }
        }
    } else {
        // Both numbers are taken relative to the start offset: at 550 in a run from 400 to 700 the
        // bar shows 150 of 300.
        SetProgress(car->distanceOnRoad - startPoint, finishPoint - startPoint);
    }
}

// Called per frame, so a missing HUD or slider is passed over without a log line.
void RoadGameField::SetProgress(float value, float max) {
    UiManager* hud = UiManager::Existing();
    if (AnimatedSlider* slider = hud ? hud->fieldProgress.Get() : nullptr) slider->SetValue(value, max, true);
}

void RoadGameField::SetFlightLabel(float distance) {
    UiManager* hud = UiManager::Existing();
    if (Engine::Label* label = hud ? hud->flyDist.Get() : nullptr) label->SetText("Fly Dist\n {0:1}", distance);
}

// --- Steering ---

void RoadGameField::OnSwipe(Swiper::Side side, Engine::RectTransform*) {
    Car* car = player.Get();
    if (!car) {
        Core::Loggers::Debug::LogError("player == null");
        return;
    }
    GameManager* manager = GameManager::Instance();
    const bool canChangeSpeed = manager && manager->canChangeSpeed;
    Engine::Rigidbody* body = car->rigidbody.Get();
    // The car counts as driving unless it has a body that is awake and under gravity. Driving
    // swipes change lane or speed; otherwise they change the body's spin.
    const bool onRoad = !body || !body->UseGravity() || body->IsSleeping();
    if (onRoad) {
        switch (side) {
            case Swiper::Side::Left: car->Turn(true); break;
            case Swiper::Side::Right: car->Turn(false); break;
            case Swiper::Side::Down:
                if (car->speedMove >= 2.0f && canChangeSpeed) ChangeSpeedPlayer(-2);
                break;
            case Swiper::Side::Up:
                // Tests the target and not the speed still easing towards it, so quick repeated
                // swipes stop once the target reaches nominalSpeed. The step is not trimmed: from
                // 9 with a nominal 10 the target becomes 11.
                if (targetSpeedMove < car->nominalSpeed && canChangeSpeed) ChangeSpeedPlayer(2);
                break;
        }
        return;
    }
    // Starts from the present spin, so swipes add up: two left swipes with a step of 3 change y by
    // −6, and a right swipe takes half of that back.
    Engine::Vector3 spin = body->AngularVelocity();
    const float a = flyRotationAccseleration;
    switch (side) {
        case Swiper::Side::Left: spin.y -= a; break;
        case Swiper::Side::Right: spin.y += a; break;
        case Swiper::Side::Down: spin.x -= a; break;
        case Swiper::Side::Up: spin.x += a; break;
    }
    body->SetAngularVelocity(spin);
}

void RoadGameField::ChangeSpeedPlayer(int32_t val) {
    Car* car = player.Get();
    if (!car) return;
    // The step goes onto the target, so a second swipe during the half-second ease counts in full:
    // from 20, two upward swipes aim at 22 and then 24.
    targetSpeedMove += static_cast<float>(val);
    Engine::Tween::To(
        *car, [car] { return car->SpeedMove(); }, [car](float v) { car->SetSpeedMove(v); }, targetSpeedMove, 0.5f)
        .SetEase(Engine::Ease::Linear);
}

void RoadGameField::AccelerateBeforeFinish(GameEvent&) {
    GameManager* manager = GameManager::Instance();
    Car* car = player.Get();
    // A factor of 1 or less switches the whole finish step off, including OnFinish. Written as a
    // negated test, it also refuses a factor that is not a number.
    if (!manager || !car || !(manager->accelerateToFrontSpringboardOn > 1.0f)) return;
    // The volume reports every collider of the car that enters it: speed up once per run.
    if (acceleratedBeforeFinish_) return;
    // Without the flag each further collider would multiply a speed already raised: 20 with a
    // factor of 1.5 aims at 30, and a second hit would aim higher still. ReInit clears it for the
    // next run.
    acceleratedBeforeFinish_ = true;
    Engine::Tween::To(
        *car, [car] { return car->SpeedMove(); }, [car](float v) { car->SetSpeedMove(v); },
        car->speedMove * manager->accelerateToFrontSpringboardOn, 2.0f)
        .SetEase(Engine::Ease::InOutQuad);
    car->OnFinish();
}

void RoadGameField::PauseOn(GameEvent&) { AllEnginesSoundsTurn(false); }

void RoadGameField::PauseOff(GameEvent&) { AllEnginesSoundsTurn(true); }

void RoadGameField::AllEnginesSoundsTurn(bool on) {
    // The sound setting blocks turning engines on but not off, so a pause silences them whatever
    // the setting says.
    if (on && !GameManager::CanPlaySound()) return;
    // Searches the world and not freeUnits, because the player's car is not part of the traffic
    // list.
    for (Car* car : GetWorld().FindObjectsOfType<Car>()) {
        if (on) {
            car->TurnOnEngineSoundSource();
        } else if (Engine::AudioSource* engine = car->engineSoundSource.Get()) {
            engine->Stop();
        }
    }
}

// Reaches the player and the cars in traffic; pooled cars keep the material they have.
void RoadGameField::SetAllCarsMaterial(Car::ColorType colorType) {
    if (Car* car = player.Get()) car->SetMaterial(colorType);
    for (const auto& unit : freeUnits) {
        if (Car* car = unit.Get()) car->SetMaterial(colorType);
    }
}

// Empties the road and sends the player back to the startPoint already chosen. Unlike ReInit, it
// draws no new offset.
void RoadGameField::RestartGame() {
    ClearAllUnits();
    if (PoliceCarManager* police = GetWorld().FindObjectOfType<PoliceCarManager>()) {
        // Police cars leave the road before their manager starts over, so none is left driving
        // from the run just ended.
        police->PutAllInReserve();
        police->ReInit();
    }
    if (Car* car = player.Get()) car->ReInit();
    // Placed last, so the start distance holds whatever the car's own ReInit has set.
    PlaceAtStart();
}

void RoadGameField::PlaceAtStart() {
    Car* car = player.Get();
    if (!car) return;
    // The position and rotation below are asked of the car, so it needs a road first; one already
    // assigned is kept.
    if (!car->myRoad) car->myRoad = road;
    car->distanceOnRoad = startPoint;
    // Runs before rightShift is read for the position two lines down, so the car stands on its
    // lane from the first frame.
    car->MoveRightCar(true);
    const Engine::Quaternion rotation = car->RoadRotation(startPoint, 0.0f);
    car->transform().SetPositionAndRotation(car->RoadPosition(startPoint, car->rightShift, rotation), rotation);
}

// --- Spawning ---

Engine::Coroutine RoadGameField::SpawningRoutine() {
    while (true) {
        GameManager* manager = GameManager::Instance();
        // The routine does not wait for PlayLevel to return. It ends here, and the next full
        // ReInit starts a fresh one.
        if (!manager || manager->GameState != ::GameState::PlayLevel) co_return;
        if (Car* car = player.Get()) {
            // While the road is full the threshold stays where it is, so the car that is due
            // appears as soon as there is room.
            if (car->distanceOnRoad >= nextCarDistGenerate && ActiveTrafficCount() <= maxSpawnCarsOnRoad) {
                // Advances from the old threshold and not from the player's position, which keeps
                // the spacing even: starting at 400 with 30 m spacing, cars fall due at 400, 430
                // and 460. If several are overdue, they come one per frame.
                nextCarDistGenerate += spawnBotsCarsEvery;
                CreateNewCar();
            }
            // SpawnBooster moves its own threshold, so none is advanced here.
            if (car->distanceOnRoad >= nextBoosterDistGenerate) SpawnBooster();
        }
        co_await Engine::NextFrame();
    }
}

// Picks a template, takes a matching car from the pool or makes one, and looks for a free place
// ahead of the player. A non-null result does not mean the car is on the road: one that found no
// place is returned too, inactive and held in carForNextTry.
Car* RoadGameField::CreateNewCar() {
    Car* playerCar = player.Get();
    Roadway* roadway = road.Get();
    if (!playerCar || !roadway || botsCar.empty() || !RoadUsable()) return nullptr;
    const StorageData::LevelSettings& record = LevelRecord();

    Car* car = carForNextTry.Get();
    if (car) {
        // A car left over from the last call goes first and skips the draw, so a full road does
        // not use up another pooled car.
        carForNextTry.Reset();
    } else {
        const int32_t count = static_cast<int32_t>(botsCar.size());
        // A player level beyond the list falls back to the last template: index 7 with five
        // templates becomes 4.
        const int32_t needed = Engine::Mathf::Clamp(playerCar->CarIndex, 0, count - 1);
        int32_t index;
        // The record's value is a percentage: at 70, about seven cars in ten are of the player's
        // own level.
        if (Engine::Random::Range(0.0f, 100.0f) <= record.probabilitySpawningNeededCar) {
            index = needed;
        } else if (count > 1) {
            // Uniform among the other templates. (Drawing among all and moving a hit on the needed
            // one to the next index would give that next template a double share.)
            index = Engine::Random::Range(0, count - 1);
            // Closes the gap left by the needed one. With four templates and needed 1, the draw
            // gives 0, 1 or 2, which become 0, 2 and 3.
            if (index >= needed) ++index;
        } else {
            index = needed;
        }
        newCarPrefab = botsCar[static_cast<size_t>(index)];
        Car* prefab = newCarPrefab.Get();
        if (!prefab) return nullptr;
        car = TryGetCarFromPool(prefab->type);
        // Covers a pool that has run dry, so traffic goes on at the cost of making a car during
        // the run.
        if (!car) car = Car::CreateCar(*prefab);
        if (!car) return nullptr;
        // A newly made car would otherwise show up where it was created; it is activated once a
        // place is found.
        car->gameObject()->SetActive(false);
        car->ReInit();
        car->myRoad = roadway;
    }
    newCar = car;

    const int32_t lanes = static_cast<int32_t>(roadway->linesPos.size());
    const int32_t lane = Engine::Random::Range(0, lanes);
    for (int32_t attempt = 0; attempt <= 10; ++attempt) {
        // Eleven tries, each 4 m further on: with the player at 500 and a lead of 120 they run
        // from 620 to 660. Lanes are varied inside the call.
        const float distance = playerCar->distanceOnRoad + LevelRecord().spawningBotsForwad + 4.0f * attempt;
        if (TrySetOnDistanceAndLine(distance, lane, *car, 0)) {
            // Added after the place test, so the car is not compared with itself.
            freeUnits.emplace_back(car);
            car->gameObject()->SetActive(true);
            return car;
        }
    }
    // No lane was free at the distances tried. The car stays inactive and is tried again when the
    // next one is due.
    carForNextTry = car;
    return car;
}

int32_t RoadGameField::TrafficPoolTarget() const {
    // Traffic drives at two thirds to all of the player's speed and bunches up behind slower cars,
    // so a car stays out of the pool for about three times the spawn window of player progress;
    // any one kind may make up all of it (runs of both levels peak at 14 and 18 of one kind).
    const float window = LevelRecord().spawningBotsForwad + RECYCLE_DISTANCE_BEHIND;
    // A spacing of zero or less is read as 1 m to keep the division below valid.
    const float every = spawnBotsCarsEvery > 0.0f ? spawnBotsCarsEvery : 1.0f;
    const int32_t live = static_cast<int32_t>(std::ceil(3.0f * window / every));
    // Example with a window of 150 and 25 m spacing: 450 / 25 gives 18 cars. At 10 m spacing the
    // 45 would be cut to maxSpawnCarsOnRoad + 1, the most the spawn test lets onto the road.
    // botsCarPoolPrewarm is the lower limit.
    return std::max(botsCarPoolPrewarm, std::min(live, maxSpawnCarsOnRoad + 1));
}

void RoadGameField::PrewarmPool() {
    // Made once while the level loads, so the run reuses cars instead of making them mid-run,
    // and the looks the player's car can change into are built too.
    CarBody::BuildAllModels();
    // The faces cars show, read from disk now rather than at their first show mid-run.
    if (const GameManager* manager = GameManager::Instance()) {
        for (const std::string& face : manager->trollEmotions) RoadSprites::Ensure(face);
    }
    if (Car* own = player.Get()) own->PrepareEffects();
    const int32_t target = TrafficPoolTarget();
    std::vector<Car*> made;
    for (const auto& prefabRef : botsCar) {
        Car* prefab = prefabRef.Get();
        if (!prefab) continue;
        std::vector<Engine::Ref<Car>>& list = botsCarPool[prefab->type];
        // Counts living cars of this type in the pool and in traffic, so a later run makes just
        // the missing ones.
        int32_t have = 0;
        for (const auto& pooled : list) have += pooled ? 1 : 0;
        for (const auto& unit : freeUnits) have += unit && unit->type == prefab->type ? 1 : 0;
        if (list.capacity() < static_cast<size_t>(target)) list.reserve(static_cast<size_t>(target));
        for (; have < target; ++have) {
            Car* car = Car::CreateCar(*prefab);
            if (!car) break;
            // Apart from each other, out of sight, while their physics is built below.
            car->transform().SetPosition(Engine::Vector3(0.0f, -1000.0f, 12.0f * static_cast<float>(made.size())));
            // Its gold look (the gold booster) is built now too.
            if (Engine::GameObject* gold = car->goldCar.Get(); gold && !gold->ActiveSelf()) {
                gold->SetActive(true);
                gold->SetActive(false);
            }
            car->PrepareEffects();  // its crash smoke wakes at its first crash
            made.push_back(car);
            list.emplace_back(car);
        }
    }
    // On a later run with full pools there is nothing new to build, and the physics steps below
    // are skipped.
    if (made.empty()) return;
    // Pooled cars subscribe when they join the traffic: room for them all on the bus now.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->Reserve(Constants::CAR_OUT_OF_ROAD, made.size());
    // Their bodies and colliders are built now, while the level loads, and kept while pooled:
    // a car first used mid-run only goes back into the physics world.
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(GetWorld());
    // The first sync must see the cars active to build their bodies; they are switched off
    // afterwards, and the second sync takes note of that. Deactivating first would leave the
    // building to their first use on the road.
    physics.SyncTransforms();
    for (Car* car : made) car->gameObject()->SetActive(false);
    physics.SyncTransforms();
}

Car* RoadGameField::TryGetCarFromPool(Car::CarType type) {
    auto it = botsCarPool.find(type);
    // Uses find because operator[] would add an empty list for a type that has no pool.
    if (it == botsCarPool.end()) return nullptr;
    std::vector<Engine::Ref<Car>>& list = it->second;
    while (!list.empty()) {
        // Taken from the front while returned cars join at the back, so the cars of a type take
        // turns.
        Car* car = list.front().Get();
        list.erase(list.begin());
        if (car) return car;  // a pooled car destroyed meanwhile is skipped
    }
    return nullptr;
}

bool RoadGameField::TrySetOnDistanceAndLine(float distance, int32_t indexLine, Car& car, int32_t iter) {
    Roadway* roadway = road.Get();
    if (!roadway || roadway->linesPos.empty()) return false;
    const int32_t lanes = static_cast<int32_t>(roadway->linesPos.size());
    const float length = roadway->Lenght();
    // Both positions are reduced to one lap before they are compared: on a 500 m road a car at 620
    // and one at 120 share the same spot.
    const float a = length > 0.0f ? std::fmod(distance, length) : distance;
    int32_t lane = indexLine;
    while (true) {
        bool blocked = false;
        for (const auto& unit : freeUnits) {
            const Car* other = unit.Get();
            if (!other || other->currentRoadLine != lane) continue;
            const float at = length > 0.0f ? std::fmod(other->distanceOnRoad, length) : other->distanceOnRoad;
            // Another car in the lane within 1 m on either side blocks the place.
            if (std::fabs(at - a) <= 1.0f) {
                blocked = true;
                break;
            }
        }
        if (!blocked) break;
        // iter counts the lane changes made. From lane 1 of three it tries 2, 0 and 1 again, then
        // gives up and leaves the car as it was.
        if (iter >= lanes) return false;
        lane = (lane + 1) % lanes;
        ++iter;
    }
    car.currentRoadLine = lane;
    // Keeps the unwrapped distance, because recycling compares it with the player's, which also
    // runs on past a lap.
    car.distanceOnRoad = distance;
    car.MoveRightCar(true);
    car.state = UnitState::Default;
    // Stand on the road already, so the first driven step does not sweep the body in from afar.
    const Engine::Quaternion rotation = car.RoadRotation(distance, 0.0f);
    car.transform().SetPositionAndRotation(car.RoadPosition(distance, car.rightShift, rotation), rotation);
    // The car has its place now, so it must not be handed out again as a leftover.
    carForNextTry.Reset();
    return true;
}

void RoadGameField::PutCarsInPool(Car& car) {
    // The player's car must not end up in the pool, where it could be handed out as traffic.
    if (&car == player.Get()) return;
    car.gameObject()->SetActive(false);
    for (auto it = freeUnits.begin(); it != freeUnits.end(); ++it) {
        if (it->Get() == &car) {
            freeUnits.erase(it);
            break;
        }
    }
    // Ends routines from the car's last trip, which could otherwise act on it after it is reused.
    car.StopAllCoroutines();
    std::vector<Engine::Ref<Car>>& list = botsCarPool[car.type];
    if (list.capacity() == 0) list.reserve(static_cast<size_t>(TrafficPoolTarget()));
    list.emplace_back(&car);
}

// Living entries are erased by the Put calls themselves, so just the dead references are removed
// by hand. The pools keep the objects for the next run.
void RoadGameField::ClearAllUnits() {
    for (size_t i = freeUnits.size(); i-- > 0;) {
        if (Car* car = freeUnits[i].Get()) {
            PutCarsInPool(*car);
        } else {
            freeUnits.erase(freeUnits.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = liveBoosters.size(); i-- > 0;) {
        if (Booster* booster = liveBoosters[i].Get()) {
            PutBoosterInPool(*booster);
        } else {
            liveBoosters.erase(liveBoosters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// --- Boosters ---

void RoadGameField::OnBoosterSpawnClick(GameEvent&) { SpawnBooster(); }

bool RoadGameField::SpawnBooster() {
    Car* car = player.Get();
    if (!car) return false;
    const StorageData::LevelSettings& record = LevelRecord();
    const Engine::Vector2 range = record.spawnBoostersEveryMeters;
    // Set before the early returns, so a failed spawn waits for the next interval and is not
    // repeated each frame. A booster asked for by key or button also moves the schedule: at 500
    // with a range of 80 to 120, the next is due between 580 and 620.
    nextBoosterDistGenerate = car->distanceOnRoad + Engine::Random::Range(range.x, range.y);
    Roadway* roadway = road.Get();
    if (!roadway || !RoadUsable()) return false;
    const float distance = car->distanceOnRoad + record.spawningBotsForwad;

    const BoosterType kind = DrawOneBooster();
    // None means that no entry of the level may appear, which is a valid setting and not reported.
    if (kind == BoosterType::None) return false;
    Booster* prefab = GetBoosterPrefabBy(kind);
    if (!prefab) {
        Core::Loggers::Debug::LogError("[SpawnBooster]: \"" + std::string(Engine::EnumToString(kind)) +
                                       "\", prefab == null");
        return false;
    }
    const Engine::SplinePath& path = roadway->Path();
    const Engine::Quaternion rotation = PropRotation(path, distance);
    // In the player's lane, across the road at that point (not along the world x axis, which
    // would put it off the lane on a bend).
    const Engine::Vector3 right = path.NormalAtDistance(distance, Engine::EndOfPathInstruction::Loop);
    const Engine::Vector3 position = roadway->GetPos(distance) + right * roadway->LinePos(car->currentRoadLine);
    Booster* booster = TakeBooster(*prefab, position, rotation);
    if (!booster) return false;
    // Update compares this with the player's distance to recycle a pickup that was missed.
    booster->distanceOnRoad = distance;
    return true;
}

int32_t RoadGameField::BoosterPoolTarget() const {
    const float window = LevelRecord().spawningBotsForwad + RECYCLE_DISTANCE_BEHIND;
    // Uses the shortest interval, the case with the most boosters on the road, and at least 1 m so
    // the division holds. A window of 150 with an 80 m interval gives 2, plus one to spare.
    const float every = std::max(LevelRecord().spawnBoostersEveryMeters.x, 1.0f);
    return static_cast<int32_t>(std::ceil(window / every)) + 1;
}

void RoadGameField::PrewarmBoosters() {
    const int32_t target = BoosterPoolTarget();
    // Room for the level's whole booster list, so the draws made during the run need no
    // allocation.
    drawSure_.reserve(LevelRecord().boosterSettings.size());
    drawWeighted_.reserve(LevelRecord().boosterSettings.size());
    if (liveBoosters.capacity() < static_cast<size_t>(target) * boostersPrefabs.size()) {
        liveBoosters.reserve(static_cast<size_t>(target) * boostersPrefabs.size());
    }
    std::vector<Booster*> made;
    for (const auto& prefabRef : boostersPrefabs) {
        Booster* prefab = prefabRef.Get();
        if (!prefab) continue;
        std::vector<Engine::Ref<Booster>>& list = boosterPool[prefab->type];
        if (list.capacity() < static_cast<size_t>(target)) list.reserve(static_cast<size_t>(target));
        int32_t have = 0;
        for (const auto& pooled : list) have += pooled ? 1 : 0;
        // Boosters still on the road count towards the target, as traffic does in PrewarmPool.
        for (const auto& live : liveBoosters) have += live && live->type == prefab->type ? 1 : 0;
        for (; have < target; ++have) {
            // Apart from each other, out of sight, while their colliders are built below.
            const Engine::Vector3 away(0.0f, -1000.0f, -300.0f - 8.0f * static_cast<float>(made.size()));
            Engine::GameObject* copy = GetWorld().Instantiate(*prefab->gameObject(), away, Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
            Booster* booster = copy ? copy->GetComponent<Booster>() : nullptr;
            if (!booster) break;
            booster->field = this;
            made.push_back(booster);
            list.emplace_back(booster);
        }
    }
    if (made.empty()) return;
    // Their colliders are built now, while the level loads, and kept while pooled, as the cars'.
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(GetWorld());
    // The same order as for the cars: sync while active, switch off, sync again.
    physics.SyncTransforms();
    for (Booster* booster : made) booster->gameObject()->SetActive(false);
    physics.SyncTransforms();
}

Booster* RoadGameField::TakeBooster(const Booster& prefab, const Engine::Vector3& position,
                                    const Engine::Quaternion& rotation) {
    Booster* booster = nullptr;
    if (auto it = boosterPool.find(prefab.type); it != boosterPool.end()) {
        std::vector<Engine::Ref<Booster>>& list = it->second;
        while (!booster && !list.empty()) {
            booster = list.back().Get();  // one destroyed meanwhile is skipped
            list.pop_back();
        }
    }
    if (booster) {
        booster->transform().SetPositionAndRotation(position, rotation);
        // A collected booster was shrunk before it came back, so the template's size is restored
        // before it is shown.
        booster->transform().SetLocalScale(prefab.transform().LocalScale());
        booster->gameObject()->SetActive(true);
    } else {
        Engine::GameObject* copy = GetWorld().Instantiate(*prefab.gameObject(), position, rotation);
        booster = copy ? copy->GetComponent<Booster>() : nullptr;
        if (!booster) return nullptr;
    }
    booster->field = this;
    // A reused booster may have been collected before; left false, Update would pass over it and
    // it would not be recycled when missed.
    booster->isAlive = true;
    liveBoosters.emplace_back(booster);
    return booster;
}

void RoadGameField::PutBoosterInPool(Booster& booster) {
    booster.gameObject()->SetActive(false);
    for (auto it = liveBoosters.begin(); it != liveBoosters.end(); ++it) {
        if (it->Get() == &booster) {
            // A booster that is not in the live list is accepted as well; the search then ends
            // without an erase.
            liveBoosters.erase(it);
            break;
        }
    }
    std::vector<Engine::Ref<Booster>>& list = boosterPool[booster.type];
    for (const auto& pooled : list) {
        // A booster can come back by itself after shrinking and again through a clear-up. Listed
        // twice, the same object could be handed out for two places at once.
        if (pooled.Get() == &booster) return;  // kept already
    }
    if (list.capacity() == 0) list.reserve(static_cast<size_t>(BoosterPoolTarget()));
    list.emplace_back(&booster);
}

BoosterType RoadGameField::DrawOneBooster() {
    // The draw of SelectItemsByConstCount(1), with the same random numbers, on lists kept from
    // one spawn to the next.
    drawSure_.clear();
    drawWeighted_.clear();
    float total = 0.0f;
    for (const BoosterParams& entry : LevelRecord().boosterSettings) {
        // Skips entries that are switched off, have a limit of exactly 0 or no chance above zero;
        // a negative limit passes.
        if (!entry.enableInGame || entry.limit == 0 || entry.chance <= 0.0f) continue;
        if (entry.chance >= 100.0f) {
            drawSure_.push_back(entry);
        } else {
            drawWeighted_.push_back(entry);
            // Sums the weighted entries alone, since the sure ones do not take part in that draw.
            total += entry.chance;
        }
    }
    // Sure entries shut out the weighted ones: with chances 100, 100 and 30, one of the first two
    // is drawn and the third has no part.
    if (!drawSure_.empty()) {
        const int32_t pick = Engine::Random::Range(0, static_cast<int32_t>(drawSure_.size()));
        return drawSure_[static_cast<size_t>(pick)].boosterType;
    }
    if (drawWeighted_.empty()) return BoosterType::None;
    return drawWeighted_[StorageData::WeightedDraw::PickIndex(drawWeighted_, total, [](const BoosterParams& e) {
                             return e.chance;
                         })]
        .boosterType;
}

std::vector<BoosterParams> RoadGameField::SelectItemsByConstCount(int32_t countRewards) const {
    std::vector<BoosterParams> sure;
    std::vector<BoosterParams> weighted;
    float total = 0.0f;
    for (const BoosterParams& entry : LevelRecord().boosterSettings) {
        // The filter and the split at 100 match DrawOneBooster; a change to one has to be made in
        // the other for both to draw alike.
        if (!entry.enableInGame || entry.limit == 0 || entry.chance <= 0.0f) continue;
        if (entry.chance >= 100.0f) {
            sure.push_back(entry);
        } else {
            weighted.push_back(entry);
            total += entry.chance;
        }
    }
    return StorageData::WeightedDraw::Select(
        std::move(sure), std::move(weighted), total, countRewards, [](const BoosterParams& e) { return e.chance; },
        [](const BoosterParams&) {});
}

BoosterParams RoadGameField::SelectAndRemoveItem(std::vector<BoosterParams>& from, float& theyTotalChance) {
    // An empty list yields a default entry and leaves the caller's total as it is.
    if (from.empty()) return {};
    return StorageData::WeightedDraw::SelectAndRemove(from, theyTotalChance,
                                                      [](const BoosterParams& e) { return e.chance; });
}

// The first template of the type wins if several share it, and unset entries are passed over.
Booster* RoadGameField::GetBoosterPrefabBy(BoosterType boosterType) const {
    for (const auto& prefab : boostersPrefabs) {
        if (Booster* booster = prefab.Get(); booster && booster->type == boosterType) return booster;
    }
    return nullptr;
}

// --- Springboard ---

std::vector<float> RoadGameField::PossibleFinishes() const {
    const float length = LevelRecord().maxDistance;
    std::vector<float> finishes;
    for (float point : finishPoints) {
        // Follows the length test of ReInit: offsets 100, 400 and 900 with a length of 300 give
        // finishes at 700 and 1200.
        if (point >= length) finishes.push_back(point + length);
    }
    // No start offset fits: the run starts at 0 (see ReInit).
    if (finishes.empty()) finishes.push_back(length);
    return finishes;
}

bool RoadGameField::CheckAndSetSpringBoard() {
    // A ramp already standing ends the check at once, so a run gets one until ReInit clears it.
    if (springboard) return false;
    Car* car = player.Get();
    if (!car) return false;
    // The ramp must stand well before it comes into view: with the finish at 1200 and a lead of
    // 120, it appears once the player passes 1030.
    if (car->distanceOnRoad < finishPoint - (LevelRecord().spawningBotsForwad + 50.0f)) return false;
    Springboard* prefab = springboardPrefab.Get();
    Roadway* roadway = road.Get();
    if (!prefab) {
        if (!reportedSpringboard_) {
            reportedSpringboard_ = true;
            ReportError("springboardPrefab", "is not set; the run ends without a springboard - set the template");
        }
        return false;
    }
    if (!roadway || !RoadUsable()) return false;
    const Engine::SplinePath& path = roadway->Path();
    const Engine::Vector3 position = path.PointAtDistance(finishPoint, Engine::EndOfPathInstruction::Loop);
    if (Springboard* ready = springboardSpare_.Get()) {
        // The object now belongs to the run through springboard; left here too, it would be
        // destroyed as an unused spare by the next PrepareSpringboard.
        springboardSpare_.Reset();
        ready->transform().SetPositionAndRotation(position, PropRotation(path, finishPoint));
        ready->gameObject()->SetActive(true);
        springboard = ready;
    } else {
        // Without a prepared spare the ramp is made on the spot, which costs time during the run
        // but still gives it a finish.
        Engine::GameObject* placed = GetWorld().Instantiate(*prefab->gameObject(), position, PropRotation(path, finishPoint));
        springboard = placed ? placed->GetComponent<Springboard>() : nullptr;
    }
    SetProgress(finishPoint - startPoint, finishPoint - startPoint);
    return true;
}

void RoadGameField::PrepareSpringboard() {
    // A spare that was not used belongs to an earlier finishPoint and is replaced by a new one.
    if (Springboard* old = springboardSpare_.Get()) GetWorld().Destroy(old->gameObject());
    springboardSpare_.Reset();
    Springboard* prefab = springboardPrefab.Get();
    Roadway* roadway = road.Get();
    if (!prefab || !roadway || !RoadUsable()) return;
    const Engine::SplinePath& path = roadway->Path();
    Engine::GameObject* placed =
        GetWorld().Instantiate(*prefab->gameObject(), path.PointAtDistance(finishPoint, Engine::EndOfPathInstruction::Loop),
                               PropRotation(path, finishPoint));
    Springboard* made = placed ? placed->GetComponent<Springboard>() : nullptr;
    if (!made) return;
    // Built now (model, bodies and colliders) and kept out of play until the run nears the finish.
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(GetWorld());
    // The ramp is still active here so that its bodies get built; it is switched off after that.
    physics.SyncTransforms();
    placed->SetActive(false);
    physics.SyncTransforms();
    springboardSpare_ = made;
}

// Passes the base class's fields first, then the authored settings of this one. Run state such as
// startPoint, finishPoint, the live lists and the pools is left out, since ReInit and spawning
// produce it.
void RoadGameField::Reflect(Engine::FieldVisitor& v) {
    GameField::Reflect(v);
    v("road", road);
    v("currentLevelIndex", currentLevelIndex);
    v("needPassDist", needPassDist);
    v("finishPoints", finishPoints);
    v("turnSwiper", turnSwiper);
    v("flyRotationAccseleration", flyRotationAccseleration);
    v("writeCurrentDistance", writeCurrentDistance);
    v("RandomizeValue", RandomizeValue);
    v("policeTimeAppearance", policeTimeAppearance);
    v("botsCar", botsCar);
    v("boostersPrefabs", boostersPrefabs);
    v("maxSpawnCarsOnRoad", maxSpawnCarsOnRoad);
    v("botsCarPoolPrewarm", botsCarPoolPrewarm);
    v("spawnBotsCarsEvery", spawnBotsCarsEvery);
    v("springboardPrefab", springboardPrefab);
}
