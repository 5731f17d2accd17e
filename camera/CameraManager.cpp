/*
 * Passes fly requests on to whichever move controller is set, and turns the camera toward its
 * target during physics steps. Route calls work by casting the controller to IPointerMovelable, so
 * a controller without that interface, or an empty reference, makes them do nothing. Start records
 * the pose that FixedUpdate later compares against.
 */
#include "camera/CameraManager.h"

#include "camera/FlyPoint.h"
#include "camera/IPointerMovelable.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(CameraManager);

// Passing null clears the controller and skips initialisation.
void CameraManager::SetController(BaseMoveController* newController) {
    controller = newController;
    if (newController) newController->InitController();
}

void CameraManager::SetRotate(const Engine::Vector3& degrees) {
    rotate = degrees;
    transform().SetEulerAngles(degrees);
}

void CameraManager::FlyTo(FlyPoint* point) {
    if (auto* route = dynamic_cast<IPointerMovelable*>(controller.Get())) route->FlyTo(point);
}

void CameraManager::FlyOnStart() {
    if (auto* route = dynamic_cast<IPointerMovelable*>(controller.Get())) route->FlyOnStart();
}

void CameraManager::FlyToNextPoint() {
    if (auto* route = dynamic_cast<IPointerMovelable*>(controller.Get())) route->MoveToNextPoint();
}

BaseMoveController* CameraManager::RouteController() const {
    BaseMoveController* current = controller.Get();
    // The cast only tests for a route; the caller still gets the base pointer.
    return dynamic_cast<IPointerMovelable*>(current) ? current : nullptr;
}

void CameraManager::PlaceAtRouteStart() {
    const auto* route = dynamic_cast<const IPointerMovelable*>(controller.Get());
    if (!route) return;
    const auto& points = route->Points();
    if (!points.empty() && points.front()) points.front()->SetIn(transform());
}

// Reapplies the stored angles, so a turn made by LookAt is overwritten here.
void CameraManager::MoveRotateTo(const Engine::Vector3& point) {
    transform().SetPosition(point);
    transform().SetEulerAngles(rotate);
}

void CameraManager::MoveRotateTo(const Engine::Vector3& point, const Engine::Vector3& degrees) {
    // Stored first, because the overload called next reads the angles from this field.
    rotate = degrees;
    MoveRotateTo(point);
}

void CameraManager::Start() {
    // The pose is taken before InitController, so a move made during initialisation already counts
    // as movement.
    startPosition_ = transform().Position();
    startRotation_ = transform().Rotation();
    if (BaseMoveController* c = controller.Get()) c->InitController();
}

void CameraManager::Update() {
    // Keys are read once per frame; a physics step may run several times or not at all in one.
    if (target && Engine::Input::GetKeyDown(Engine::KeyCode::RightArrow)) FlyToNextPoint();
}

void CameraManager::FixedUpdate() {
    Engine::GameObject* looked = target.Get();
    if (!looked) return;
    // Once set, the flag stays set, even if the camera returns to its starting pose.
    if (!moved_) {
        const Engine::Transform& t = transform();
        moved_ = t.Position() != startPosition_ || t.Rotation() != startRotation_;
    }
    if (LookOnTarget && moved_) transform().LookAt(looked->transform().Position());
}

void CameraManager::Reflect(Engine::FieldVisitor& v) {
    BaseModule::Reflect(v);
    v("target", target);
    v("LookOnTarget", LookOnTarget);
    v("controller", controller);
    v("rotate", rotate);
}
