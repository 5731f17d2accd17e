#pragma once
// Base of the UI elements that draw (images, labels). A graphic with raycastTarget catches
// touches inside its rectangle.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiDrawList;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Reflect(FieldVisitor& v) override;

    /// Adds this graphic's triangles for its rectangle `rect` (own units) mapped to pixels by
    /// `mapping`, with the groups' alpha multiplied in.
    virtual void Populate(UiDrawList& list, const UiRect& rect, const UiMapping& mapping, float alpha) = 0;
};

}  // namespace Engine
