#include "ui/LoadingScreen.h"

#include "engine/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LoadingScreen);

void LoadingScreen::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("progressBar", progressBar);
}
