/*
 * Runs the life of a field object: Awake caches its position, squared radius and sounds, Start
 * announces it on the event bus and OnDestroy withdraws it. Trigger contacts are deferred:
 * OnTriggerEnter stores this object in a pending slot of the object it touched, and that object's
 * next Update passes it to OnGotObjectInZoneOfInfluence or Activate. A flight started by
 * FlyToLocalPos ends in OnFlyDone, which destroys the object.
 */
#include "core/FieldObject.h"

#include <algorithm>
#include <chrono>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "core/IDestroyByScaling.h"
#include "core/ITickable.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(FieldObject);

using Utilities::Constants;
using Utilities::EventManager;

bool FieldObject::IsPlayerTag() const { return gameObject()->CompareTag("Player"); }

void FieldObject::Awake() {
    threadPosition_ = transform().Position();
    // Computed once, so a later change to activateRadius does not reach ActivateRadiusSquared.
    activateRadiusSquared_ = activateRadius * activateRadius;
    sounds_ = GameManager::SoundsAsset();
    if (const Sounds* catalogue = sounds_.get()) {
        activateSound_ = catalogue->GetSoundByOrName(activateAudioType, activateAudioName);
        startSound_ = catalogue->GetSoundByOrName(startAudioType, startAudioName);
        influenceSound_ = catalogue->GetSoundByOrName(influenceAudioType, influenceAudioName);
        destroySound_ = catalogue->GetSoundByOrName(destroyAudioType, destroyAudioName);
    }
}

void FieldObject::Start() {
    // Without a GameManager the object switches itself off and is not announced.
    if (!GameManager::Instance()) {
        gameObject()->SetActive(false);
        return;
    }
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Constants::ON_NEW_FIELD_OBJECT_CREATE, {this});
}

void FieldObject::Update() {
    if (FieldObject* obj = pendingInfluence_.Get()) {
        // The slot is emptied before the handler runs, so a contact stored during the call is kept
        // for the next frame instead of being wiped.
        pendingInfluence_.Reset();
        OnGotObjectInZoneOfInfluence(obj);
    }
    if (FieldObject* activator = pendingActivator_.Get()) {
        pendingActivator_.Reset();
        Activate(activator);
    }
}

void FieldObject::OnDestroy() {
    StopAllCoroutines();
    if (GameField* field = GameField::Instance()) {
        // FieldObject is not an ITickable itself; a derived class may be, which the cast finds out
        // at run time. Its entry has to leave the list before the object is gone.
        if (auto* tickable = dynamic_cast<ITickable*>(this)) std::erase(field->tickableObjects, tickable);
    }
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Constants::ON_FIELD_OBJECT_DESTROY, {this});
}

void FieldObject::Activate(FieldObject*) {
    if (playAudioOnActivate) PlayActivateSound();
}

void FieldObject::OnGotObjectInZoneOfInfluence(FieldObject* obj) {
    if (obj && obj->playAudioOnInfluence) Sound::Play(obj->influenceSound_, obj->transform().Position());
}

void FieldObject::OnGameFieldInitializationDone(GameField*) {
    if (playAudioOnStart) PlayStartSound();
}

// This and PlayActivateSound leave the playAudio flags to their callers, so a direct call plays
// regardless; PlayDestroySound checks its own flag.
void FieldObject::PlayStartSound() { Sound::Play(startSound_, transform().Position()); }

void FieldObject::PlayActivateSound() { Sound::Play(activateSound_, transform().Position()); }

void FieldObject::PlayDestroySound() {
    if (playAudioOnDestroy) Sound::Play(destroySound_, transform().Position());
}

Engine::Tween FieldObject::FlyToLocalPos(Engine::Transform* target, float duration, std::function<void()> onDone) {
    // The arguments of a call made during a flight are dropped, `onDone` included.
    if (flight_.IsPlaying()) return flight_;
    if (!target) {
        GameManager* manager = GameManager::Instance();
        if (manager && manager->InventoryTransform) target = &manager->InventoryTransform->transform();
    }
    if (!target) {
        Core::Loggers::Debug::LogError("FieldObject [FlyToLocalPos] \"" + gameObject()->Name() +
                                       "\": no target and no GameManager.InventoryTransform to fly to");
        // The empty tween means no flight began: `onDone` is not run and the object is not
        // destroyed.
        return {};
    }
    // Only the first component with IDestroyByScaling is enabled and started, with the flight's
    // duration so that both run over the same time.
    for (const auto& component : gameObject()->Components()) {
        if (auto* scaling = dynamic_cast<IDestroyByScaling*>(component.get())) {
            component->SetEnabled(true);
            scaling->StartScaling(duration);
            break;
        }
    }
    // The callback holds a Ref rather than `this`, because the object may be destroyed before the
    // tween completes; it then does nothing.
    Engine::Ref<FieldObject> self(this);
    // The target's local position is read once, so a target that moves later is not followed. The
    // value is used as it is, without conversion between parents.
    flight_ = Engine::Tween::LocalMove(transform(), target->LocalPosition(), duration);
    flight_.OnComplete([self, onDone = std::move(onDone)] {
        FieldObject* object = self.Get();
        if (!object) return;
        // Both fields are set before OnFlyDone, which reads doneAction_ and destroys the object.
        object->flight_ = {};
        object->doneAction_ = onDone;
        object->OnFlyDone();
    });
    return flight_;
}

