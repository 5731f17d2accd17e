#pragma once
// Steering keys as swipes: an arrow key that goes down (the game controller's d-pad and left stick
// arrive as arrow keys too) raises the swiper's selection event once with the side a finger
// stroke in that direction gives, so everything that listens to swipes (the road field's lane and
// speed changes) hears keys the same way. Left and right follow the carousel convention (the
// left arrow asks for Right, like a stroke to the left); up and down follow the key.
//
// Keys are read only while the swiper is active and enabled and the game clock runs (a window
// that freezes the game takes them). Main thread.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"
#include "ui/Swiper.h"

class SwipeKeys : public Engine::Component {
public:
    /// The swiper whose event is raised; the one on this object, else the scene's, when unset.
    Engine::Ref<Swiper> swiper;

    /// The swiper in use (found and kept on first need); nullptr when the scene has none.
    Swiper* Target();

    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    bool reported_ = false;
};
