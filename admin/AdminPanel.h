#pragma once
// The hidden tuning and cheat panel of a level scene. It builds its controls at run time from four
// authored control templates (label, check box, slider, button), stacks them as its children,
// stores every slider and check-box value in the key-value store under the control's caption and
// applies each value to the game at once. Its static operations let any component add labelled
// controls of its own to the live panel.
//
// The panel opens only when the game manager allows it (allowAdminPanelInReleaseVersion, or the
// --admin command-line switch), and then only after its show/hide request came five times; after
// that every request toggles at once. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/AdminButton.h"
#include "admin/AdminCheckBox.h"
#include "admin/AdminSimpleLabel.h"
#include "admin/AdminSlider.h"
#include "admin/GamingPerformance.h"
#include "admin/Initializable.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Utilities {
class EventManager;
}

/// Screen size in pixels and refresh rate.
struct ScreenResolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

class AdminPanel : public Initializable {
public:
    /// Show requests needed while the panel is hidden before it opens.
    static constexpr int needClickForOpenAdminPanel = 5;
    /// Lets this process open the panel whatever the game manager's authored switch says
    /// (the --admin command-line switch).
    static bool allowByCommandLine;

    /// The live panel, or nullptr; every static operation works on it.
    static AdminPanel* Instance() { return instance_.Get(); }

    // --- Authored ---
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// Background whose alpha the "Transp" slider sets; the panel's own image when not authored.
    Engine::Ref<Engine::Image> myBackGround;
    /// Control templates, copied as the panel's last child for every new control.
    Engine::Ref<Engine::GameObject> labelTemplate;
    Engine::Ref<Engine::GameObject> checkBoxTemplate;
    Engine::Ref<Engine::GameObject> sliderTemplate;
    Engine::Ref<Engine::GameObject> buttonTemplate;
    /// Target of UpdateUnitsCountLabel.
    Engine::Ref<Engine::Label> unitsCountOnLevel;

    // --- State ---
    std::map<std::string, Engine::Ref<AdminSimpleLabel>> simpleLabels;
    int targetFrameRate = 60;
    ScreenResolution nativeResolution;
    bool noHight1080 = false;
    float reduceResolutionOn = 1.0f;
    Engine::Ref<Engine::Label> resolutionLabel;
    Engine::Ref<Engine::Label> fpsLabel;
    Engine::Ref<AdminSlider> qualityLevelSlider;
    /// Show requests counted while hidden; never reset.
    int clickAdminButtonCounter = 0;
    float fps = 0.0f;
    int tickCountBeforeUpdate = 2;
    bool littleBlots = true;
    float curBlopUpdateRate = 0.0f;

    // --- Static service operations (no-ops with an error line when no panel is live) ---
    static AdminSimpleLabel* Print(const std::string& nameLabel, const std::string& text);
    static AdminSimpleLabel* Print(const std::string& nameLabel, const std::string& text, const Engine::Color& color);
    static AdminSlider* CreateEmptyAdminSlider(const std::string& label);
    /// Float slider: the value (stored under `label` when tryLoadStored) reaches `action` at once
    /// and on every change, rounded to the decimals of `format` ("F01" one decimal).
    static AdminSlider* SetSlider(const std::string& label, std::function<void(float)> action, float defaultValue,
                                  float min, float max, float step, const std::string& format, bool tryLoadStored,
                                  const std::string& sufixString = "");
    /// Whole-number slider from min to max − 1, showing names[value] when names are given.
    static AdminSlider* SetIntSlider(const std::string& label, std::function<void(int)> action, int defaultValue,
                                     float min, float max, const std::vector<std::string>& names, bool tryLoadStored);
    /// Slider over the members of enumeration T (numbered 0, 1, 2, ...), shown by member name.
    template <Engine::NamedEnum T>
    static AdminSlider* SetEnumSlider(const std::string& label, std::function<void(T)> action, T defaultValue,
                                      bool tryLoadStored);
    static AdminCheckBox* SetCheckBox(const std::string& label, std::function<void(bool)> action, bool initValue,
                                      bool tryLoadStored);
    static AdminCheckBox* SetCheckBox(const std::string& label, bool initValue, bool tryLoadStored) {
        return SetCheckBox(label, nullptr, initValue, tryLoadStored);
    }
    /// Button; without an action a click raises "On" + label + "Click" (no payload).
    static AdminButton* SetButton(const std::string& label, std::function<void()> action, const Engine::Color& buttonColor,
                                  const Engine::Color& textColor);
    static AdminButton* SetButton(const std::string& label, std::function<void()> action, const Engine::Color& buttonColor) {
        return SetButton(label, std::move(action), buttonColor, Engine::Color::White());
    }
    static AdminButton* SetButton(const std::string& label, std::function<void()> action);
    static AdminButton* SetButton(const std::string& label) {
        return SetButton(label, nullptr, Engine::Color::Black(), Engine::Color::White());
    }
    /// `val` rounded to as many decimals as `format` has characters (at least 1; 3 for "F01"),
    /// halves to the even neighbour.
    static float RoundBy(float val, const std::string& format);
    static std::string ColoredLV(const std::string& lavel, const std::string& val, const std::string& sufix);
    /// Fixed-point text of `value` with the decimals a format like "F01" asks for.
    static std::string FormatFixed(float value, const std::string& format);

