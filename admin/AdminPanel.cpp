/*
 * Turns labelled requests for sliders, check boxes and buttons into template copies whose widget
 * listeners carry input to an action or an event. Awake has to publish the panel first, because
 * the static builders, which Init uses too, work through the shared instance pointer. A start
 * value takes the same path through the listener as a later change, but with storing suppressed.
 * Slider and check-box builders also leave a restore callback, which ClearSaves runs after erasing
 * the store. ShowHide switches the visibility, and Update refreshes the frame-rate and unit labels
 * while the panel is shown.
 */
#include "admin/AdminPanel.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "data/BoosterType.h"
#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"
#include "events/EventManager.h"
#include "kit/TuningControls.h"
#include "loggers/Debug.h"
#include "road/RoadGameField.h"
#include "ui/Timer.h"
#include "ui/UiManager.h"

using Core::Loggers::Debug;

ENGINE_REGISTER_COMPONENT(AdminPanel);
ENGINE_REGISTER_METHOD(AdminPanel, ShowHide);

Engine::Ref<AdminPanel> AdminPanel::instance_;
bool AdminPanel::allowByCommandLine = false;

// Kit parts (below the panel) offer their tuning controls through TuningControls.
[[maybe_unused]] static const bool kTuningControlsFilled = (QUILLMARK::TuningControls::Fill({
    [] { return AdminPanel::Instance() != nullptr; },
    [](const std::string& label, std::function<void(bool)> action, bool value, bool tryLoadStored) {
        // The lambdas look the panel up when they are called, since Fill runs during static
        // initialisation, when instance_ holds no panel yet. The comma expression exists only to
        // get that call made.
        AdminPanel::SetCheckBox(label, std::move(action), value, tryLoadStored);
    },
    [](const std::string& label, std::function<void(float)> action, float value, float min, float max, float step,
       const std::string& format, bool tryLoadStored) {
        AdminPanel::SetSlider(label, std::move(action), value, min, max, step, format, tryLoadStored);
    },
}), true);

namespace {

Engine::RenderSystem* Renderer() {
    // Looked up on each use, so a handler that runs after a change of world reaches the current
    // renderer or gets null.
    Engine::World* world = Engine::World::Current();
    return world ? world->GetSystem<Engine::RenderSystem>() : nullptr;
}

void Raise(const std::string& name, Utilities::GameEventObjects objects = {}) {
    // Without an event manager the event is dropped silently.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent(name, std::move(objects));
}

// Decimals a fixed-point format asks for: "F01" one, "F00" and "F" none, "F2" two.
int DecimalsOf(const std::string& format) {
    if (format.size() < 2 || (format[0] != 'F' && format[0] != 'f')) return 0;
    int decimals = 0;
    // At most three digits are read, so the result can't exceed 999. "F01" gives 0, then 0 * 10 +
    // 1 = 1. A non-digit among them, as in "F2x", gives 0.
    for (size_t i = 1; i < format.size() && i < 4; ++i) {
        if (format[i] < '0' || format[i] > '9') return 0;
        decimals = decimals * 10 + (format[i] - '0');
    }
    return decimals;
}

// A stored float for `key`, `fallback` when absent; a value of another type is reported and ignored.
float StoredFloat(const std::string& key, float fallback) {
    if (!Engine::PlayerPrefs::HasKey(key)) return fallback;
    // NaN marks a value that could not be read as a float. The fallback would not do as a marker,
    // because a stored value may equal it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float value = Engine::PlayerPrefs::GetFloat(key, nan);
    if (std::isnan(value)) {
        Debug::LogError("AdminPanel [SetSlider] the stored value of \"" + key +
                        "\" is not a number; using the default " + std::to_string(fallback));
        return fallback;
    }
    return value;
}

int StoredInt(const std::string& key, int fallback) {
    if (!Engine::PlayerPrefs::HasKey(key)) return fallback;
    // Integers have no NaN, so the lowest int32 is the marker; a stored value equal to it is
    // treated as unreadable too.
    constexpr int32_t missing = std::numeric_limits<int32_t>::min();
    const int32_t value = Engine::PlayerPrefs::GetInt(key, missing);
    if (value == missing) {
        Debug::LogError("AdminPanel the stored value of \"" + key + "\" is not a whole number; using the default " +
                        std::to_string(fallback));
        return fallback;
    }
    return value;
}

// Reports a stored value outside a control's range; the widget clamps it.
float ReportOutOfRange(const std::string& key, float value, float min, float max) {
    // With tryLoadStored the slider builders pass the fallback through here too, so the start
    // value is in range whether or not one was stored. A "Frame rate" of 300 against 10..200 comes
    // back as 200.
    if (value >= min && value <= max) return value;
    const float clamped = value < min ? min : max;
    Debug::LogWarning("AdminPanel the stored value " + std::to_string(value) + " of \"" + key + "\" is outside " +
                      std::to_string(min) + ".." + std::to_string(max) + "; using " + std::to_string(clamped));
    return clamped;
}

}  // namespace

