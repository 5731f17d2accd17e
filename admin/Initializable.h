#pragma once
// A scene component that is set up once, on demand, in an order given by its sort index.

#include "engine/scene/Component.h"

class Initializable : public Engine::Component {
public:
    bool WasInited() const { return wasInited; }
    void SetWasInited(bool value) { wasInited = value; }

    /// Sets the component up; true once it is set up.
    virtual bool Init() = 0;
    /// Lower indices are set up first.
    virtual float SortIndex() const = 0;

protected:
    bool wasInited = false;
};
