#pragma once
// Stacks the active children (with a RectTransform) from the top down, each at its own
// height, with spacing and padding. Applied by the UI system before each layout pass.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class VerticalLayoutGroup : public Component {
public:
    float spacing = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    /// Stretch children to the width inside the padding; else they keep their width, centred.
    bool controlChildWidth = true;

    void Reflect(FieldVisitor& v) override;

    /// Places the children now.
    void Apply();
};

}  // namespace Engine
