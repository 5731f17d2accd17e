#pragma once
// Launches the police. The first police car of a run comes at the level-up to car level
// levelMerge − 1 (or at once on the admin panel's "OnLaunchPoliceClick"), 18 m behind the player
// in its template's lane. After every police crash the next one comes nextPoliceAppearanceTime
// seconds later (the level record's), as long as the player is still on the road. While a police
// car exists, the HUD's police marker sits (police − player distance) × 2 units from the player's
// marker on the progress bar. Police cars are made while the level loads and reused: a crashed
// one is taken off the road once it is RECYCLE_DISTANCE_BEHIND behind the player, like traffic.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

namespace StorageData {
class LevelSettings;
}
class Car;
class PoliceCar;
class RoadGameField;

class PoliceCarManager : public Engine::Component {
public:
    /// Metres behind the player at which a police car starts.
    static constexpr float LAUNCH_BEHIND = 18.0f;
    /// Police cars made while the level loads: the one in pursuit and the next one, launched
    /// while the crashed one may still be in sight.
    static constexpr int SPARE_COUNT = 2;

    /// The police template; its root must carry PoliceCar and PoliceCarBehavior.
    Engine::Ref<Engine::GameObject> policePrefab;
    /// The road field: on the same object, else the scene's.
    Engine::Ref<RoadGameField> roadGameField;
    int32_t levelMerge = 3;
    /// Who is pursued: the player's car when unset.
    Engine::Ref<Car> target;
    const StorageData::LevelSettings* levelsSetttings = nullptr;
    Engine::Ref<PoliceCar> policeCar;
    bool firstPoliceAppearence = false;

    /// Launches a police car now; nothing (one error line) without a usable template or target.
    void CreateAndLaunchPoliceCar();
    void ReInit();
    /// Police cars that exist (in pursuit, crashed on the road or kept for the next launch).
    int PoliceCarCount() const;
    /// Takes every police car off the road and keeps it for the next launch (a restart).
    void PutAllInReserve();

    void OnPlayerLevelUp(Utilities::GameEvent& event);
    void OnPoliceCarCrash(Utilities::GameEvent& event);
    void OnLaunchPoliceClick(Utilities::GameEvent& event);

    void OnValidate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine RelaunchAfterDelay();
    /// Makes the police cars the launches use, with their physics, while the level loads.
    void MakeSpares();
    /// Deactivates a police car and keeps it for the next launch.
    void PutInReserve(PoliceCar& police);
    std::vector<Engine::Ref<PoliceCar>> spares_;
    /// Crashed police cars still on the road.
    std::vector<Engine::Ref<PoliceCar>> crashed_;
    bool listening_ = false;
    bool reportedTemplate_ = false;
};
