#pragma once
// Base of everything the level field registers (coins and other pickups). When first updated it
// registers itself on the bus ("OnNewFielObjectCreate"), when destroyed it leaves the registry
// ("OnFieldObjectDestroy"). Its four sounds (by PlayOn or name) are looked up in the sound
// catalogue when it is created; its flight to the HUD joins with the tweens.

#include <functional>
#include <memory>
#include <string>

#include "core/ICountdown.h"
#include "core/IFieldObject.h"
#include "data/LevelInfo.h"
#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/scene/Component.h"
#include "engine/reflection/Reflection.h"
#include "engine/animation/Tween.h"
#include "engine/physics/Collider.h"
#include "core/Fractional.h"

class Sounds;

class FieldObject : public QUILLMARK::Fractional, public IFieldObject {
public:
    std::string caption;
    /// Stable name for statistics (see saveInfo).
    std::string identificationName;
    /// Keep statistics of this object.
    bool saveInfo = false;
    float activateRadius = 0.0f;
    float interactionZone = 2.0f;
    float heightOverGround = 0.5f;
    int32_t destroyLimit = 1;
    bool enableInGame = true;
    bool isAlive = true;
    bool playAudioOnActivate = false;
    bool playAudioOnStart = false;
    bool playAudioOnInfluence = false;
    bool playAudioOnDestroy = false;
    PlayOn activateAudioType = PlayOn::ByName;
    std::string activateAudioName;
    PlayOn startAudioType = PlayOn::ByName;
    std::string startAudioName;
    PlayOn influenceAudioType = PlayOn::ByName;
    std::string influenceAudioName;
    PlayOn destroyAudioType = PlayOn::ByName;
    std::string destroyAudioName;
    /// Trigger collider of the zone of influence; objects entering it are handed to
    /// OnGotObjectInZoneOfInfluence instead of being activated.
    Engine::Ref<Engine::Collider> influenceTrigger;
    /// Statistics of this object, kept when saveInfo is set.
    StorageData::LevelInfo info;

    FieldObject* fieldObject() override { return this; }
    Engine::Transform& GetTransform() override { return transform(); }

    bool IsAlive() const { return isAlive; }
    /// The object's tag is "Player".
    bool IsPlayerTag() const;
    /// Field objects are static.
    bool Static() const { return true; }
    /// Squared activation radius, kept at creation.
    float ActivateRadiusSquared() const { return activateRadiusSquared_; }
    /// Position when created (for influence tests on stored positions).
    const Engine::Vector3& ThreadPosition() const { return threadPosition_; }

    /// Activated by another object; plays the activation sound when asked to.
    virtual void Activate(FieldObject* byObject);
    /// `obj` came into this object's zone of influence; plays obj's influence sound when asked to.
    virtual void OnGotObjectInZoneOfInfluence(FieldObject* obj);
    /// Plays the start sound when playAudioOnStart is set.
    void OnGameFieldInitializationDone(class GameField* field);
    /// Plays the start / activation sound at the object.
    virtual void PlayStartSound();
    virtual void PlayActivateSound();
    /// Plays the destroy sound at the object when playAudioOnDestroy is set.
    void PlayDestroySound();
    /// The next frame hands these on to Activate / OnGotObjectInZoneOfInfluence.
    void SetPendingActivator(FieldObject* activator) { pendingActivator_ = activator; }
    void SetPendingInfluence(FieldObject* obj) { pendingInfluence_ = obj; }

    /// Flies the object's local position to `target`'s (GameManager.InventoryTransform when
    /// nullptr) over `duration` seconds, then runs OnFlyDone with `onDone` as the done action.
    /// While a flight runs, that flight is returned and nothing new starts.
    Engine::Tween FlyToLocalPos(Engine::Transform* target, float duration, std::function<void()> onDone = {});
    /// End of a flight: the done action, if any, then the object's scene object is destroyed.
    virtual void OnFlyDone();
    /// The position seen through the manager's main camera lies strictly inside the view.
    bool IsInViewPort() const;
    /// The same with the view widened to −0.05 .. 1.05.
    bool IsInViewPortWithIndent() const;
    /// Adds a trigger sphere (radius 1.75, 1.55 above the origin) when the object has no collider.
    void AddSphereTrigger();
    /// Counts down to `endTime` (Unix seconds) on `timer` (the object's own countdown, such as the
    /// interface's Timer, when nullptr), calling `onDone` at the end; a time already past calls it
    /// at once. Returns the seconds left.
    int64_t TimeUpdaterLaunch(ICountdown* timer, int64_t endTime, std::function<void()> onDone);

    /// Another field object entering this one's trigger is activated by it (or, on the influence
    /// trigger, enters its zone of influence).
    void OnTriggerEnter(Engine::Collider& other) override;
    /// Gives a kept-statistics object a stable, unique name.
    void OnValidate() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    float activateRadiusSquared_ = 0.0f;
    Engine::Vector3 threadPosition_{0.0f};
    Engine::Ref<FieldObject> pendingActivator_;
    Engine::Ref<FieldObject> pendingInfluence_;
    // The catalogue the definitions below point into, kept alive with them; nullptr = no sound.
    std::shared_ptr<const Sounds> sounds_;
    const SoundSetting* activateSound_ = nullptr;
    const SoundSetting* startSound_ = nullptr;
    const SoundSetting* influenceSound_ = nullptr;
    const SoundSetting* destroySound_ = nullptr;
    Engine::Tween flight_;
    std::function<void()> doneAction_;
    bool ViewportContains(float low, float high) const;
};
