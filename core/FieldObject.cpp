#include "core/FieldObject.h"

#include <algorithm>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "core/ITickable.h"
#include "engine/ComponentRegistry.h"
#include "events/Constants.h"
#include "events/EventManager.h"

ENGINE_REGISTER_COMPONENT(FieldObject);

using Utilities::Constants;
using Utilities::EventManager;

bool FieldObject::IsPlayerTag() const { return gameObject()->CompareTag("Player"); }

void FieldObject::Awake() {
    threadPosition_ = transform().Position();
    activateRadiusSquared_ = activateRadius * activateRadius;
    // Joins with the sound catalogue: the four definitions are looked up here by type or name
    // (GameManager::Sounds()->GetSound(...)).
}

void FieldObject::Start() {
    if (!GameManager::Instance()) {
        gameObject()->SetActive(false);
        return;
    }
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Constants::ON_NEW_FIELD_OBJECT_CREATE, {this});
}

void FieldObject::Update() {
    if (FieldObject* obj = pendingInfluence_.Get()) {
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
        if (auto* tickable = dynamic_cast<ITickable*>(this)) std::erase(field->tickableObjects, tickable);
    }
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Constants::ON_FIELD_OBJECT_DESTROY, {this});
}

void FieldObject::Activate(FieldObject*) {
    if (playAudioOnActivate) PlayActivateSound();
}

void FieldObject::OnGotObjectInZoneOfInfluence(FieldObject*) {
    // Joins with the sound catalogue: plays obj's influence sound at obj when
    // obj->playAudioOnInfluence is set.
}

void FieldObject::OnGameFieldInitializationDone(GameField*) {
    if (playAudioOnStart) PlayStartSound();
}

void FieldObject::PlayStartSound() {
    // Joins with the sound emitters: plays the start definition at the object.
}

void FieldObject::PlayActivateSound() {
    // Joins with the sound emitters: plays the activation definition at the object.
}

void FieldObject::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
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
}
