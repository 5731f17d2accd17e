/*
 * Decides when a police car appears and reuses the cars between pursuits. A car goes from
 * `spares_` to `policeCar` at launch, to `crashed_` after its crash, and back to `spares_` through
 * PutInReserve once it is far behind the player. Launches come from a player level-up, from a
 * delay after a crash, or from the launch event. Start subscribes, finds the target and the level
 * record, and then builds the spares, so that a launch can take a ready car instead of creating
 * one.
 */
#include "road/PoliceCarManager.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "road/LightBar.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarBehavior.h"
#include "road/RoadGameField.h"

ENGINE_REGISTER_COMPONENT(PoliceCarManager);

using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEventHandler;

void PoliceCarManager::OnValidate() {
    if (!roadGameField) roadGameField = gameObject()->GetComponent<RoadGameField>();
}

// Clears the first-appearance flag, so a level-up can launch a police car again, and fetches the
// level record anew, which supplies the delay between a crash and the next launch.
void PoliceCarManager::ReInit() {
    firstPoliceAppearence = false;
    if (!roadGameField) roadGameField = GetWorld().FindObjectOfType<RoadGameField>();
    levelsSetttings = roadGameField ? &roadGameField->LevelRecord() : nullptr;
}

void PoliceCarManager::Start() {
    OnValidate();
    if (EventManager* bus = EventManager::Instance(); bus && !listening_) {
        bus->StartListening(Constants::PLAYER_LEVEL_UP, GameEventHandler::Bind<&PoliceCarManager::OnPlayerLevelUp>(this));
        bus->StartListening(Constants::ON_POLICE_CAR_CRASH, GameEventHandler::Bind<&PoliceCarManager::OnPoliceCarCrash>(this));
        bus->StartListening("OnLaunchPoliceClick", GameEventHandler::Bind<&PoliceCarManager::OnLaunchPoliceClick>(this));
        listening_ = true;
    }
    if (!target) {
        if (GameManager* manager = GameManager::Instance()) target = manager->Player();
    }
    ReInit();
    MakeSpares();
}

void PoliceCarManager::MakeSpares() {
    Engine::GameObject* prefabObject = policePrefab.Get();
    const PoliceCar* prefab = prefabObject ? prefabObject->GetComponent<PoliceCar>() : nullptr;
    if (!prefab || !prefabObject->GetComponent<PoliceCarBehavior>()) return;  // reported at the launch
    spares_.reserve(SPARE_COUNT + 1);
    crashed_.reserve(SPARE_COUNT + 1);
    std::vector<PoliceCar*> made;
    // Starts from the number of cars that exist already, so a repeated call tops the stock up
    // instead of adding SPARE_COUNT more.
    for (int i = PoliceCarCount(); i < SPARE_COUNT; ++i) {
        auto* police = dynamic_cast<PoliceCar*>(Car::CreateCar(*prefab));
        if (!police) break;
        // Out of sight, apart, while their bodies and colliders are built; inactive until launched.
        police->transform().SetPosition(Engine::Vector3(0.0f, -1000.0f, -60.0f - 12.0f * static_cast<float>(i)));
        if (LightBar* bar = police->gameObject()->GetComponent<LightBar>()) bar->Prepare();
        police->transform().ReserveChildren(2);  // its siren and another sound play under it
        police->PrepareEffects();
        made.push_back(police);
    }
    if (made.empty()) return;
    // The spares subscribe at their first launch, mid-run: their room on the bus is made now.
    if (EventManager* bus = EventManager::Instance()) {
        bus->Reserve(PoliceCarBehavior::kPlayerChangeSpeedEvent, made.size());
        bus->Reserve(Constants::CAR_OUT_OF_ROAD, made.size());
    }
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(GetWorld());
    // Synced once with the cars still active and once after they are switched off, so physics
    // takes in both changes here and not at a launch.
    physics.SyncTransforms();
    for (PoliceCar* police : made) {
        police->gameObject()->SetActive(false);
        spares_.emplace_back(police);
    }
    physics.SyncTransforms();
}

