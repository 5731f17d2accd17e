#pragma once
// A button with a lock state. Unlocked it is a plain button; locked it raises `lockEventName`
// instead (and nothing at all when that name is empty), so a locked item can explain itself.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "ui/ButtonUIElement.h"

class ButtonUIElementWithState : public ButtonUIElement {
public:
    enum class State : int32_t { Lock = 0, Default = 1 };

    /// Raised on a click while locked; empty = a locked click does nothing.
    std::string lockEventName;
    State state = State::Default;
    /// Glare and icon sprites, one per state, indexed by the state's value.
    std::vector<std::string> glareSprites;
    std::vector<std::string> iconsSprites;

    void OnClick() override;
    /// Takes the state and shows its glare and icon sprites.
    void UpdateByState(State newState);

    void Reflect(Engine::FieldVisitor& v) override;
};

template <>
struct Engine::EnumNames<ButtonUIElementWithState::State> {
    static constexpr std::array<std::pair<ButtonUIElementWithState::State, const char*>, 2> values{
        {{ButtonUIElementWithState::State::Lock, "Lock"}, {ButtonUIElementWithState::State::Default, "Default"}}};
};
