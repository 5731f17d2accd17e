#pragma once
// A flat drag-to-pan camera: dragging the pointer moves the camera's local coordinates
// xAxisIndex / yAxisIndex against the finger, scaled by worldPosToCameraCoef / cameraSize; after
// the release it glides on, its last step decaying by inertiaCoef every frame. Both coordinates
// always stay inside `borders`.

#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Ref.h"
#include "engine/render/Camera.h"

class DraggableCamera : public Engine::Component {
public:
    /// Authored allowed range: x..x+width for the horizontal axis, y..y+height for the vertical.
    struct Borders {
        float x = -10.0f, y = -10.0f, width = 20.0f, height = 20.0f;
        Engine::Rect ToRect() const { return {x, y, width, height}; }
        void Reflect(Engine::FieldVisitor& v);
    };

    Engine::Ref<Engine::Camera> camera;
    bool horizontal = true;
    bool vertical = true;
    Borders borders;
    int xAxisIndex = 0;
    int yAxisIndex = 1;
    float inertiaCoef = 0.9f;
    float worldPosToCameraCoef = 10.0f;
    /// Size of the view the drag is scaled by (the engine's cameras are perspective: the half
    /// height of the ground seen, in metres).
    float cameraSize = 5.0f;
    float worldPosToCameraCoefWithSize = 2.0f;
    Engine::Vector2 currentInertia{0.0f}, startDragPos{0.0f}, startCameraPos{0.0f}, diff{0.0f}, prevDiff{0.0f},
        prevPos{0.0f}, pressPos{0.0f};
    Engine::Vector3 camPos{0.0f};
    bool inert = false;
    float d = 0.0f;

    /// Puts the dragged coordinates at `position` (an axis that can't be dragged keeps the
    /// camera's), inside the borders.
    void DragToPoint(const Engine::Vector3& position);
    /// Still gliding after a release.
    bool IsGliding() const { return inert && glm::dot(prevDiff, prevDiff) > 0.0f; }

    void Awake() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    float ClampAxis(int i, float value) const;
};
