#pragma once
// Labelled tuning controls that kit parts offer on the hidden admin panel (the runner's speeds).
// The admin panel sits above the kit and fills in the operations when it is linked; while
// nothing is filled in, or no panel is in the scene, nothing is offered.

#include <functional>
#include <string>

namespace QUILLMARK {

struct TuningControls {
    /// A live panel is in the scene and takes controls.
    bool (*available)() = nullptr;
    /// A check box captioned `label`: its value (the stored one when tryLoadStored) reaches
    /// `action` at once and on every change.
    void (*checkBox)(const std::string& label, std::function<void(bool)> action, bool value, bool tryLoadStored) =
        nullptr;
    /// A slider from min to max in steps of `step` (0: any value), rounded to the decimals of
    /// `format` ("F01" one decimal); its value reaches `action` like a check box's.
    void (*slider)(const std::string& label, std::function<void(float)> action, float value, float min, float max,
                   float step, const std::string& format, bool tryLoadStored) = nullptr;

    /// Replaces the operations (the admin panel does, when it is linked).
    static void Fill(const TuningControls& controls);
    /// A panel takes controls now; false while nothing is filled in.
    static bool Available();
    /// Adds a control to the live panel; nothing without one.
    static void CheckBox(const std::string& label, std::function<void(bool)> action, bool value, bool tryLoadStored);
    static void Slider(const std::string& label, std::function<void(float)> action, float value, float min, float max,
                       float step, const std::string& format, bool tryLoadStored);
};

}  // namespace QUILLMARK
