#pragma once
// The kit's camera module on the rendering camera: hands fly requests to its move controller,
// turns to look at its target once the camera has moved, and flies to the next point when the
// Right arrow key goes down.

#include "kit/BaseMoveController.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "kit/CameraModule.h"

class FlyPoint;

class CameraManager : public QUILLMARK::BaseControllers::CameraModule {
public:
    /// What the camera looks at; none = no looking and no key.
    Engine::Ref<Engine::GameObject> target;
    bool LookOnTarget = true;
    /// The move controller; set it through SetController to have it initialised.
    Engine::Ref<BaseMoveController> controller;
    /// Euler angles in degrees; SetRotate also turns the object.
    Engine::Vector3 rotate{0.0f};

    BaseMoveController* Controller() const { return controller.Get(); }
    /// Takes `newController` and initialises it.
    void SetController(BaseMoveController* newController);
    const Engine::Vector3& Rotate() const { return rotate; }
    void SetRotate(const Engine::Vector3& degrees);

    /// Fly requests, forwarded to a controller that follows a route; nothing without one.
    void FlyTo(FlyPoint* point);
    void FlyOnStart();
    void FlyToNextPoint();
    /// Moves the object to `point`, keeping `rotate`.
    void MoveRotateTo(const Engine::Vector3& point);
    /// Moves the object to `point` and turns it to `degrees` (also stored in `rotate`).
    void MoveRotateTo(const Engine::Vector3& point, const Engine::Vector3& degrees);

    /// The controller when it follows a route of fly points (an IPointerMovelable); nullptr otherwise.
    BaseMoveController* RouteController() const override;
    /// Puts this object at the route's first fly point (FlyPoint::SetIn); nothing without one.
    void PlaceAtRouteStart() override;

    /// The camera object has moved since it started (it then looks at its target).
    bool HasMoved() const { return moved_; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 startPosition_{0.0f};
    Engine::Quaternion startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool moved_ = false;
};
