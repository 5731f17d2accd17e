#pragma once
// A booster pickup on the road. The pickup object carries the tag "Booster" and a collider; the
// player's car collects it on contact (PlayerCar::CollectBooster), after which it shrinks away.
// A booster placed by the road field goes back to the field's pool then (or once the player has
// driven past it); any other is destroyed.

#include <string>
#include <vector>

#include "data/BoosterType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class RoadGameField;

class Booster : public Engine::Component {
public:
    using BoosterType = ::BoosterType;

    /// Text of the HUD booster slider while the booster runs.
    std::string caption;
    /// Seconds the booster lasts.
    float timeAction = 5.0f;
    /// Not read.
    float timeContinueWork = 0.0f;
    BoosterType type = BoosterType::None;
    /// Not yet collected.
    bool isAlive = true;

    /// Runtime: the road field that placed it and keeps it for reuse (unset: destroyed when done).
    Engine::Ref<RoadGameField> field;
    /// Runtime: distance along the road where it stands.
    float distanceOnRoad = 0.0f;

    /// Shrinks the pickup to zero scale over `duration` seconds, then hands it back to its road
    /// field's pool, or destroys its object when no field placed it.
    void DestroyByScale(float duration);

    /// Appends `world`'s boosters in its live scenes (pooled, inactive ones too) to `out`, in the
    /// order they were made, without searching the scene.
    static void InPlay(const Engine::World& world, std::vector<Engine::Ref<Booster>>& out);

    void Awake() override;
    void OnDestroy() override;
    /// Makes sure the icon sprite of its type is loaded.
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
