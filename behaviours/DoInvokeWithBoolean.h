#pragma once
// Invokes an authored bool callback: with true on its bus event and with false on
// `doDisableEvent`, also while its own object is inactive (it exists to switch things). When
// created it invokes with true (onEnableAwake), then with false (onDisableAwake).

#include "behaviours/DoSwitchByEvents.h"
#include "engine/reflection/AuthoredEvent.h"

class DoInvokeWithBoolean : public DoSwitchByEvents {
public:
    /// Called with true on `doOnEvent`, with false on `doDisableEvent`.
    Engine::AuthoredEventOf<bool> doTurn;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void Switch(bool on) override { doTurn.Invoke(on); }
};
