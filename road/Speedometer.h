#pragma once
// The speedometer of the HUD (static Instance, the newest wins): the speed in km/h, the needle,
// the car level, the merge progress ("2/3") and the lives left. Labels that are not authored are
// skipped. Texts are rewritten only when their number changes.
//
// The needle's transform turns to (0, 180, speedMove / nominalSpeed × 270 − 45): −45° at a
// standstill, 225° at cruise speed. The canvas does not draw rotations, so the same fraction also
// fills `gauge` (a radial image), which is what the player sees.
//
// The life label shows how many more crashes the player's car survives before it is knocked
// out: its merges at this level plus every merge of the levels below.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class Image;
class Label;
}  // namespace Engine
class Car;

class Speedometer : public Engine::Component {
public:
    static Speedometer* Instance() { return instance_.Get(); }

    /// The player's car; the game manager's player when not authored.
    Engine::Ref<Car> playerCar;
    Engine::Ref<Engine::Label> speedLabel;
    Engine::Ref<Engine::Label> lifeLabel;
    Engine::Ref<Engine::Label> carLevel;
    Engine::Ref<Engine::Label> mergeLevel;
    /// The needle.
    Engine::Ref<Engine::GameObject> arrow;
    /// Radial fill that shows the needle's angle (fill 0 at −45°, 1 at 225°).
    Engine::Ref<Engine::Image> gauge;
    int32_t cacheLife = 0;
    float cacheSpeed = 0.0f;
    int32_t speed = 0;

    /// Speed in m/s; the label shows km/h with the fraction dropped (16 m/s: 57).
    void SetSpeed(float speedMetresPerSecond);
    void SetCarLevel(int32_t CarLevel);
    /// "current/needed", for example 2/3.
    void SetCarMerge(int32_t CurMergeLvel, int32_t MaxMergeLevel);
    /// Recounts the player's lives (the argument, a hit car's heal points, is not used).
    void SetLife(float heals);
    /// The needle's z angle for the player car's current speed.
    float NeedleAngle() const;

    void Awake() override;
    void OnValidate() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Car* Player();

    static Engine::Ref<Speedometer> instance_;
    int32_t shownLevel_ = -1;
    int32_t shownMerge_ = -1;
    int32_t shownMergeMax_ = -1;
    int32_t shownLife_ = -1;
    int32_t shownSpeed_ = -1;
};
