#pragma once
// The main-menu window: authored references to the total labels, the category swiper, the
// settings mini menu and four arrow buttons. Its arrow and play handlers do nothing.

#include "engine/scene/Ref.h"
#include "engine/ui/Label.h"
#include "ui/ButtonUIElement.h"
#include "ui/MiniSettingsMenu.h"
#include "ui/PopUpWindow.h"
#include "ui/Swiper.h"

class MainMenuPopUp : public PopUpWindow {
public:
    Engine::Ref<Engine::Label> totalCoins;
    Engine::Ref<Engine::Label> totalFruits;
    Engine::Ref<Swiper> categorySwiper;
    Engine::Ref<MiniSettingsMenu> settingsMenu;
    Engine::Ref<ButtonUIElement> leftArrow, rightArrow, upArrow, downArrow;

    void OnLeftArrowClick() {}
    void OnRightArrowClick() {}
    void OnPlayClick() {}

    void Reflect(Engine::FieldVisitor& v) override;
};
