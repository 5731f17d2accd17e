#pragma once
// The win/lose panel: fills itself from the LevelResultDataContainer that comes as the first
// payload object of its opening event, then opens. A won run shows its coins (counted up),
// fruits, the next button when the next level is open and the bonus mark; a lost run leaves the
// coin and fruit texts as they are. The target count, the coin counter and the flight distance
// are written either way.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "ui/AnimatedDigitsLabel.h"
#include "ui/ButtonUIElement.h"
#include "ui/LevelResultDataContainer.h"
#include "ui/PopUpWindow.h"

class LevelResultPopUp : public PopUpWindow {
public:
    Engine::Color BlueColor{0.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color MagentaColor{1.0f, 0.0f, 1.0f, 1.0f};
    Engine::Color GreenColor{0.0f, 1.0f, 0.0f, 1.0f};
    /// Coins and fruits of a won run; their label text is written directly.
    Engine::Ref<AnimatedDigitsLabel> coinsCount;
    Engine::Ref<AnimatedDigitsLabel> fruitsCount;
    /// Counts the run's coins up from 0, on a win and on a loss (optional).
    Engine::Ref<AnimatedDigitsLabel> coinsCounter;
    /// Shows the HUD's flight label on one line when the panel opens (optional).
    Engine::Ref<Engine::Label> flightLabel;
    Engine::Ref<Engine::Label> targetItemsCount;
    Engine::Ref<ButtonUIElement> nextButton;
    Engine::Ref<Engine::GameObject> newBonusLevelOpenMark;

    /// The container the panel shows now (an empty one before the first result).
    const LevelResultDataContainer& Shown() const { return shown_; }

    /// Fills the panel from a container and opens it.
    void Show(const LevelResultDataContainer& container);
    /// Opens the panel for a run with `coins`, won when its opening event is "WinLevel" (authored
    /// callbacks: admin and preview scenes).
    void ShowWithCoins(int coins);
    using PopUpWindow::Show;
    void Show(Utilities::GameEvent& event) override;

    void Reflect(Engine::FieldVisitor& v) override;

private:
    LevelResultDataContainer shown_;
};
