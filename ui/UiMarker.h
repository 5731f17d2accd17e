#pragma once
// A marker on a UI bar placed by code through its transform's local x (the game manager's police
// marker): every frame the element's anchored x takes that value, in canvas units.

#include "engine/scene/Component.h"

class UiMarker : public Engine::Component {
public:
    void LateUpdate() override;
};
