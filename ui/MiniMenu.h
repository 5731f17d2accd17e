#pragma once
// A collapsible menu: its container is scaled open (1) and shut (0) over durationAnimation
// seconds of game time. A reversal mid-way restarts from the full range. The menu's own button,
// or its first child button, toggles it. Main thread only.

#include "behaviours/IVisualizable.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/RectTransform.h"
#include "ui/ButtonUIElement.h"

class MiniMenu : public ButtonUIElement, public IVisualizable {
public:
    /// Seconds of an open or shut animation.
    float durationAnimation = 0.25f;
    /// The rectangle that is scaled open and shut.
    Engine::Ref<Engine::RectTransform> container;
    bool isOpen = false;
    /// At creation, the own button (or the first child button) toggles the menu.
    bool showHideButtonAutoConnect = true;

    /// Open, or opening.
    bool IsView() const override { return isOpen; }
    void Show() override { ShowHide(true); }
    void Hide() override { ShowHide(false); }
    virtual void Open() { ShowHide(true); }
    virtual void Close() { ShowHide(false); }
    /// Toggles.
    virtual void ShowHide() { ShowHide(!isOpen); }
    /// Animates to `show`; nothing when the menu already is (or is going) there.
    virtual void ShowHide(bool show);
    /// Jumps to `show`, stopping an animation.
    virtual void ShowHideImmediately(bool show);
    virtual void ShowHideImmediately() { ShowHideImmediately(!isOpen); }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Animate(bool show);
    void StopAnimation();
    void SetContainerScale(float scale);

    Engine::CoroutineHandle animation_;
    Engine::Ref<Engine::Button> toggleButton_;
    int toggleListener_ = 0;
};
