/*
 * Fills a result window from a LevelResultDataContainer and opens it. A bus event reaches the Show
 * that takes a GameEvent, which copies the record out of it, while ShowWithCoins builds a record
 * from a bare number; both end in the Show that takes a container. That one writes the labels,
 * opens the window and then starts the coin count. The Won and Lost factories of the record are
 * defined here too.
 */
#include "ui/LevelResultPopUp.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "events/Constants.h"
#include "ui/UiManager.h"
#include "utils/Utils.h"

ENGINE_REGISTER_COMPONENT(LevelResultPopUp);
ENGINE_REGISTER_METHOD(LevelResultPopUp, ShowWithCoins);

// perfectGameCoins stays 0, so the window shows these coins as a single number without a bonus
// part.
LevelResultDataContainer LevelResultDataContainer::Won(int32_t coins) {
    LevelResultDataContainer container;
    container.collectedCoins = coins;
    container.isWin = true;
    container.isOpenNextLevel = true;
    container.popUpShowEventName = Utilities::Constants::WIN_LEVEL;
    return container;
}

// isWin and isOpenNextLevel keep their default of false, so Show skips the widgets meant for a
// win.
LevelResultDataContainer LevelResultDataContainer::Lost(int32_t coins) {
    LevelResultDataContainer container;
    container.collectedCoins = coins;
    container.popUpShowEventName = Utilities::Constants::LOSE_LEVEL;
    return container;
}

void LevelResultPopUp::Show(Utilities::GameEvent& event) {
    const LevelResultDataContainer* carried =
        event.Objects.empty() ? nullptr : event.Objects[0].Value<LevelResultDataContainer>();
    // A copy, so the flags forced below do not change the raiser's record. Without a record the
    // window still opens, with zeros.
    LevelResultDataContainer container = carried ? *carried : LevelResultDataContainer{};
    // "WinLevel" means the run was won, whatever the raiser filled in: its coins are shown.
    if (event.EventName == Utilities::Constants::WIN_LEVEL) {
        container.isWin = true;
        container.isOpenNextLevel = true;
    }
    Show(container);
}

void LevelResultPopUp::ShowWithCoins(int coins) {
    // The window's own activation event decides the outcome: "WinLevel" builds a won run, and any
    // other name a lost one.
    Show(activateEventName == Utilities::Constants::WIN_LEVEL ? LevelResultDataContainer::Won(coins)
                                                               : LevelResultDataContainer::Lost(coins));
}

void LevelResultPopUp::Show(const LevelResultDataContainer& container) {
    shown_ = container;
    // On a loss these widgets are not touched and keep the state they had.
    if (container.isWin) {
        std::string coins = std::to_string(container.collectedCoins) + "<sprite name=\"money\"> ";
        if (container.perfectGameCoins > 0) {
            // collectedCoins already includes the bonus, so it is subtracted for the first part:
            // 120 collected with 20 for a perfect game reads 100 and +20.
            coins = VarnelUtilities::Utils::PaintString(BlueColor, std::to_string(container.collectedCoins - container.perfectGameCoins)) +
                    VarnelUtilities::Utils::PaintString(MagentaColor, "+" + std::to_string(container.perfectGameCoins)) +
                    " <sprite name=\"money\"> ";
        }
        if (AnimatedDigitsLabel* digits = coinsCount.Get()) {
            // The text goes straight to the underlying label, since it holds sprite tags and
            // colours and not just a number.
            if (Engine::Label* text = digits->Label()) text->SetText(coins);
        }
        if (AnimatedDigitsLabel* digits = fruitsCount.Get()) {
            if (Engine::Label* text = digits->Label()) {
                text->SetText(std::to_string(container.collectedFruits) + " <sprite name=\"strawberry\">");
            }
        }
        if (ButtonUIElement* next = nextButton.Get()) next->gameObject()->SetActive(container.isOpenNextLevel);
        if (Engine::GameObject* mark = newBonusLevelOpenMark.Get()) mark->SetActive(container.newBonusLevelOpen);
    }
    if (Engine::Label* target = targetItemsCount.Get()) target->SetText(std::to_string(container.targetItemsCount));
    if (Engine::Label* flight = flightLabel.Get()) {
        const UiManager* hud = UiManager::Existing();
        // Without a UiManager or its flyDist label the text is empty, which clears what an earlier
        // show left.
        std::string text = hud && hud->flyDist ? hud->flyDist->Text() : std::string();
        for (char& c : text) {
            // Puts text of several lines on one line: "Distance\n120" becomes "Distance 120".
            if (c == '\n') c = ' ';
        }
        flight->SetText(text);
    }
    // The labels are filled before this call, so the window does not open with the previous run's
    // values.
    PopUpWindow::Show();
    // Counted once the window is active, so the count runs instead of jumping.
    if (AnimatedDigitsLabel* counted = coinsCounter.Get()) {
        // Starting from 0 makes a repeated show count up from the beginning, not from the last
        // total. This lies outside the win branch, so a lost run counts its coins as well.
        counted->SetValueImmediately(0);
        counted->SetValue(container.collectedCoins, -1.0f);
    }
}

void LevelResultPopUp::Reflect(Engine::FieldVisitor& v) {
    PopUpWindow::Reflect(v);
    v("BlueColor", BlueColor);
    v("MagentaColor", MagentaColor);
    v("GreenColor", GreenColor);
    v("coinsCount", coinsCount);
    v("fruitsCount", fruitsCount);
    v("coinsCounter", coinsCounter);
    v("flightLabel", flightLabel);
    v("targetItemsCount", targetItemsCount);
    v("nextButton", nextButton);
    v("newBonusLevelOpenMark", newBonusLevelOpenMark);
}
