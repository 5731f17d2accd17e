#pragma once
// Gradual show and hide through the alpha of a colour: the subclass says where the colour lives
// (a sprite renderer, an image, a material); red, green and blue are kept as they are.

#include "behaviours/VisualizableExecutor.h"
#include "engine/math/Math.h"

class DoShowHideByAlphaColor : public VisualizableExecutor {
public:
    /// The colour shown and hidden.
    virtual Engine::Color Color() const = 0;
    virtual void SetColor(const Engine::Color& color) = 0;

    /// The last colour written by a show or hide.
    Engine::Color bufferColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void SetBinaryValue(float f) override;
    float GetBinaryValue() const override { return Color().a; }
};
