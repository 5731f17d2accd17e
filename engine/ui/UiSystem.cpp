/*
 * Turns the enabled canvases into triangles and pointer input into handler calls, both through one
 * recursive walk of the object trees. The draw pass reads drawList_, and the hit pass reads
 * hitPoint_ and writes hit_, so BuildDrawList and Raycast set these members before they walk. Both
 * passes visit objects in the same order, so the last graphic hit is the one drawn on top.
 * ProcessPointer builds on Raycast and keeps the press state from frame to frame until the
 * release.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

Vector2 UiSystem::ScreenSize() const {
    if (world_) return ScreenSizeOf(*world_);
    return screenSize_;
}

Vector2 UiSystem::ScreenSizeOf(World& world) {
    if (auto* render = world.GetSystem<RenderSystem>()) {
        const ViewportRect viewport = render->GameViewport();
        if (viewport.width > 0 && viewport.height > 0)
            return {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    }
    // Reads the member directly, since ScreenSize() would call back into this function whenever
    // world_ is set.
    if (auto* ui = world.GetSystem<UiSystem>()) return ui->screenSize_;
    return {1080.0f, 1920.0f};
}

void UiSystem::Add(Canvas* canvas) {
    if (canvas->registrySlot >= 0) return;
    canvas->registrySlot = static_cast<int>(canvases_.size());
    canvases_.push_back(canvas);
    if (!world_) world_ = &canvas->GetWorld();
}

void UiSystem::Remove(Canvas* canvas) {
    const int slot = canvas->registrySlot;
    if (slot < 0 || static_cast<size_t>(slot) >= canvases_.size() || canvases_[static_cast<size_t>(slot)] != canvas) return;
    // The last canvas fills the gap: with A, B and C in slots 0 to 2, removing A puts C in slot 0.
    // If the canvas is itself the last, its slot is written again here, which is why -1 is set at
    // the end.
    canvases_[static_cast<size_t>(slot)] = canvases_.back();
    canvases_[static_cast<size_t>(slot)]->registrySlot = slot;
    canvases_.pop_back();
    canvas->registrySlot = -1;
}

void UiSystem::SortCanvases() {
    order_.assign(canvases_.begin(), canvases_.end());
    // Stable on the order the canvases were enabled, so equal sort orders keep a fixed stacking.
    // An insertion sort: a handful of canvases, and unlike std::stable_sort it takes no buffer
    // from the heap every frame.
    for (size_t i = 1; i < order_.size(); ++i) {
        Canvas* canvas = order_[i];
        size_t j = i;
        for (; j > 0 && canvas->sortOrder < order_[j - 1]->sortOrder; --j) order_[j] = order_[j - 1];
        order_[j] = canvas;
    }
}

void UiSystem::Walk(Pass pass, const Vector2& screen) {
    SortCanvases();
    for (Canvas* canvas : order_) {
        const float s = canvas->ScaleFactor(screen.x, screen.y);
        Node root;
        // Layout runs in canvas units and the mapping leads back to pixels: a 1080 by 1920 screen
        // at s = 2 gives a 540 by 960 root.
        root.rect = {0, 0, screen.x / s, screen.y / s};
        root.mapping = {{0, 0}, {s, s}};
        WalkNode(*canvas->gameObject(), root, pass, true);
    }
}

void UiSystem::WalkNode(GameObject& object, const Node& parent, Pass pass, bool isRoot) {
    if (!object.ActiveInHierarchy()) return;
    // A copy, so what this object changes reaches its children but not its siblings; without a
    // RectTransform it keeps the parent's rectangle.
    Node node = parent;
    if (!isRoot) {
        if (const auto* rect = object.GetComponent<RectTransform>()) {
            node.rect = rect->LayoutIn(parent.rect);
            node.mapping = rect->MappingIn(parent.mapping, node.rect);
        }
    }
    Graphic* graphic = nullptr;
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get())) {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25, while a single group that
            // doesn't block turns off hits for its whole subtree.
            node.alpha *= Mathf::Clamp01(group->alpha);
            node.blocks = node.blocks && group->blocksRaycasts;
        } else if (auto* layout = dynamic_cast<VerticalLayoutGroup*>(component.get())) {
            // Must run before the children are visited below, since their rectangles are computed
            // from the values it writes.
            layout->Apply();
        } else if (!graphic) {
            graphic = dynamic_cast<Graphic*>(component.get());
        }
    }
    // Waits until the loop has ended so that a CanvasGroup listed after the graphic still counts.
    // Alpha is tested for drawing only, so a graphic faded to 0 can still be hit.
    if (graphic) {
        if (pass == Pass::Draw && node.alpha > 0.0f) {
            graphic->Populate(*drawList_, node.rect, node.mapping, node.alpha);
        } else if (pass == Pass::Hit && graphic->raycastTarget && node.blocks &&
                   node.mapping.Apply(node.rect).Contains(hitPoint_)) {
            // Later in the walk = drawn later = on top.
            hit_ = graphic;
        }
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.ChildCount(); ++i) WalkNode(*t.GetChild(i)->gameObject(), node, pass, false);
}

void UiSystem::RebuildLayout() { Walk(Pass::Layout, ScreenSize()); }

void UiSystem::BuildDrawList(UiDrawList& list, int screenWidth, int screenHeight) {
    drawList_ = &list;
    Walk(Pass::Draw, {static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    drawList_ = nullptr;
}

Graphic* UiSystem::Raycast(const Vector2& position) {
    hitPoint_ = position;
    hit_ = nullptr;
    Walk(Pass::Hit, ScreenSize());
    return hit_;
}

template <class Handler>
Component* UiSystem::FindHandler(GameObject* start) const {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        for (const auto& component : t->gameObject()->Components()) {
            if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return component.get();
        }
    }
    return nullptr;
}

void UiSystem::OnFrameStart(World& world) {
    world_ = &world;
    if (pointerSource_) ProcessPointer(pointerSource_());
}

void UiSystem::ProcessPointer(const PointerState& state) {
    data_.delta = state.position - lastPosition_;
    data_.position = state.position;
    lastPosition_ = state.position;

    if (state.pressed) {
        Graphic* hit = Raycast(state.position);
        GameObject* target = hit ? hit->gameObject() : nullptr;
        pressing_ = true;
        dragging_ = false;
        eligibleForClick_ = true;
        overUi_ = hit != nullptr;
        data_.pressPosition = state.position;
        data_.pressed = target;
        // The way from the last known position to a new touch is no movement of this press.
        data_.delta = {0, 0};
        pressHandler_ = FindHandler<IPointerDownHandler>(target);
        clickHandler_ = FindHandler<IPointerClickHandler>(target);
        dragHandler_ = FindHandler<IDragHandler>(target);
        if (auto* handler = dynamic_cast<IPointerDownHandler*>(pressHandler_.Get())) handler->OnPointerDown(data_);
    } else if (!pressing_) {
        // Not reached in the release frame, where pressing_ is still set, so overUi_ lasts through
        // that frame and clears in the next one without a press.
        overUi_ = false;
    }

    if (pressing_ && (state.held || state.released) && !state.pressed) {
        Component* drag = dragHandler_.Get();
        // With the threshold at 10, going from (100, 100) to (106, 108) is exactly 10 pixels and
        // starts the drag; from then on the press can't become a click.
        if (drag && !dragging_ && glm::length(state.position - data_.pressPosition) >= dragThreshold) {
            dragging_ = true;
            eligibleForClick_ = false;
            if (Component* begin = FindHandler<IBeginDragHandler>(drag->gameObject())) {
                dynamic_cast<IBeginDragHandler*>(begin)->OnBeginDrag(data_);
            }
        }
        if (dragging_ && drag && data_.delta != Vector2(0.0f)) dynamic_cast<IDragHandler*>(drag)->OnDrag(data_);
    }

    if (state.released && pressing_) {
        if (auto* handler = dynamic_cast<IPointerUpHandler*>(FindHandler<IPointerUpHandler>(data_.pressed.Get()))) {
            handler->OnPointerUp(data_);
        }
        // A click needs the same handler under the pointer at the release as at the press, though
        // the graphic may differ, as when two children of one button are hit. The null test comes
        // first because two nulls would also compare equal.
        if (eligibleForClick_ && clickHandler_.Get()) {
            Graphic* hit = Raycast(state.position);
            Component* under = FindHandler<IPointerClickHandler>(hit ? hit->gameObject() : nullptr);
            if (under == clickHandler_.Get()) dynamic_cast<IPointerClickHandler*>(under)->OnPointerClick(data_);
        }
        if (dragging_) {
            if (Component* drag = dragHandler_.Get()) {
                if (Component* end = FindHandler<IEndDragHandler>(drag->gameObject())) {
                    dynamic_cast<IEndDragHandler*>(end)->OnEndDrag(data_);
                }
            }
        }
        pressing_ = false;
        dragging_ = false;
        pressHandler_ = nullptr;
        clickHandler_ = nullptr;
        dragHandler_ = nullptr;
        data_.pressed = nullptr;
    }
}

}  // namespace Engine
