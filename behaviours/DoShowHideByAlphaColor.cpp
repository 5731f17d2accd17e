/*
 * Replaces only the alpha, then keeps the written colour in bufferColor.
 */
#include "behaviours/DoShowHideByAlphaColor.h"

void DoShowHideByAlphaColor::SetBinaryValue(float f) {
    Engine::Color color = Color();
    color.a = f;
    SetColor(color);
    bufferColor = color;
}
