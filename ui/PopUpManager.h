#pragma once
// Keeps registered pop-up windows to one at a time: a window asked to open while another is
// open waits in a queue, oldest first, and opens when the open one closes. Windows with
// nonRegisterInPopUpManager bypass it. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

#include "ui/PopUpWindow.h"

class PopUpManager : public SceneSingleton<PopUpManager> {
public:
    /// The registered window now open, or none.
    Engine::Ref<PopUpWindow> activePopUp;
    /// Windows waiting, oldest first.
    std::vector<Engine::Ref<PopUpWindow>> queue;
    /// Window by its activateEventName (first one recorded per name).
    std::map<std::string, Engine::Ref<PopUpWindow>> registry;
    /// The pause window (authored).
    Engine::Ref<PopUpWindow> pause;

    /// The scene's manager when one exists already; never creates one.
    static PopUpManager* Existing();
    /// A window is open through the manager.
    bool HasActivePopUp() const { return static_cast<bool>(activePopUp); }

    /// Opens `window` now when none is open, else queues it.
    void ShowPopUp(PopUpWindow* window);
    /// The active window closed: the next queued one opens.
    void OnPopUpHide(PopUpWindow* window);
    /// Places the top edge of the manager's rectangle `top` canvas units below its anchor,
    /// keeping the other edges.
    void SetTop(float top);
    /// Records `window` under its activateEventName, once per name.
    static void RegistryNewPopUp(PopUpWindow* window);

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
