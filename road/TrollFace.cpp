/*
 * Shows one emotion sprite at a time and hides it again through a timed coroutine. ShowEmotion
 * compares priorities, picks the sprite from the game manager, starts the grow animation and hands
 * the ending to HideAfter. currentEmotion, emotionPriority and emotionCoroutine together describe
 * the running display, so code that ends or replaces one has to consider all three.
 */
#include "road/TrollFace.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/SpriteRenderer.h"
#include "loggers/Debug.h"
#include "road/LookOn.h"
#include "road/RoadSprites.h"

ENGINE_REGISTER_COMPONENT(TrollFace);

void TrollFace::FindParts() {
    // Only empty references are filled, so authored ones win and calling this from both OnValidate
    // and Awake does no harm.
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponentInChildren<Engine::SpriteRenderer>(true);
    if (!lookOn) lookOn = gameObject()->GetComponent<LookOn>();
}

void TrollFace::OnValidate() {
    DoShowHideByScale::OnValidate();
    FindParts();
}

void TrollFace::Awake() { FindParts(); }

void TrollFace::ShowEmotion(TrollEmotion emotion, int32_t priority, float time) {
    if (emotion == TrollEmotion::None) {
        emotionPriority = 0;
        if (emotionCoroutine) {
            StopCoroutine(emotionCoroutine);
            currentEmotion = TrollEmotion::None;
            emotionCoroutine = {};
        }
        Hide();
        return;
    }
    // While an emotion shows, a request needs a strictly higher priority: 50 over 50 is dropped.
    // Inactive objects refuse any request except None, which was handled above.
    if ((currentEmotion != TrollEmotion::None && emotionPriority >= priority) || !gameObject()->ActiveInHierarchy()) return;
    if (emotionCoroutine) {
        if (emotionPriority >= priority) return;
        // The old timer has to stop, or it would hide the new emotion when the earlier time ran
        // out.
        StopCoroutine(emotionCoroutine);
        emotionCoroutine = {};
    }

    GameManager* manager = GameManager::Instance();
    const int32_t index = static_cast<int32_t>(emotion);
    // Default is -1 and so ends up here, as does any emotion past the end of the list.
    if (!manager || index < 0 || index >= static_cast<int32_t>(manager->trollEmotions.size())) {
        Core::Loggers::Debug::LogError("TrollFace \"" + gameObject()->Name() + "\": emotion " + std::to_string(index) +
                                       " has no sprite; list one per emotion in GameManager.trollEmotions");
        return;
    }
    currentEmotion = emotion;
    emotionPriority = priority;
    if (Engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
        const std::string& name = manager->trollEmotions[static_cast<size_t>(index)];
        if (renderer->sprite != name) {
            // Ensure runs before the name reaches the renderer, and is skipped when the sprite
            // stays the same.
            RoadSprites::Ensure(name);
            renderer->sprite = name;
        }
    }
    // Marked hidden first so the grow animation replays even when a face is already showing.
    isView = false;
    Show();
    if (LookOn* look = lookOn.Get()) look->SetEnabled(true);
    emotionCoroutine = StartCoroutine(HideAfter(time));
}

Engine::Coroutine TrollFace::HideAfter(float time) {
    co_await Engine::WaitForSeconds(time);
    currentEmotion = TrollEmotion::None;
    emotionPriority = 0;
    Hide();
    if (LookOn* look = lookOn.Get()) look->SetEnabled(false);
    // Cleared last, so the handle counts as running until the face has been told to hide.
    emotionCoroutine = {};
}

void TrollFace::HideImmediately() {
    if (emotionCoroutine) StopCoroutine(emotionCoroutine);
    emotionCoroutine = {};
    isView = false;
    currentEmotion = TrollEmotion::None;
    emotionPriority = 0;
    // A grow or shrink still in progress would overwrite the zero scale set next.
    Engine::Tween::KillTweensOf(*gameObject());
    transform().SetLocalScale(Engine::Vector3(0.0f));
    if (LookOn* look = lookOn.Get()) look->SetEnabled(false);
}

void TrollFace::OnDisable() {
    StopAllCoroutines();
    // The handle is dropped along with the coroutines so that later calls do not try to stop one
    // that has ended.
    emotionCoroutine = {};
}

void TrollFace::Reflect(Engine::FieldVisitor& v) {
    DoShowHideByScale::Reflect(v);
    v("spriteRenderer", spriteRenderer);
    v("lookOn", lookOn);
    v("currentEmotion", currentEmotion);
    v("emotionPriority", emotionPriority);
}
