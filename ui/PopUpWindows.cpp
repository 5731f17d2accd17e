// The pop-up windows without behaviour of their own, and the mini map.
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "ui/MainMenuPopUp.h"
#include "ui/MiniMap.h"
#include "ui/PausePopUp.h"

// Registers three window components and four of their methods with the engine, lists the main
// menu's fields for reflection, and ties the mini map's teleport handler to the event bus. MiniMap
// subscribes in Awake and unsubscribes in OnDestroy, with listening_ carrying the outcome from one
// to the other.
ENGINE_REGISTER_COMPONENT(PausePopUp);
ENGINE_REGISTER_METHOD(PausePopUp, Hide);
ENGINE_REGISTER_COMPONENT(MainMenuPopUp);
ENGINE_REGISTER_METHOD(MainMenuPopUp, OnLeftArrowClick);
ENGINE_REGISTER_METHOD(MainMenuPopUp, OnRightArrowClick);
ENGINE_REGISTER_METHOD(MainMenuPopUp, OnPlayClick);
ENGINE_REGISTER_COMPONENT(MiniMap);

void MainMenuPopUp::Reflect(Engine::FieldVisitor& v) {
    PopUpWindow::Reflect(v);
    v("totalCoins", totalCoins);
    v("totalFruits", totalFruits);
    v("categorySwiper", categorySwiper);
    v("settingsMenu", settingsMenu);
    v("leftArrow", leftArrow);
    v("rightArrow", rightArrow);
    v("upArrow", upArrow);
    v("downArrow", downArrow);
}

void MiniMap::Awake() {
    PopUpWindow::Awake();
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(MINI_MAP_TELEPORT, Utilities::GameEventHandler::Bind<&MiniMap::OnTeleport>(this));
        // Set only when a bus was there, so OnDestroy does not try to remove a subscription that
        // was never made.
        listening_ = true;
    }
}

void MiniMap::OnDestroy() {
    if (listening_) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            // Bind is given the same method and object as in Awake, so the two calls must be
            // changed together.
            bus->StopListening(MINI_MAP_TELEPORT, Utilities::GameEventHandler::Bind<&MiniMap::OnTeleport>(this));
        }
        listening_ = false;
    }
    PopUpWindow::OnDestroy();
}
