#pragma once
// The UI's event system and layout pass. It keeps the enabled canvases, walks them (layout
// groups first, then rectangles, groups and graphics) to build the frame's UI triangles, and
// routes the primary pointer to controls: pointer down, up, click, begin drag, drag and end
// drag go to the top-most graphic under the pointer that catches touches (or the nearest parent
// of it that handles the call). Touches that hit no such graphic pass through to the game:
// PointerOverUi() is false for them.

#include <functional>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas;
class Component;
class GameObject;
class Graphic;
class UiDrawList;
class World;

/// The primary pointer in one frame, in game-viewport pixels (origin bottom-left).
struct PointerState {
    bool pressed = false;   // went down this frame
    bool held = false;      // is down
    bool released = false;  // went up this frame
    Vector2 position{0.0f};
};

class UiSystem final : public EngineSystem {
public:
    /// Reads the pointer each frame; without one, call ProcessPointer yourself.
    using PointerSource = std::function<PointerState()>;
    void SetPointerSource(PointerSource source) { pointerSource_ = std::move(source); }

    /// Screen size the canvases fill when no render system gives one (headless default 1080 × 1920).
    void SetScreenSize(const Vector2& size) { screenSize_ = size; }
    /// Size of the game viewport in pixels: the render system's, else the size set above.
    Vector2 ScreenSize() const;
    static Vector2 ScreenSizeOf(World& world);

    /// Distance in pixels the pointer must move while pressed before a drag begins.
    float dragThreshold = 10.0f;

    void OnFrameStart(World& world) override;

    /// Routes one frame of pointer state.
    void ProcessPointer(const PointerState& state);
    /// Top-most graphic that catches touches at a screen point, or nullptr.
    Graphic* Raycast(const Vector2& position);
    /// The pointer is over a control (or a press that began on one is still held).
    bool PointerOverUi() const { return overUi_; }

    /// Applies layout groups; the draw and hit passes do this too.
    void RebuildLayout();
    /// Appends the UI of every enabled canvas, in drawing order, for a screen of this size.
    void BuildDrawList(UiDrawList& list, int screenWidth, int screenHeight);

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);

private:
    struct Node {
        UiRect rect;
        UiMapping mapping;
        float alpha = 1.0f;
        bool blocks = true;
    };
    enum class Pass { Layout, Draw, Hit };

    void SortCanvases();
    void Walk(Pass pass, const Vector2& screen);
    void WalkNode(GameObject& object, const Node& parent, Pass pass, bool isRoot);

    template <class Handler>
    Component* FindHandler(GameObject* start) const;

    World* world_ = nullptr;
    PointerSource pointerSource_;
    Vector2 screenSize_{1080.0f, 1920.0f};
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> order_;

    // Pass state.
    UiDrawList* drawList_ = nullptr;
    Vector2 hitPoint_{0.0f};
    Graphic* hit_ = nullptr;

    // Press state.
    bool pressing_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    bool overUi_ = false;
    Vector2 lastPosition_{0.0f};
    PointerEventData data_;
    Ref<Component> pressHandler_;
    Ref<Component> clickHandler_;
    Ref<Component> dragHandler_;
};

}  // namespace Engine