// --- Static helpers ---------------------------------------------------------------------------

AdminPanel* AdminPanel::Live(const char* operation) {
    AdminPanel* panel = instance_.Get();
    if (!panel) Debug::LogError(std::string("AdminPanel [") + operation + "] no admin panel in this scene");
    return panel;
}

float AdminPanel::RoundBy(float val, const std::string& format) {
    // The number of decimals comes from the length of the format, not from its digits, and so
    // differs from what FormatFixed shows. With "F01", 0.12345 becomes 0.123 for the action and
    // the store, while the caption reads 0.1.
    int decimals = static_cast<int>(format.size());
    if (format == "F01" || format == "F00") decimals = 3;
    if (decimals < 1) decimals = 1;
    if (decimals > 7) decimals = 7;
    // The scaling is done in double, because a float multiplied by up to 10^7 would lose the very
    // digits being rounded.
    const double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::nearbyint(static_cast<double>(val) * scale) / scale);
}

// Adds no colour, only joins the parts: "RoadDist", "500" and "m" give "RoadDist: 500m".
std::string AdminPanel::ColoredLV(const std::string& lavel, const std::string& val, const std::string& sufix) {
    return lavel + ": " + val + sufix;
}

std::string AdminPanel::FormatFixed(float value, const std::string& format) {
    char text[64];
    // snprintf cuts the text at 63 characters, so a large decimal count can't overrun the buffer.
    std::snprintf(text, sizeof text, "%.*f", DecimalsOf(format), static_cast<double>(value));
    return text;
}

// Copies the template under the panel, names and activates the copy, finds component T and lets it
// look up its parts. The callers read the slider, toggle, button or label as soon as this returns,
// so FindParts has to run here and can't wait for a later lifecycle call.
template <class T>
T* AdminPanel::CopyControl(const Engine::Ref<Engine::GameObject>& templ, const std::string& name, const char* kind) {
    if (!templ) {
        Debug::LogError(std::string("AdminPanel the ") + kind + " template is not set; control \"" + name +
                        "\" skipped (author it on the panel)");
        return nullptr;
    }
    Engine::World* world = &gameObject()->GetWorld();
    Engine::GameObject* copy = world->Instantiate(*templ, &transform());
    if (!copy) return nullptr;
    copy->SetName(name);
    // The copy is active even when its template is kept inactive.
    copy->SetActive(true);
    T* control = copy->GetComponent<T>();
    if (!control) {
        Debug::LogError(std::string("AdminPanel the ") + kind + " template has no " + kind + " component; control \"" +
                        name + "\" skipped");
        // The copy is already a child of the panel, so it is destroyed here and not left behind as
        // a dead control.
        world->Destroy(copy);
        return nullptr;
    }
    control->FindParts();
    return control;
}

AdminSimpleLabel* AdminPanel::Print(const std::string& nameLabel, const std::string& text) {
    AdminPanel* panel = Live("Print");
    if (!panel) return nullptr;
    // A label printed before under this name gets the new text instead of a second copy. An entry
    // whose Ref is null counts as missing, and the new copy takes its place in the map.
    auto found = panel->simpleLabels.find(nameLabel);
    AdminSimpleLabel* label = found != panel->simpleLabels.end() ? found->second.Get() : nullptr;
    if (!label) {
        label = panel->CopyControl<AdminSimpleLabel>(panel->labelTemplate, nameLabel, "label");
        if (!label) return nullptr;
        panel->simpleLabels[nameLabel] = label;
    }
    label->SetText(text);
    return label;
}

AdminSimpleLabel* AdminPanel::Print(const std::string& nameLabel, const std::string& text, const Engine::Color& color) {
    AdminSimpleLabel* label = Print(nameLabel, text);
    // A control without a Label widget is still returned, just without the colour.
    if (label && label->label) label->label->color = color;
    return label;
}

