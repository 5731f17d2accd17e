#pragma once
// The pause window, the tutorial window and the first-start window are plain pop-up windows;
// their behaviour is authored (events, buttons).

#include "ui/PopUpWindow.h"

class PausePopUp : public PopUpWindow {};
