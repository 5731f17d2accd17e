/*
 * Fills a result window from four values and then opens it. The outcome decides which elements are
 * active, the counts are written, and only then does PopUpWindow::Show run, so the content is in
 * place first.
 */
#include "ui/ResultScreen.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(ResultScreen);

namespace {
template <class T>
void SetActive(const Engine::Ref<T>& element, bool active) {
    // Switches the element's whole scene object, not just the component.
    if (T* present = element.Get()) present->gameObject()->SetActive(active);
}
}  // namespace

void ResultScreen::Show(bool isWin, bool isOpenNextLevel, int CoinsCount, int TargetItemsCount) {
    SetActive(replayFail, !isWin);
    SetActive(failLabel, !isWin);
    SetActive(replayWin, isWin);
    SetActive(winLabel, isWin);
    // Independent of the outcome: Show(false, true, 5, 2) activates replayFail, failLabel and next
    // together.
    SetActive(next, isOpenNextLevel);
    if (Engine::Label* coins = coinsCount.Get()) coins->SetText("\u00D7" + std::to_string(CoinsCount));
    if (Engine::Label* target = targetItemsCount.Get()) target->SetText("\u00D7" + std::to_string(TargetItemsCount));
    PopUpWindow::Show();
}

void ResultScreen::Reflect(Engine::FieldVisitor& v) {
    PopUpWindow::Reflect(v);
    v("replayFail", replayFail);
    v("replayWin", replayWin);
    v("next", next);
    v("winLabel", winLabel);
    v("failLabel", failLabel);
    v("coinsCount", coinsCount);
    v("targetItemsCount", targetItemsCount);
}