AdminSlider* AdminPanel::CreateEmptyAdminSlider(const std::string& label) {
    AdminPanel* panel = Live("CreateEmptyAdminSlider");
    if (!panel) return nullptr;
    AdminSlider* slider = panel->CopyControl<AdminSlider>(panel->sliderTemplate, label, "slider");
    // The AdminSlider component can be present while its Slider widget is not. SetSlider and
    // SetIntSlider use the widget without testing it, so such a control must not be returned.
    if (slider && !slider->slider) {
        Debug::LogError("AdminPanel the slider template has no Slider widget; control \"" + label + "\" skipped");
        slider->gameObject()->GetWorld().Destroy(slider->gameObject());
        return nullptr;
    }
    if (slider) slider->SetText(label);
    return slider;
}

// The listener has to be attached before the start value is set, because the notification from
// SetValue is what carries that value to the action. The step is ignored; the rounding by format
// decides how fine the values are.
AdminSlider* AdminPanel::SetSlider(const std::string& label, std::function<void(float)> action, float defaultValue,
                                   float min, float max, float /*step*/, const std::string& format, bool tryLoadStored,
                                   const std::string& sufixString) {
    AdminSlider* control = CreateEmptyAdminSlider(label);
    if (!control) return nullptr;
    AdminPanel* panel = instance_.Get();
    // Kept before a stored value can replace it: ClearSaves has to return to the authored number,
    // not to the one loaded at start.
    const float authoredDefault = defaultValue;
    // tryLoadStored governs only this read. Later changes are stored under the label either way,
    // so two controls with the same label share one key.
    if (tryLoadStored) defaultValue = ReportOutOfRange(label, StoredFloat(label, defaultValue), min, max);

    Engine::Ref<AdminSlider> self(control);
    Engine::Ref<AdminPanel> owner(panel);
    // The listener holds Refs instead of raw pointers and tests them on each call. Without the
    // control it does nothing; without the panel the value is still applied and stored.
    control->slider->onValueChanged.AddListener([self, owner, label, action, format, sufixString](float value) {
        AdminSlider* slider = self.Get();
        if (!slider || !slider->slider) return;
        value = RoundBy(value, format);
        // SetValue notifies, so this re-enters the listener with the rounded value. The comparison
        // ends the recursion: rounding 0.123 again gives 0.123, and nothing more is written back.
        if (slider->slider->Value() != value) slider->slider->SetValue(value);
        slider->SetText(ColoredLV(label, FormatFixed(value, format), sufixString));
        if (action) action(value);
        const AdminPanel* panel = owner.Get();
        if (!panel || !panel->suppressStore_) Engine::PlayerPrefs::SetFloat(label, value);
    });
    {
        // The start value reaches the game but is not stored: only a person's change is, so a
        // later change of an authored default is not shadowed by a copy of the old one.
        const SuppressStore quiet(panel);
        // The range goes in first, so the start value is measured against this control's limits
        // and not against the template's.
        control->slider->SetMinValue(min);
        control->slider->SetMaxValue(max);
        control->slider->SetValue(defaultValue);
    }
    // Written here as well, so the caption does not depend on SetValue having raised a
    // notification.
    control->SetText(label + ": " + FormatFixed(defaultValue, format) + sufixString);
    // The callback itself does not suppress storing; ClearSaves does that around the whole run.
    panel->restoreDefaults_.push_back([self, authoredDefault] {
        if (AdminSlider* slider = self.Get()) slider->slider->SetValue(authoredDefault);
    });
    return control;
}

