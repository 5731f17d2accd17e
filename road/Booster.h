#pragma once
// A booster pickup on the road. The pickup object carries the tag "Booster" and a collider; the
// player's car collects it on contact (PlayerCar::CollectBooster), after which it shrinks away
// and is destroyed.

#include <string>

#include "data/BoosterType.h"
#include "engine/scene/Component.h"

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

    /// Shrinks the pickup to zero scale over `duration` seconds, then destroys its object.
    void DestroyByScale(float duration);

    /// Makes sure the icon sprite of its type is loaded.
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
