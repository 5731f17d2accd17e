#include "road/Booster.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Roster.h"
#include "engine/reflection/Reflection.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"
#include "road/RoadGameField.h"
#include "road/RoadSprites.h"

ENGINE_REGISTER_COMPONENT(Booster);

namespace {
Engine::Roster<Booster>& Boosters() {
    static Engine::Roster<Booster> boosters;
    return boosters;
}
}  // namespace

void Booster::InPlay(const Engine::World& world, std::vector<Engine::Ref<Booster>>& out) {
    Boosters().Collect(world, out);
}

void Booster::Awake() { Boosters().Add(*this); }

void Booster::OnDestroy() { Boosters().Remove(*this); }

void Booster::DestroyByScale(float duration) {
    Engine::Tween::Scale(transform(), Engine::Vector3(0.0f), duration).OnComplete([this] {
        // The tween belongs to the object, so this only runs while it still exists.
        if (RoadGameField* owner = field.Get()) {
            owner->PutBoosterInPool(*this);
        } else {
            GetWorld().Destroy(gameObject());
        }
    });
}

void Booster::OnValidate() {
    // The pickup's icon ("booster_Shield", ...) is one of the road sprites, loaded on first use.
    if (type != BoosterType::None) RoadSprites::Ensure("booster_" + std::string(Engine::EnumToString(type)));
}

void Booster::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("caption", caption);
    v("timeAction", timeAction);
    v("timeContinueWork", timeContinueWork);
    v("boosterType", type);
    v("isAlive", isAlive);
}