AdminSlider* AdminPanel::SetIntSlider(const std::string& label, std::function<void(int)> action, int defaultValue,
                                      float min, float max, const std::vector<std::string>& names, bool tryLoadStored) {
    AdminSlider* control = CreateEmptyAdminSlider(label);
    if (!control) return nullptr;
    AdminPanel* panel = instance_.Get();
    const int authoredDefault = defaultValue;
    if (tryLoadStored) {
        // The upper end is exclusive: with max 3 the range is 0..2, and a stored 7 becomes 2.
        defaultValue = static_cast<int>(
            ReportOutOfRange(label, static_cast<float>(StoredInt(label, defaultValue)), min, max - 1.0f));
    }

    Engine::Ref<AdminSlider> self(control);
    // Rounds the widget's value, puts it back and shows it; the shown whole number.
    auto show = [self, label, names]() -> int {
        // The Ref is not tested here. The listener checks it before calling, and the direct call
        // further down comes right after the control was made.
        AdminSlider* slider = self.Get();
        // In the default rounding mode halves go to the even neighbour: 1.5 and 2.5 both give 2.
        const int value = static_cast<int>(std::nearbyint(slider->slider->Value()));
        // Writing back without a notification keeps the listener from re-entering itself, so one
        // change runs the action once.
        slider->slider->SetValueWithoutNotify(static_cast<float>(value));
        // A value without a name, negative or past the end of the list, is shown as a plain
        // number.
        const bool named = value >= 0 && static_cast<size_t>(value) < names.size();
        slider->SetText(label + ": " + (named ? names[static_cast<size_t>(value)] : std::to_string(value)));
        return value;
    };
    Engine::Ref<AdminPanel> owner(panel);
    control->slider->onValueChanged.AddListener([self, owner, label, action, show](float) {
        if (!self) return;
        // The listener ignores its argument and takes the rounded number from show, so the
        // caption, the action and the store agree on one value.
        const int value = show();
        if (action) action(value);
        const AdminPanel* panel = owner.Get();
        if (!panel || !panel->suppressStore_) Engine::PlayerPrefs::SetInt(label, value);
    });
    {
        const SuppressStore quiet(panel);
        control->slider->SetMinValue(min);
        control->slider->SetMaxValue(max - 1.0f);
        control->slider->SetValue(static_cast<float>(defaultValue));
    }
    // Sets the caption without running the action, in case SetValue raised no notification.
    show();
    panel->restoreDefaults_.push_back([self, authoredDefault] {
        if (AdminSlider* slider = self.Get()) slider->slider->SetValue(static_cast<float>(authoredDefault));
    });
    return control;
}

AdminCheckBox* AdminPanel::SetCheckBox(const std::string& label, std::function<void(bool)> action, bool initValue,
                                       bool tryLoadStored) {
    AdminPanel* panel = Live("SetCheckBox");
    if (!panel) return nullptr;
    AdminCheckBox* control = panel->CopyControl<AdminCheckBox>(panel->checkBoxTemplate, label, "check box");
    if (!control) return nullptr;
    if (!control->toggle) {
        Debug::LogError("AdminPanel the check box template has no Toggle widget; control \"" + label + "\" skipped");
        control->gameObject()->GetWorld().Destroy(control->gameObject());
        return nullptr;
    }
    control->SetText(label);
    const bool authoredDefault = initValue;
    // The state is stored as 1 or 0; any other non-zero number also reads as on.
    if (tryLoadStored) initValue = StoredInt(label, initValue ? 1 : 0) != 0;
    const std::string eventName = "On" + label + "Click";

    Engine::Ref<AdminPanel> owner(panel);
    control->toggle->onValueChanged.AddListener([owner, label, action, eventName](bool on) {
        // The action and the store come before the event, so a subscriber finds the new state
        // already applied.
        if (action) action(on);
        const AdminPanel* panel = owner.Get();
        if (!panel || !panel->suppressStore_) Engine::PlayerPrefs::SetInt(label, on ? 1 : 0);
        Raise(eventName, {on});
    });
    {
        const SuppressStore quiet(panel);
        control->toggle->SetIsOn(initValue);
    }
    // Raised apart from the listener, so current subscribers learn the start value even if SetIsOn
    // did not notify. If it did, they hear the value twice and have to accept the repeat.
    Raise(eventName, {initValue});
    Engine::Ref<AdminCheckBox> self(control);
    panel->restoreDefaults_.push_back([self, authoredDefault] {
        if (AdminCheckBox* box = self.Get()) box->toggle->SetIsOn(authoredDefault);
    });
    return control;
}