// The pursuing car counts only while alive, because after its crash it is counted through
// `crashed_`; references whose car is gone add nothing.
int PoliceCarManager::PoliceCarCount() const {
    int count = 0;
    for (const auto& spare : spares_) count += spare ? 1 : 0;
    for (const auto& crashed : crashed_) count += crashed ? 1 : 0;
    const PoliceCar* pursuing = policeCar.Get();
    if (pursuing && pursuing->isAlive) ++count;
    return count;
}

// Leaves `policeCar` alone: PutAllInReserve clears it and CreateAndLaunchPoliceCar replaces it.
// Coroutines are stopped on both components, since the ghost phase runs on the car and the pursuit
// on its behaviour.
void PoliceCarManager::PutInReserve(PoliceCar& police) {
    police.StopAllCoroutines();
    if (PoliceCarBehavior* behavior = police.policeCarBehavior.Get()) behavior->StopAllCoroutines();
    police.gameObject()->SetActive(false);
    std::erase_if(crashed_, [&police](const Engine::Ref<PoliceCar>& c) { return !c || c.Get() == &police; });
    for (const auto& spare : spares_) {
        // A car listed twice could be launched again while it is already on the road.
        if (spare.Get() == &police) return;
    }
    spares_.emplace_back(&police);
}

void PoliceCarManager::PutAllInReserve() {
    if (PoliceCar* pursuing = policeCar.Get()) PutInReserve(*pursuing);
    policeCar.Reset();
    // The loop ends because PutInReserve removes the car from `crashed_`; references whose car is
    // gone are popped directly.
    while (!crashed_.empty()) {
        if (PoliceCar* crashed = crashed_.back().Get()) {
            PutInReserve(*crashed);
        } else {
            crashed_.pop_back();
        }
    }
    if (GameManager* manager = GameManager::Instance()) manager->ShowHidePoliceMark(false);
}

void PoliceCarManager::OnDestroy() {
    if (!listening_) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->StopListening(Constants::PLAYER_LEVEL_UP, GameEventHandler::Bind<&PoliceCarManager::OnPlayerLevelUp>(this));
        bus->StopListening(Constants::ON_POLICE_CAR_CRASH, GameEventHandler::Bind<&PoliceCarManager::OnPoliceCarCrash>(this));
        bus->StopListening("OnLaunchPoliceClick", GameEventHandler::Bind<&PoliceCarManager::OnLaunchPoliceClick>(this));
    }
}

void PoliceCarManager::OnPlayerLevelUp(Utilities::GameEvent& event) {
    const int32_t* level = event.At(0).Value<int32_t>();
    // A launch by any route sets the flag, so later level-ups add no second car; after that,
    // crashes bring the next one.
    if (!level || firstPoliceAppearence) return;
    // With levelMerge 3, index 2 is the first that launches. Comparing with >= also catches a
    // level that jumps past it.
    if (*level >= levelMerge - 1) CreateAndLaunchPoliceCar();
}

void PoliceCarManager::OnPoliceCarCrash(Utilities::GameEvent&) {
    // Works from `policeCar`, not from the event's arguments. The wreck stays on the road in
    // `crashed_` until Update finds it far enough behind, and clearing `policeCar` stops the mark
    // from following it.
    if (PoliceCar* crashed = policeCar.Get(); crashed && !crashed->isAlive) {
        bool listed = false;
        for (const auto& c : crashed_) listed = listed || c.Get() == crashed;
        if (!listed) crashed_.emplace_back(crashed);
        policeCar.Reset();
    }
    if (Car* pursued = target.Get(); pursued && pursued->isAlive) StartCoroutine(RelaunchAfterDelay());
    if (GameManager* manager = GameManager::Instance()) manager->ShowHidePoliceMark(false);
}

void PoliceCarManager::OnLaunchPoliceClick(Utilities::GameEvent&) { CreateAndLaunchPoliceCar(); }

Engine::Coroutine PoliceCarManager::RelaunchAfterDelay() {
    // Without a level record the delay is 2 s.
    co_await Engine::WaitForSeconds(levelsSetttings ? levelsSetttings->nextPoliceAppearanceTime : 2.0f);
    // The player may have crashed or been removed during the wait, so the state is checked again.
    if (Car* pursued = target.Get(); pursued && pursued->isAlive) CreateAndLaunchPoliceCar();
}

