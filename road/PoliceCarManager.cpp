#include "road/PoliceCarManager.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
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
    MakeSpare();
}

void PoliceCarManager::MakeSpare() {
    if (spare_) return;
    Engine::GameObject* prefabObject = policePrefab.Get();
    const PoliceCar* prefab = prefabObject ? prefabObject->GetComponent<PoliceCar>() : nullptr;
    if (!prefab || !prefabObject->GetComponent<PoliceCarBehavior>()) return;  // reported at the launch
    auto* police = dynamic_cast<PoliceCar*>(Car::CreateCar(*prefab));
    if (!police) return;
    // Out of sight while its bodies and colliders are built; kept inactive until the launch.
    police->transform().SetPosition(Engine::Vector3(0.0f, -1000.0f, -60.0f));
    Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Of(GetWorld());
    physics.SyncTransforms();
    police->gameObject()->SetActive(false);
    physics.SyncTransforms();
    spare_ = police;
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
    if (!level || firstPoliceAppearence) return;
    if (*level >= levelMerge - 1) CreateAndLaunchPoliceCar();
}

void PoliceCarManager::OnPoliceCarCrash(Utilities::GameEvent&) {
    if (Car* pursued = target.Get(); pursued && pursued->isAlive) StartCoroutine(RelaunchAfterDelay());
    if (GameManager* manager = GameManager::Instance()) manager->ShowHidePoliceMark(false);
}

void PoliceCarManager::OnLaunchPoliceClick(Utilities::GameEvent&) { CreateAndLaunchPoliceCar(); }

Engine::Coroutine PoliceCarManager::RelaunchAfterDelay() {
    co_await Engine::WaitForSeconds(levelsSetttings ? levelsSetttings->nextPoliceAppearanceTime : 2.0f);
    if (Car* pursued = target.Get(); pursued && pursued->isAlive) CreateAndLaunchPoliceCar();
}

void PoliceCarManager::CreateAndLaunchPoliceCar() {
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
    // The first launch takes the car made while the level loaded; later ones make their own.
    PoliceCar* police = spare_.Get();
    spare_.Reset();
    if (police) {
        GameManager* manager = GameManager::Instance();
        GameField* field = manager ? manager->CurrentGameField.Get() : nullptr;
        Engine::GameObject* container = field ? field->unitContainer.Get() : nullptr;
        Engine::Transform* parent = container ? &container->transform() : nullptr;
        if (police->transform().Parent() != parent) police->transform().SetParent(parent, false);
    } else {
        police = dynamic_cast<PoliceCar*>(Car::CreateCar(*prefab));
    }
    if (!police) return;
    policeCar = police;
    police->gameObject()->SetActive(true);
    police->ReInit();
    police->distanceOnRoad = pursued->distanceOnRoad - LAUNCH_BEHIND;
    if (PoliceCarBehavior* behavior = police->policeCarBehavior.Get()) behavior->StartPursuit(pursued);
    if (GameManager* manager = GameManager::Instance()) manager->ShowHidePoliceMark(true);
}

void PoliceCarManager::Update() {
    const PoliceCar* police = policeCar.Get();
    const Car* pursued = target.Get();
    if (!police || !pursued) return;
    if (GameManager* manager = GameManager::Instance()) {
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
