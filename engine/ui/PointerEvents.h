#pragma once
// Pointer callbacks of UI controls. A component implements the interfaces it needs next to
// Component; the UI event system calls it on the top-most element under the pointer that
// catches touches, or on the nearest parent of it that implements the interface.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    /// Pointer position in game-viewport pixels (origin bottom-left).
    Vector2 position{0.0f};
    /// Where the press began.
    Vector2 pressPosition{0.0f};
    /// Movement since the previous event, in pixels.
    Vector2 delta{0.0f};
    /// The element under the pointer when the press began.
    Ref<GameObject> pressed;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Press and release on the same control, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace Engine