void PoliceCarManager::CreateAndLaunchPoliceCar() {
    // Set before the checks, so a launch that fails counts too and level-ups do not retry it.
    firstPoliceAppearence = true;
    Engine::GameObject* prefabObject = policePrefab.Get();
    const PoliceCar* prefab = prefabObject ? prefabObject->GetComponent<PoliceCar>() : nullptr;
    if (!prefab || !prefabObject->GetComponent<PoliceCarBehavior>()) {
        if (!reportedTemplate_) {
            reportedTemplate_ = true;
            Core::Loggers::Debug::LogError(
                "PoliceCarManager \"" + gameObject()->Name() + "\": police template " +
                (prefabObject ? "\"" + prefabObject->Name() + "\" has no PoliceCar and PoliceCarBehavior"
                              : std::string("is not set")) +
                "; give policePrefab a template with both on its root. No police this run");
        }
        return;
    }
    Car* pursued = target.Get();
    if (!pursued) {
        if (GameManager* manager = GameManager::Instance()) target = manager->Player();
        pursued = target.Get();
    }
    if (!pursued) {
        Core::Loggers::Debug::LogError("PoliceCarManager: no player's car to pursue; set GameManager.player");
        return;
    }
    // A launch takes a car made while the level loaded or one recycled since; only when every
    // one is still on the road is another made.
    if (PoliceCar* pursuing = policeCar.Get(); pursuing && pursuing->isAlive) {
        // A second launch while one pursues (the admin button): the pursuing one starts over.
        PutInReserve(*pursuing);
    }
    PoliceCar* police = nullptr;
    // The list is used from the back, so a car just put in reserve above is the one taken;
    // references whose car is gone are dropped on the way.
    while (!police && !spares_.empty()) {
        police = spares_.back().Get();
        spares_.pop_back();
    }
    if (police) {
        GameManager* manager = GameManager::Instance();
        GameField* field = manager ? manager->CurrentGameField.Get() : nullptr;
        Engine::GameObject* container = field ? field->unitContainer.Get() : nullptr;
        Engine::Transform* parent = container ? &container->transform() : nullptr;
        // A spare may still hang under another parent than the current field's container, so it is
        // moved there; without a container it gets no parent.
        if (police->transform().Parent() != parent) police->transform().SetParent(parent, false);
    } else {
        police = dynamic_cast<PoliceCar*>(Car::CreateCar(*prefab));
    }
    if (!police) return;
    policeCar = police;
    // The order matters. PlaySirenSound does nothing on an inactive car, so activation comes
    // first; ReInit stops the behaviour's coroutines, so StartPursuit comes after it. The distance
    // is set before the pursuit because LaneFollowing uses it to decide when to ram.
    police->gameObject()->SetActive(true);
    police->ReInit();
    police->distanceOnRoad = pursued->distanceOnRoad - LAUNCH_BEHIND;
    if (PoliceCarBehavior* behavior = police->policeCarBehavior.Get()) behavior->StartPursuit(pursued);
    if (GameManager* manager = GameManager::Instance()) manager->ShowHidePoliceMark(true);
}

void PoliceCarManager::Update() {
    const Car* pursued = target.Get();
    if (!pursued) return;
    // A crashed police car leaves the road once it is far enough behind to be out of sight.
    for (size_t i = crashed_.size(); i-- > 0;) {
        PoliceCar* crashed = crashed_[i].Get();
        if (!crashed) {
            crashed_.erase(crashed_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (crashed->distanceOnRoad < pursued->distanceOnRoad - RoadGameField::RECYCLE_DISTANCE_BEHIND) {
            PutInReserve(*crashed);
        }
    }
    const PoliceCar* police = policeCar.Get();
    if (!police) return;
    if (GameManager* manager = GameManager::Instance()) {
        // The value is twice the signed gap: 15 m behind the player gives -30, and a positive
        // value means the police car is ahead.
        manager->SetPoliceMarkBy((police->distanceOnRoad - pursued->distanceOnRoad) * 2.0f);
    }
}

void PoliceCarManager::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("policePrefab", policePrefab);
    v("roadGameField", roadGameField);
    v("levelMerge", levelMerge);
    v("target", target);
    v("policeCar", policeCar);
    v("firstPoliceAppearence", firstPoliceAppearence);
}
