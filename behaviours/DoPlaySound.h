#pragma once
// Plays a catalogue sound at its object: when first updated (playOnStart), each time it is enabled
// (playOnEnable) or on its bus event. The definition is looked up by audioType, or by audioName
// for ByName, each time before playing on start or enable.

#include <memory>
#include <string>

#include "behaviours/DoBaseOnEvent.h"
#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/scene/Ref.h"

class Sound;
class Sounds;

class DoPlaySound : public DoBaseOnEvent {
public:
    PlayOn audioType = PlayOn::None;
    std::string audioName;
    bool playOnStart = false;
    bool playOnEnable = false;
    /// The emitter of the last play; empty once it was destroyed.
    Engine::Ref<Sound> sound;

    /// The resolved definition, or nullptr.
    const SoundSetting* Setting() const { return soundSetting_; }
    /// Looks the definition up in the catalogue.
    void Init();
    /// Plays the definition at the object's world position (nothing while sound is off).
    void PlaySound();
    /// Stops the last emitter if there is one.
    void StopSound();

    void Do(Utilities::GameEvent* event) override;
    void OnEnable() override;
    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::shared_ptr<const Sounds> sounds_;
    const SoundSetting* soundSetting_ = nullptr;
};
