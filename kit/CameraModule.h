#pragma once
// What the kit's game manager needs of the camera module on the main camera: the module's move
// controller when that follows a route of fly points, and placing the camera at the route's
// start. The camera folder's CameraManager is such a module; the kit knows it only through this.

#include "kit/BaseModule.h"

class BaseMoveController;

namespace QUILLMARK::BaseControllers {

class CameraModule : public BaseModule {
public:
    /// The move controller when it follows a route of fly points; nullptr otherwise.
    virtual BaseMoveController* RouteController() const = 0;
    /// Puts the camera at the first fly point of that route; nothing without one.
    virtual void PlaceAtRouteStart() = 0;
};

}  // namespace QUILLMARK::BaseControllers