void FieldObject::OnFlyDone() {
    // The action runs before the destruction is requested, so it can still use the object.
    if (doneAction_) doneAction_();
    GetWorld().Destroy(gameObject());
}

bool FieldObject::ViewportContains(float low, float high) const {
    GameManager* manager = GameManager::Instance();
    Engine::GameObject* cameraObject = manager ? manager->mainCamera.Get() : nullptr;
    const Engine::Camera* camera = cameraObject ? cameraObject->GetComponent<Engine::Camera>() : nullptr;
    // With no manager, camera object or Camera component the object counts as out of view.
    if (!camera) return false;
    const Engine::Vector3 view = camera->WorldToViewportPoint(transform().Position());
    // The depth test rejects points behind the camera, whose x and y could still fall inside the
    // range.
    return view.z > 0.0f && view.x > low && view.x < high && view.y > low && view.y < high;
}

bool FieldObject::IsInViewPort() const { return ViewportContains(0.0f, 1.0f); }

// The margin is 5 percent on each side: a view x of 1.03 passes here but fails in IsInViewPort.
bool FieldObject::IsInViewPortWithIndent() const { return ViewportContains(-0.05f, 1.05f); }

void FieldObject::AddSphereTrigger() {
    if (gameObject()->GetComponent<Engine::Collider>()) return;
    auto* sphere = gameObject()->AddComponent<Engine::SphereCollider>();
    // Together with the centre below, the sphere reaches from 1.55 - 1.75 = -0.2 to 3.3 in local
    // height.
    sphere->SetRadius(1.75f);
    sphere->SetCenter({0.0f, 1.55f, 0.0f});
    sphere->SetIsTrigger(true);
}

int64_t FieldObject::TimeUpdaterLaunch(ICountdown* timer, int64_t endTime, std::function<void()> onDone) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // An end 60 seconds ahead starts the timer at 60. An end 5 seconds past runs `onDone` before
    // returning -5, so callers can get a negative result. If no timer is found, the remaining time
    // is still returned but `onDone` is not called.
    const int64_t remaining = endTime - now;
    if (remaining > 0) {
        if (!timer) timer = gameObject()->GetComponent<ICountdown>();
        if (timer) {
            timer->StartTimer(static_cast<float>(remaining), std::move(onDone));
        } else {
            Core::Loggers::Debug::LogError("FieldObject [TimeUpdaterLaunch] \"" + gameObject()->Name() +
                                           "\": no Timer given and none on the object; add one");
        }
    } else if (onDone) {
        onDone();
    }
    return remaining;
}

void FieldObject::OnTriggerEnter(Engine::Collider& other) {
    // The collider may sit on a child, so its owner is searched for up the hierarchy; comparing
    // with `this` skips the object's own colliders.
    FieldObject* owner = other.gameObject()->GetComponentInParent<FieldObject>();
    if (!owner || owner == this) return;
    // Each slot holds one object: of two contacts of the same kind before the owner's next Update,
    // the later one is delivered.
    if (owner->influenceTrigger.Get() == &other) {
        owner->SetPendingInfluence(this);
    } else {
        owner->SetPendingActivator(this);
    }
}

void FieldObject::OnValidate() {
    if (!saveInfo) return;
    const std::string instance = std::to_string(InstanceId());
    bool taken = false;
    for (const FieldObject* other : GetWorld().FindObjectsOfType<FieldObject>(true)) {
        if (other != this && other->identificationName == identificationName) taken = true;
    }
    if (identificationName.empty() || identificationName.rfind(instance, 0) != 0 || taken) {
        // Scene "Level1", object "Coin" and id 42 give "Level1_Coin_42"; the id separates objects
        // that share a name.
        identificationName = GetWorld().Scenes().ActiveSceneName() + "_" + gameObject()->Name() + "_" + instance;
    }
    // Copied even when the name was kept, so the statistics entry matches identificationName.
    info.name = identificationName;
}

// `info` is not visited; OnValidate fills in its name again from identificationName.
void FieldObject::Reflect(Engine::FieldVisitor& v) {
    Fractional::Reflect(v);
    v("caption", caption);
    v("identificationName", identificationName);
    v("saveInfo", saveInfo);
    v("activateRadius", activateRadius);
    v("interactionZone", interactionZone);
    v("heightOverGround", heightOverGround);
    v("destroyLimit", destroyLimit);
    v("enableInGame", enableInGame);
    v("isAlive", isAlive);
    v("playAudioOnActivate", playAudioOnActivate);
    v("playAudioOnStart", playAudioOnStart);
    v("playAudioOnInfluence", playAudioOnInfluence);
    v("playAudioOnDestroy", playAudioOnDestroy);
    v("activateAudioType", activateAudioType);
    v("activateAudioName", activateAudioName);
    v("startAudioType", startAudioType);
    v("startAudioName", startAudioName);
    v("influenceAudioType", influenceAudioType);
    v("influenceAudioName", influenceAudioName);
    v("destroyAudioType", destroyAudioType);
    v("destroyAudioName", destroyAudioName);
    v("influenceTrigger", influenceTrigger);
}
