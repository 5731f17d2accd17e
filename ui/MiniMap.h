#pragma once
// The mini-map window: a pop-up that also closes itself on "MiniMapTeleport".

#include "events/GameEvent.h"
#include "ui/PopUpWindow.h"

class MiniMap : public PopUpWindow {
public:
    static constexpr const char* MINI_MAP_TELEPORT = "MiniMapTeleport";

    void Awake() override;
    void OnDestroy() override;

private:
    void OnTeleport(Utilities::GameEvent&) { Hide(); }
    bool listening_ = false;
};