AdminButton* AdminPanel::SetButton(const std::string& label, std::function<void()> action) {
    AdminPanel* panel = Live("SetButton");
    if (!panel) return nullptr;
    AdminButton* control = panel->CopyControl<AdminButton>(panel->buttonTemplate, label, "button");
    if (!control) return nullptr;
    if (!control->button) {
        Debug::LogError("AdminPanel the button template has no Button widget; control \"" + label + "\" skipped");
        control->gameObject()->GetWorld().Destroy(control->gameObject());
        return nullptr;
    }
    control->SetText(label);
    const std::string eventName = "On" + label + "Click";
    // An action takes the place of the event; a click does one or the other. "LaunchPolice", made
    // without an action, raises "OnLaunchPoliceClick". A button has no value, so it stores nothing
    // and leaves no restore callback.
    control->button->onClick.AddListener([action, eventName] {
        if (action) {
            action();
        } else {
            Raise(eventName);
        }
    });
    return control;
}

AdminButton* AdminPanel::SetButton(const std::string& label, std::function<void()> action,
                                   const Engine::Color& buttonColor, const Engine::Color& textColor) {
    AdminButton* control = SetButton(label, std::move(action));
    if (!control) return nullptr;
    // The image and the label are optional; a missing one only skips its colour.
    if (control->image) control->image->color = buttonColor;
    if (control->label) control->label->color = textColor;
    return control;
}

// --- Instance ---------------------------------------------------------------------------------

void AdminPanel::Awake() {
    // A second panel replaces the first. OnDestroy clears instance_ only while it still refers to
    // the panel being destroyed, so the new one stays registered whether the old object goes at
    // once or later.
    if (AdminPanel* previous = instance_.Get(); previous && previous != this) previous->gameObject()->GetWorld().Destroy(previous->gameObject());
    instance_ = this;
    if (!canvasGroup) {
        Debug::LogError("CanvasGroup not set in AdminPanel!");
    } else {
        canvasGroup->alpha = 1.0f;
    }
    if (!myBackGround) myBackGround = gameObject()->GetComponent<Engine::Image>();
    // Measured before the "no hight 1080" box can change the resolution, because ApplyNoHight1080
    // divides this size. The refresh rate is set to 60, not read from the screen.
    nativeResolution = {Engine::Screen::Width(), Engine::Screen::Height(), 60};
    // Replaces whatever value the member held, and Init takes it as the default of the "Frame
    // rate" slider.
    targetFrameRate = 60;
    if (Engine::RenderSystem* render = Renderer()) {
        render->targetFrameRate = 60;
        render->SetVsync(false);
    }
}

void AdminPanel::Start() {
    if (!wasInited) Init();
}

// Averages over windows of at least half a second: 30 frames in 0.5 s give 60. Unscaled time keeps
// the figure right while game time is slowed or stopped. Frames drawn while hidden don't count,
// and an unfinished window continues at the next show.
void AdminPanel::Update() {
    if (!IsShown()) return;
    ++fpsFrames_;
    fpsElapsed_ += Engine::Time::UnscaledDeltaTime();
    if (fpsElapsed_ < 0.5f) return;
    fps = static_cast<float>(fpsFrames_) / fpsElapsed_;
    fpsFrames_ = 0;
    fpsElapsed_ = 0.0f;
    updateFpsLabels();
    UpdateUnitsCountLabel();
}

void AdminPanel::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

// The interactable flag is the state that decides; alpha merely follows it in ShowHide. Without a
// canvas group the panel never counts as shown.
bool AdminPanel::IsShown() const { return canvasGroup && canvasGroup->interactable; }

