/*
 * Places the level's camera rig each physics step according to its state, at an offset that other
 * methods prepare. Two paths write that offset, shiftPos: UpdateCameraSettings from the settings
 * and UpdateCameraZoom from the rig's own base offset, and the later write holds. Awake stores the
 * instance and joins the event bus, Start applies the settings, and the level start event then
 * picks a viewpoint or refreshes the offset. The chase keeps its smoothed points between steps,
 * separate from the final position, so the offset and the height floor don't feed back into the
 * smoothing.
 */
#include "camera/GameCamera.h"

#include <algorithm>
#include <vector>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "engine/render/Camera.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "loggers/Debug.h"
#include "road/Car.h"
#include "road/PlayerCar.h"

ENGINE_REGISTER_COMPONENT(GameCamera);
ENGINE_REGISTER_METHOD(GameCamera, AnimateCheatZoom);

// A faster player's car pulls the rig's smoothed chase along faster.
[[maybe_unused]] static const bool kPulledByThePlayerCar = (PlayerCar::pullFlightCamera = [](float speedRatio) {
    // Scales the base factor, not the current one, so repeated calls don't compound: a ratio of
    // 1.5 on 0.02 gives 0.03 each time.
    if (GameCamera* rig = GameCamera::StoredInstance()) rig->flyFollowCoef = speedRatio * rig->nativeflyFollowCoef;
}, true);

namespace {

Car* PlayersCar() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Player() : nullptr;
}

// An authored node, else the car's anchor, else the car itself.
Engine::Transform* NodeOr(const Engine::Ref<Engine::GameObject>& authored,
                          const Engine::Ref<Engine::GameObject> Car::*anchor) {
    // An authored node wins even when there is no player car; only the fallbacks need one.
    if (authored) return &authored->transform();
    Car* car = PlayersCar();
    if (!car) return nullptr;
    const Engine::Ref<Engine::GameObject>& node = car->*anchor;
    return node ? &node->transform() : &car->transform();
}

}  // namespace

void GameCamera::Awake() {
    StoreInstance(this);
    if (!camera) camera = gameObject()->GetComponent<Engine::Camera>();
    Subscribe();
}

void GameCamera::Subscribe() {
    // Awake and Start both call this, and the flag prevents a second registration. Without a bus
    // it stays false, which lets the later call try again.
    if (subscribed_) return;
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!bus) return;
    bus->StartListening(Utilities::Constants::ON_GAME_FIELD_START,
                        Utilities::GameEventHandler::Bind<&GameCamera::OnGameFieldStart>(this));
    subscribed_ = true;
}

void GameCamera::Start() {
    // A bus created after the rig (later in the scene file) is joined here.
    Subscribe();
    ApplySettings();
    // Replaces whatever value was authored for flyFollowCoef; the base factor is the one to tune.
    flyFollowCoef = nativeflyFollowCoef;
}

void GameCamera::OnDestroy() {
    if (!subscribed_) return;
    // Looked up again rather than kept, as the bus may already be gone when the rig is destroyed.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StopListening(Utilities::Constants::ON_GAME_FIELD_START,
                           Utilities::GameEventHandler::Bind<&GameCamera::OnGameFieldStart>(this));
    }
}

void GameCamera::ApplySettings() { settings.initBy(this); }

void GameCamera::ApplySettings(const CameraSettings* newCameraSettings) {
    if (!newCameraSettings) {
        Core::Loggers::Debug::LogError("newCameraSettings == null");
        return;
    }
    // Copied, so later changes to the caller's object have no effect until it is applied again.
    settings = *newCameraSettings;
    settings.initBy(this);
}

void GameCamera::UpdateCameraSettings(const CameraSettings* bySettings) {
    if (bySettings) {
        settings = *bySettings;
        // Applying copies the delay and comes back here without settings.
        settings.initBy(this);
        return;
    }
    // The zooms add before they scale: an offset of (0, 7, -4) with 1 + 0.5 and a distance factor
    // of 2 becomes (0, 21, -12).
    const float zoom = zoomValueByPlayerCount + cheatZoom;
    shiftPos = settings.cameraShiftPos * zoom * settings.cameraDistCoef;
}

void GameCamera::UpdateCameraZoom() {
    const GameManager* manager = GameManager::Instance();
    // Without a manager the factor is neutral, so the zoom still works.
    const float distCoef = manager ? manager->cameraDistCoef : 1.0f;
    shiftPos = cameraShiftPos * (zoomValue + cheatZoom) * distCoef;
}

void GameCamera::UpdateCheatCameraZoom(float toZoom, float byDuration) {
    StartCoroutine(CheatZoomRoutine(toZoom, byDuration));
}

Engine::Coroutine GameCamera::CheatZoomRoutine(float toZoom, float byDuration) {
    const float start = Engine::Time::GameTime();
    const float from = cheatZoom;
    const float change = toZoom - from;
    // A duration of zero or less skips the loop, and with it the division, and goes straight to
    // the final value. Going from 0 to 0.5 over 2 s, the zoom is 0.125 after 0.5 s.
    while (Engine::Time::GameTime() < start + byDuration) {
        cheatZoom = from + change * (Engine::Time::GameTime() - start) / byDuration;
        UpdateCameraZoom();
        co_await Engine::NextFrame();
    }
    // The last pass of the loop falls short of the end time, so the exact value is written here.
    cheatZoom = toZoom;
    UpdateCameraZoom();
}

