#include "road/Booster.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"
#include "road/RoadGameField.h"
#include "road/RoadSprites.h"

ENGINE_REGISTER_COMPONENT(Booster);

namespace {
// Every woken booster of every world, by instance id (the order they were made). Weak, so one
// freed without its destroy call (a world torn down in a hurry) reads as empty.
struct Registered {
    int64_t id;
    Engine::Ref<Booster> booster;
};
std::vector<Registered>& Registry() {
    static std::vector<Registered> boosters;
    return boosters;
}
bool Before(const Registered& entry, int64_t id) { return entry.id < id; }
}  // namespace

void Booster::InPlay(const Engine::World& world, std::vector<Engine::Ref<Booster>>& out) {
    const auto scenes = world.LiveScenes();
    for (const Registered& entry : Registry()) {
        const Booster* booster = entry.booster.Get();
        if (!booster) continue;
        const Engine::Scene* scene = booster->gameObject()->GetScene();
        if (scene && (scene == scenes[0] || scene == scenes[1])) out.emplace_back(entry.booster);
    }
}

void Booster::Awake() {
    std::vector<Registered>& boosters = Registry();
    std::erase_if(boosters, [](const Registered& entry) { return !entry.booster; });
    boosters.insert(std::lower_bound(boosters.begin(), boosters.end(), InstanceId(), Before), {InstanceId(), this});
}

void Booster::OnDestroy() {
    std::vector<Registered>& boosters = Registry();
    auto it = std::lower_bound(boosters.begin(), boosters.end(), InstanceId(), Before);
    if (it != boosters.end() && it->id == InstanceId()) boosters.erase(it);
}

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