// Needs Awake to have set instance_, since the static builders add their controls to that panel.
// The order of the calls is the order of the controls. A missing template costs just the controls
// made from it: Init still finishes and returns true.
bool AdminPanel::Init() {
    // Both Start and ShowHide may call this, and a second pass would add every control again.
    if (wasInited) return true;
    if (canvasGroup) {
        canvasGroup->alpha = 0.0f;
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = false;
    }
    restoreDefaults_.clear();

    if (AdminSimpleLabel* label = Print("fpsLabel", "FPS: ")) fpsLabel = label->label;
    if (AdminSimpleLabel* label = Print("resolution", curResolution(), Engine::Color(1, 0, 1, 1))) {
        resolutionLabel = label->label;
    }
    // Read before the "Transp" slider is made, because its start value overwrites the alpha at
    // once. The handler takes the other channels from this copy.
    if (myBackGround) backgroundColor_ = myBackGround->color;

    Engine::Ref<AdminPanel> self(this);
    SetSlider(
        "Transp",
        [self](float value) {
            AdminPanel* panel = self.Get();
            if (!panel || !panel->myBackGround) return;
            Engine::Color color = panel->backgroundColor_;
            color.a = value;
            panel->myBackGround->color = color;
        },
        0.8f, 0.0f, 1.0f, 0.1f, "F01", true);

    Engine::RenderSystem* render = Renderer();
    const auto& levels = Engine::RenderSystem::QualityLevels();
    std::vector<std::string> qualityNames;
    for (const Engine::QualityLevel& level : levels) qualityNames.push_back(level.name);
    // The number of levels is the exclusive upper end, so the last position is the last level's
    // index. Without a renderer the default is 0.
    qualityLevelSlider = SetIntSlider(
        "Quality",
        [](int value) {
            if (Engine::RenderSystem* r = Renderer()) r->SetQualityLevel(value);
        },
        render ? render->GetQualityLevel() : 0, 0.0f, static_cast<float>(levels.size()), qualityNames, true);

    // Starts from Disable unless a value is stored; the renderer's current shadow mode is not
    // read.
    SetEnumSlider<Engine::ShadowQuality>(
        "Shadows",
        [](Engine::ShadowQuality mode) {
            if (Engine::RenderSystem* r = Renderer()) r->SetShadows(mode);
        },
        Engine::ShadowQuality::Disable, true);

    SetSlider(
        "Frame rate",
        [self](float value) {
            AdminPanel* panel = self.Get();
            if (!panel) return;
            // The cast cuts the fraction off: a slider at 59.9 sets a target of 59.
            panel->targetFrameRate = static_cast<int>(value);
            if (Engine::RenderSystem* r = Renderer()) r->targetFrameRate = panel->targetFrameRate;
        },
        static_cast<float>(targetFrameRate), 10.0f, 200.0f, 1.0f, "F01", true);

    StorageData::LevelsSettings* catalogue = GameManager::MutableLevelsSettings();
    // The first level supplies the default; 500 applies when there is no catalogue or it has no
    // levels.
    const float roadDefault = catalogue && !catalogue->levels.empty() ? catalogue->levels.front().maxDistance : 500.0f;
    SetSlider(
        "RoadDist",
        [](float value) {
            if (StorageData::LevelsSettings* settings = GameManager::MutableLevelsSettings()) {
                settings->SetDistanceRoad(value);
            }
        },
        roadDefault, 100.0f, 2000.0f, 1.0f, "F00", true, "m");

    // The traffic spacing goes into the field and into its level record, so that the value also
    // holds when the field sets its run up after the panel started; it starts from the record,
    // which is what the field's run uses.
    auto* roadField = dynamic_cast<RoadGameField*>(GameField::Instance());
    // Bound to the field that exists now. If that is no RoadGameField the cast gives null, and the
    // slider shows and stores its value without changing the game.
    Engine::Ref<RoadGameField> field(roadField);
    SetSlider(
        "CarEveryMeter",
        [field](float value) {
            RoadGameField* road = field.Get();
            if (!road) return;
            road->spawnBotsCarsEvery = value;
            StorageData::LevelsSettings* settings = GameManager::MutableLevelsSettings();
            // A negative level index turns into a very large number here; the test below rejects
            // it before levels is indexed.
            const auto index = static_cast<size_t>(road->currentLevelIndex);
            if (settings && road->currentLevelIndex >= 0 && index < settings->levels.size()) {
                settings->levels[index].spawnCarByEveryMeters = value;
            }
        },
        roadField ? roadField->LevelRecord().spawnCarByEveryMeters : 30.0f, 1.0f, 50.0f, 1.0f, "F01", true);

    // This pointer supplies just the start values. The handlers look the manager up again, because
    // it may be gone or replaced by the time of a click.
    GameManager* manager = GameManager::Instance();
    SetCheckBox(
        "CanChangeSpeed",
        [](bool on) {
            if (GameManager* gm = GameManager::Instance()) gm->canChangeSpeed = on;
        },
        manager ? manager->canChangeSpeed : false, true);
    SetCheckBox(
        "CanFlyRotate",
        [](bool on) {
            if (GameManager* gm = GameManager::Instance()) gm->canFlyRotate = on;
        },
        manager ? manager->canFlyRotate : true, true);
    // Starts from off unless a value is stored; the catalogue's own booster state is not read.
    SetCheckBox(
        "ImmortalyBooster",
        [](bool on) {
            if (StorageData::LevelsSettings* settings = GameManager::MutableLevelsSettings()) {
                settings->SetEnableBooster(BoosterType::Immortality, on);
            }
        },
        false, true);
    SetCheckBox(
        "no hight 1080",
        [self](bool on) {
            if (AdminPanel* panel = self.Get()) panel->ApplyNoHight1080(on);
        },
        noHight1080, true);

    SetButton("BoosterSpawn", nullptr, Engine::Color::Black(), Engine::Color::White());
    SetButton("LaunchPolice", nullptr, Engine::Color(0, 0, 1, 1), Engine::Color::White());
    // Having its own action, this button raises "ShowTutorialPopUp" and not "OnShowTutorialClick".
    SetButton("ShowTutorial", [] { Raise("ShowTutorialPopUp"); });
    SetButton(
        "+100 coins",
        [] {
            GameManager* gm = GameManager::Instance();
            if (!gm) return;
            gm->CheatCoins(100);
            // A cheat that vanishes when the game is killed would look like lost coins.
            InternalMember::SavePlayerInfo();
        },
        Engine::Color(1.0f, 0.6f, 0.0f, 1.0f), Engine::Color::White());
    SetButton(
        "ClearSaves",
        [self] {
            if (AdminPanel* panel = self.Get()) panel->ClearSaves();
        },
        Engine::Color(1, 0, 0, 1), Engine::Color::White());
    SetButton("SkipLevel", nullptr, Engine::Color::Black(), Engine::Color::White());

    wasInited = true;
    return true;
}

