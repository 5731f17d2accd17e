#pragma once
// Typewriter text: a new text appears one character at a time, each after a random wait between
// duration.x and duration.y seconds of game time. A hidden label shows it at once. Its update
// event may carry the new text as its first payload object. Main thread only.

#include <string>

#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/ui/Label.h"
#include "events/GameEvent.h"

class AnimatedLabel : public Engine::Label {
public:
    /// Bus event that (re)types the text; empty = none.
    std::string updateEventName;
    /// Minimum and maximum wait per character, seconds.
    Engine::Vector2 duration{0.1f, 0.3f};
    /// Enabling replays the typing of cachedText.
    bool updateOnEnable = false;
    /// The full text being typed.
    std::string cachedText;
    bool wasInit = false;

    void SetValue(const std::string& val);
    void SetValueImmediately(const std::string& val);
    /// Once: subscribes to updateEventName and remembers the authored text.
    void Init();
    /// A typing is running.
    bool IsTyping() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Typing(std::string val);
    void OnUpdateEvent(Utilities::GameEvent& event);

    Engine::CoroutineHandle typing_;
    bool subscribed_ = false;
};
