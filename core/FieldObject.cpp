#include "core/FieldObject.h"

#include <algorithm>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "core/ITickable.h"
#include "engine/ComponentRegistry.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(FieldObject);

using Utilities::Constants;
using Utilities::EventManager;

bool FieldObject::IsPlayerTag() const { return gameObject()->CompareTag("Player"); }

void FieldObject::Awake() {
    threadPosition_ = transform().Position();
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

void FieldObject::OnGotObjectInZoneOfInfluence(FieldObject* obj) {
    if (obj && obj->playAudioOnInfluence) Sound::Play(obj->influenceSound_, obj->transform().Position());
}

void FieldObject::OnGameFieldInitializationDone(GameField*) {
    if (playAudioOnStart) PlayStartSound();
}

void FieldObject::PlayStartSound() { Sound::Play(startSound_, transform().Position()); }

void FieldObject::PlayActivateSound() { Sound::Play(activateSound_, transform().Position()); }

void FieldObject::PlayDestroySound() {
    if (playAudioOnDestroy) Sound::Play(destroySound_, transform().Position());
}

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
}
