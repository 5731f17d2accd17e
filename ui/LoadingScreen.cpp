/*
 * Registers LoadingScreen and exposes its progress bar reference to scene data.
 */
#include "ui/LoadingScreen.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LoadingScreen);

void LoadingScreen::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("progressBar", progressBar);
}