    // --- Instance operations ---
    bool Init() override;
    float SortIndex() const override { return loadPriority; }
    /// Show/hide request; true when the panel is shown now.
    bool ShowHide();
    bool IsShown() const;
    /// Height "x" width of the screen now.
    std::string curResolution() const;
    bool CarsSmoke() const { return carsSmoke; }
    void SetCarsSmoke(bool value);
    ::GamingPerformance GetGamingPerformance() const { return gamingPerformance; }
    void SetGamingPerformance(::GamingPerformance value);
    void SetTimer(bool val);
    void updateFpsLabels();
    static Engine::Color getColorByFpsValue(float fpsValue);
    void UpdateUnitsCountLabel();
    void updateLabelInQualityLevelSlider();
    /// Resolution reduction of the "no hight 1080" box.
    void ApplyNoHight1080(bool value);

    void Awake() override;
    void Start() override;
    /// Measures the frame rate while the panel is shown and refreshes the FPS label twice a second.
    void Update() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static constexpr float loadPriority = 64.0f;
    static AdminPanel* Live(const char* operation);
    /// Copies `templ` as the panel's last child named `name`; nullptr (one line) when it can't.
    template <class T>
    T* CopyControl(const Engine::Ref<Engine::GameObject>& templ, const std::string& name, const char* kind);
    /// "ClearSaves": the store, the profile in memory and the panel's values all return to defaults.
    void ClearSaves();

    static Engine::Ref<AdminPanel> instance_;
    bool carsSmoke = true;
    ::GamingPerformance gamingPerformance = static_cast<::GamingPerformance>(0);
    Engine::Color backgroundColor_ = Engine::Color::Black();
    /// Puts every control back to its default value without storing it (after "ClearSaves").
    std::vector<std::function<void()>> restoreDefaults_;
    /// Set while start values and restored defaults are applied: handlers apply values but store
    /// nothing (nested, hence a count).
    int suppressStore_ = 0;
    struct SuppressStore {
        explicit SuppressStore(AdminPanel* panel) : panel_(panel) { if (panel_) ++panel_->suppressStore_; }
        ~SuppressStore() { if (panel_) --panel_->suppressStore_; }
        SuppressStore(const SuppressStore&) = delete;
        SuppressStore& operator=(const SuppressStore&) = delete;
        AdminPanel* panel_;
    };
    int fpsFrames_ = 0;
    float fpsElapsed_ = 0.0f;
};

template <Engine::NamedEnum T>
AdminSlider* AdminPanel::SetEnumSlider(const std::string& label, std::function<void(T)> action, T defaultValue,
                                       bool tryLoadStored) {
    std::vector<std::string> names;
    for (const auto& [member, name] : Engine::EnumNames<T>::values) names.emplace_back(name);
    return SetIntSlider(
        label, [action](int value) { if (action) action(static_cast<T>(value)); }, static_cast<int>(defaultValue), 0.0f,
        static_cast<float>(names.size()), names, tryLoadStored);
}
