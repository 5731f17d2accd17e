#pragma once
// An invisible UI element, usually stretched over the whole canvas below the controls, that
// catches the taps no other control takes and announces them on the bus as
// "OnPointerClickIntoWorld" with the pointer event (a PointerEventData record) as the only payload.

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

class TouchableUI : public Engine::Graphic, public Engine::IPointerClickHandler {
public:
    /// Bus event raised on a tap.
    static constexpr const char* ON_POINTER_CLICK_INTO_WORLD = "OnPointerClickIntoWorld";

    /// Draws nothing; the rectangle still catches touches.
    void Populate(Engine::UiDrawList& list, const Engine::UiRect& rect, const Engine::UiMapping& mapping,
                  float alpha) override;
    void OnPointerClick(const Engine::PointerEventData& data) override;
};