void GameCamera::OnPlayerUnitsCountChange(Utilities::GameEvent&) { UpdateCameraSettings(nullptr); }

void GameCamera::OnGameFieldStart(Utilities::GameEvent&) {
    const std::vector<Engine::GameObject*> viewpoints = GetWorld().FindGameObjectsWithTag(CAMERA_WAY_POINT_TAG);
    if (!viewpoints.empty()) {
        // FixedUpdate does nothing in LookAround, so the rig stays at the viewpoint until the
        // state changes. Of several tagged objects the first one found is used.
        state = CameraState::LookAround;
        const Engine::Transform& viewpoint = viewpoints.front()->transform();
        transform().SetPositionAndRotation(viewpoint.Position(), viewpoint.Rotation());
    } else {
        UpdateCameraSettings(nullptr);
    }
    GameManager* manager = GameManager::Instance();
    GameField* field = manager ? manager->CurrentGameField.Get() : nullptr;
    // The field gets the object that carries the rendering camera, which need not be the rig. This
    // comes last, after the rig's own placement or offset is set.
    if (field) field->InitCameraByGameFieldType(camera ? camera->gameObject() : gameObject());
}

Engine::Transform* GameCamera::ChaseTarget() const { return NodeOr(targetTransform, &Car::cameraTarget); }

Engine::Transform* GameCamera::LookTarget() const { return NodeOr(lookTargetTransform, &Car::cameraLookTarget); }

void GameCamera::FixedUpdate() {
    switch (state) {
        case CameraState::LookOnLeader: {
            Car* player = PlayersCar();
            if (!player) return;
            // Only the position is written, so the rig keeps its rotation in this mode.
            transform().SetPosition(player->transform().Position() + shiftPos);
            return;
        }
        case CameraState::FlyFolowTarget: {
            Car* car = PlayersCar();
            if (!car) return;
            if (Engine::Transform* target = ChaseTarget()) {
                // followed_ is not cleared again, so the jump to the target happens on the first
                // chase step only; coming back to this mode later glides on from the stored
                // nativePos.
                if (!followed_ && startAtTarget) nativePos = target->Position();
                followed_ = true;
                // With a factor of 0.02 and 10 m to go, this step is 0.2 m and leaves 9.8 m.
                diff = (target->Position() - nativePos) * flyFollowCoef;
                nativePos += diff;
            }
            Engine::Vector3 placed = nativePos + shiftPos;
            // With the car at height 3 and a floor of 4, the camera stays at 7 or higher. Only the
            // placed position is raised, so nativePos keeps following the target.
            if (minHeightAboveCar >= 0.0f) placed.y = std::max(placed.y, car->transform().Position().y + minHeightAboveCar);
            transform().SetPosition(placed);
            Engine::Transform* look = LookTarget();
            if (!lookAtCarOffRoad) {
                // Comes after SetPosition, because the direction is taken from the new place.
                if (look) transform().LookAt(look->Position());
                return;
            }
            // Any state not named here leaves the flag as it was, so the view stays on the car
            // through in-between states until Default returns.
            if (car->state == UnitState::FreeWinImpulseFly || car->state == UnitState::FreeImpulseFly) {
                carOffRoad_ = true;
            } else if (car->state == UnitState::Default) {
                carOffRoad_ = false;
            }
            const Engine::Vector3 wanted = carOffRoad_ || !look ? car->transform().Position() : look->Position();
            // The first look step takes the wanted point at once, as lookPos_ has no useful value
            // yet. Later steps close a share of the gap: 0.1 of 5 m is 0.5 m. When the flag
            // changes, only the wanted point jumps, not the view.
            lookPos_ = lookFollowed_ ? lookPos_ + (wanted - lookPos_) * lookFollowCoef : wanted;
            lookFollowed_ = true;
            transform().LookAt(lookPos_);
            return;
        }
        default: return;
    }
}

// shiftPos is not listed because it is derived: Start computes it again from the settings and zoom
// values.
void GameCamera::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("camera", camera);
    v("settings", settings);
    v("state", state);
    v("cameraShiftPos", cameraShiftPos);
    v("zoomValueByPlayerCount", zoomValueByPlayerCount);
    v("zoomValue", zoomValue);
    v("cheatZoom", cheatZoom);
    v("targetTransform", targetTransform);
    v("lookTargetTransform", lookTargetTransform);
    v("nativePos", nativePos);
    v("flyFollowCoef", flyFollowCoef);
    v("nativeflyFollowCoef", nativeflyFollowCoef);
    v("startAtTarget", startAtTarget);
    v("lookAtCarOffRoad", lookAtCarOffRoad);
    v("lookFollowCoef", lookFollowCoef);
    v("minHeightAboveCar", minHeightAboveCar);
    v("cheatZoomDuration", cheatZoomDuration);
}