void AdminPanel::ClearSaves() {
    // Erases the whole store, not just the panel's keys. What is held in memory is then renewed in
    // order: the profile, the coins taken from it, and last the controls.
    Engine::PlayerPrefs::DeleteAll();
    // The game keeps its profile in memory and saves it at the next save point: without a fresh
    // profile here that save would write everything back and undo the erase.
    InternalMember::LoadData();
    if (GameManager* gm = GameManager::Instance()) {
        // A missing profile counts as zero coins.
        gm->coinsCount = InternalMember::playerInfo ? InternalMember::playerInfo->coinsCount : 0;
        gm->SetCoinsCount(gm->coinsCount);
    }
    {
        // The handlers have to apply the defaults to the game without storing them, or the erased
        // store would fill up with the panel's keys again.
        const SuppressStore quiet(this);
        for (const auto& restore : restoreDefaults_) restore();
    }
    Engine::Log::Debug("AdminPanel [ClearSaves] the store, the profile and the panel's values are back to their defaults");
}

// A release build needs permission, and a refused request is not counted. Of the counted ones, the
// first four return false and the fifth opens the panel. The counter then stays at five or more,
// so the next request hides the panel and the one after shows it again.
bool AdminPanel::ShowHide() {
    GameManager* manager = GameManager::Instance();
    const bool allowed = allowByCommandLine || (manager && manager->allowAdminPanelInReleaseVersion);
    if (GameManager::IsRelease() && !allowed) return false;
    if (!wasInited) Init();
    if (!canvasGroup) return false;
    if (!canvasGroup->interactable) {
        ++clickAdminButtonCounter;
        if (clickAdminButtonCounter < needClickForOpenAdminPanel) return false;
    }
    // The three fields change together: a panel with alpha 0 that still blocked raycasts would be
    // invisible and yet catch clicks.
    const bool show = !canvasGroup->interactable;
    canvasGroup->interactable = show;
    canvasGroup->blocksRaycasts = show;
    canvasGroup->alpha = show ? 1.0f : 0.0f;
    return show;
}

std::string AdminPanel::curResolution() const {
    return std::to_string(Engine::Screen::Height()) + "x" + std::to_string(Engine::Screen::Width());
}

void AdminPanel::SetCarsSmoke(bool value) {
    // The event marks a change, so setting the current value again reaches no subscriber.
    if (value == carsSmoke) return;
    carsSmoke = value;
    Raise("OnViewCarsSmokeClick", {value});
}

