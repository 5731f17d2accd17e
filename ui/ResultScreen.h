#pragma once
// A simpler result panel filled by a direct call: the replay button and label of the outcome,
// the next button when the next level is open, the coin and target counts.

#include "engine/scene/Ref.h"
#include "engine/ui/Label.h"
#include "ui/ButtonUIElement.h"
#include "ui/PopUpWindow.h"

class ResultScreen : public PopUpWindow {
public:
    Engine::Ref<ButtonUIElement> replayFail;
    Engine::Ref<ButtonUIElement> replayWin;
    Engine::Ref<ButtonUIElement> next;
    Engine::Ref<Engine::Label> winLabel;
    Engine::Ref<Engine::Label> failLabel;
    Engine::Ref<Engine::Label> coinsCount;
    Engine::Ref<Engine::Label> targetItemsCount;

    /// Shows the outcome's elements, writes "×" + counts (absent elements are skipped) and opens.
    void Show(bool isWin, bool isOpenNextLevel, int CoinsCount, int TargetItemsCount);
    using PopUpWindow::Show;

    void Reflect(Engine::FieldVisitor& v) override;
};
