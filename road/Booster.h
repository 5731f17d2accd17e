#pragma once
// A booster pickup lying on the road. The player's car collects it on contact (the pickup's
// object carries the tag "Booster" and a collider) and runs its effect for timeAction seconds;
// the pickup then shrinks away and is destroyed.

#include <string>

#include "data/BoosterType.h"
#include "engine/Component.h"

class Booster : public Engine::Component {
public:
    using BoosterType = ::BoosterType;

    /// Shown on the HUD's booster slider while the booster runs.
    std::string caption;
    /// Duration of the booster, seconds.
    float timeAction = 5.0f;
    float timeContinueWork = 0.0f;
    BoosterType type = BoosterType::None;
    /// Not collected yet.
    bool isAlive = true;

    /// Shrinks the pickup to nothing over `duration` seconds, then destroys its object.
    void DestroyByScale(float duration);

    void Reflect(Engine::FieldVisitor& v) override;
};