void AdminPanel::SetGamingPerformance(::GamingPerformance value) {
    // Asking for the current level does nothing. That includes a first call with the enum value 0,
    // which the member starts with: the tick count then stays as it was.
    if (value == gamingPerformance) return;
    switch (value) {
        case ::GamingPerformance::Horrible:
        case ::GamingPerformance::VeryLow:
            tickCountBeforeUpdate = 6;
            SetCarsSmoke(false);
            break;
        // Low leaves the smoke alone: coming from Normal it stays on, coming from VeryLow it stays
        // off.
        case ::GamingPerformance::Low:
            tickCountBeforeUpdate = 4;
            break;
        case ::GamingPerformance::Normal:
            tickCountBeforeUpdate = 3;
            SetCarsSmoke(true);
            break;
        case ::GamingPerformance::Hight:
        case ::GamingPerformance::Max:
            tickCountBeforeUpdate = 2;
            SetCarsSmoke(true);
            break;
    }
    gamingPerformance = value;
}

void AdminPanel::SetTimer(bool val) {
    UiManager* hud = UiManager::Existing();
    // Needs both a HUD and a timer on it; otherwise the request is dropped.
    if (Timer* timer = hud ? hud->timer.Get() : nullptr) timer->Pause(val);
}

void AdminPanel::updateFpsLabels() {
    if (!fpsLabel) return;
    char text[48];
    std::snprintf(text, sizeof text, "FPS : %.2f", static_cast<double>(fps));
    fpsLabel->SetText(text);
    fpsLabel->color = getColorByFpsValue(fps);
}

Engine::Color AdminPanel::getColorByFpsValue(float fpsValue) {
    // The first match wins and the bounds are exclusive: 19.9 is red, 20 orange, 30 yellow, 40
    // green, and 60 or more cyan.
    if (fpsValue < 20.0f) return {1.0f, 0.0f, 0.0f, 1.0f};
    if (fpsValue < 30.0f) return {1.0f, 0.5f, 0.0f, 1.0f};
    if (fpsValue < 40.0f) return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    if (fpsValue < 60.0f) return {0.0f, 1.0f, 0.0f, 1.0f};
    return {0.0f, 1.0f, 1.0f, 1.0f};
}

void AdminPanel::UpdateUnitsCountLabel() {
    if (!unitsCountOnLevel) return;
    const auto* road = dynamic_cast<const RoadGameField*>(GameField::Instance());
    // The field's units are its traffic cars and the player's car; the player is not counted.
    const int others = road && GameField::gameFieldAlive ? road->ActiveTrafficCount() : 0;
    unitsCountOnLevel->SetText("Units Count : " + std::to_string(others));
}

// Reads the position from the widget, not from the renderer. The caption begins with the object's
// name, which CopyControl set to the label "Quality"; a position without a level shows "?".
void AdminPanel::updateLabelInQualityLevelSlider() {
    AdminSlider* slider = qualityLevelSlider.Get();
    if (!slider || !slider->slider) return;
    const auto& levels = Engine::RenderSystem::QualityLevels();
    const int index = static_cast<int>(std::nearbyint(slider->slider->Value()));
    const std::string name = index >= 0 && static_cast<size_t>(index) < levels.size() ? levels[index].name : "?";
    slider->SetText(slider->gameObject()->Name() + " : " + name);
}

void AdminPanel::ApplyNoHight1080(bool value) {
    noHight1080 = value;
    if (value && nativeResolution.height > 1080) {
        // Whole-number division: 3840x2160 gives 2 and so 1920x1080, while a height from 1081 to
        // 2159 gives 1 and keeps the native size. Dividing the native size, not the current one,
        // keeps repeated calls from shrinking it further.
        const int divisor = nativeResolution.height / 1080;
        reduceResolutionOn = static_cast<float>(divisor);
        if (Engine::RenderSystem* render = Renderer()) {
            // The engine sizes the drawing surface only outside full screen; keep the current mode.
            render->SetResolution(nativeResolution.width / divisor, nativeResolution.height / divisor,
                                  render->Backend().Fullscreen());
        }
    }
    if (resolutionLabel) resolutionLabel->SetText(curResolution());
}

void AdminPanel::Reflect(Engine::FieldVisitor& v) {
    Initializable::Reflect(v);
    v("canvasGroup", canvasGroup);
    v("myBackGround", myBackGround);
    v("labelTemplate", labelTemplate);
    v("checkBoxTemplate", checkBoxTemplate);
    v("sliderTemplate", sliderTemplate);
    v("buttonTemplate", buttonTemplate);
    v("unitsCountOnLevel", unitsCountOnLevel);
    v("targetFrameRate", targetFrameRate);
    // Init takes this as the start state of the "no hight 1080" box, unless the store holds
    // another.
    v("noHight1080", noHight1080);
}
