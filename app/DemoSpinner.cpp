/*
 * Each frame turns the object about the y axis by degreesPerSecond times the frame's delta time
 * and adds the step to turned_, which is logged when the application quits.
 */
#include "app/DemoSpinner.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(DemoSpinner);

void DemoSpinner::Reflect(Engine::FieldVisitor& v) {
    v("degreesPerSecond", degreesPerSecond);
    v("quitAfterSeconds", quitAfterSeconds);
}

void DemoSpinner::Start() { Engine::Log::Debug("DemoSpinner: started on '" + gameObject()->Name() + "'"); }

void DemoSpinner::Update() {
    const float step = degreesPerSecond * Engine::Time::DeltaTime();
    // The sum is signed and not wrapped at 360: ten seconds at 45 degrees per second log about
    // 450.
    turned_ += step;
    transform().Rotate({0.0f, step, 0.0f});
    if (quitAfterSeconds > 0.0f && Engine::Time::GameTime() >= quitAfterSeconds) GetWorld().RequestQuit();
}

void DemoSpinner::OnApplicationQuit() {
    Engine::Log::Debug("DemoSpinner: turned " + std::to_string(turned_) + " degrees");
}
