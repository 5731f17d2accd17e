/*
 * Passes requests for tuning controls on to a set of functions installed through Fill, and drops
 * them while that set reports itself unavailable. Dropped requests are not queued, so callers must
 * ask again later.
 */
#include "kit/TuningControls.h"

#include <utility>

namespace QUILLMARK {

namespace {
TuningControls current;
}

// Replaces the whole set, so a function left empty in the new one switches that kind of control
// off.
void TuningControls::Fill(const TuningControls& controls) { current = controls; }

bool TuningControls::Available() { return current.available && current.available(); }

void TuningControls::CheckBox(const std::string& label, std::function<void(bool)> action, bool value,
                              bool tryLoadStored) {
    if (Available() && current.checkBox) current.checkBox(label, std::move(action), value, tryLoadStored);
}

void TuningControls::Slider(const std::string& label, std::function<void(float)> action, float value, float min,
                            float max, float step, const std::string& format, bool tryLoadStored) {
    if (Available() && current.slider) current.slider(label, std::move(action), value, min, max, step, format, tryLoadStored);
}

}  // namespace QUILLMARK
