/*
 * Turns the numbers passed to the Set methods into HUD texts, a needle angle and an arc fill.
 * SetSpeed and SetLife also read the player's car, which Player() takes from the game manager and
 * keeps in playerCar. The last number written to each label is remembered and starts at -1, so a
 * first value of zero is still written.
 */
#include "road/Speedometer.h"

#include <string>

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "road/Car.h"
#include "road/RoadGameField.h"

ENGINE_REGISTER_COMPONENT(Speedometer);

Engine::Ref<Speedometer> Speedometer::instance_;

Car* Speedometer::Player() {
    // The manager is asked only while playerCar is empty; the result is null when neither supplies
    // a car.
    if (!playerCar) {
        if (GameManager* manager = GameManager::Instance()) playerCar = manager->Player();
    }
    return playerCar.Get();
}

void Speedometer::Awake() {
    if (Speedometer* previous = instance_.Get(); previous && previous != this) GetWorld().Destroy(previous->gameObject());
    instance_ = this;
}

void Speedometer::OnValidate() { Player(); }

void Speedometer::OnDestroy() {
    // A replaced speedometer must not clear the reference once it points to the newer one.
    if (instance_.Get() == this) instance_.Reset();
}

float Speedometer::NeedleAngle() const {
    const Car* car = playerCar.Get();
    if (!car || car->nominalSpeed <= 0.0f) return -45.0f;
    // Half of nominalSpeed gives 0.5 × 270 − 45 = 90 degrees. The ratio is not clamped, so a
    // faster car turns the needle past 225.
    return car->speedMove / car->nominalSpeed * 270.0f - 45.0f;
}

void Speedometer::SetSpeed(float speedMetresPerSecond) {
    cacheSpeed = speedMetresPerSecond;
    speed = static_cast<int32_t>(speedMetresPerSecond * 3.6f);
    // shownSpeed_ changes only when a label took the text, so a label assigned later still
    // receives the current number.
    if (Engine::Label* label = speedLabel.Get(); label && speed != shownSpeed_) {
        label->SetText(std::to_string(speed));
        shownSpeed_ = speed;
    }
    // Has to run before NeedleAngle, which reads playerCar without looking it up.
    Player();
    const float angle = NeedleAngle();
    if (Engine::GameObject* needle = arrow.Get()) {
        needle->transform().SetLocalEulerAngles(Engine::Vector3(0.0f, 180.0f, angle));
    }
    if (Engine::Image* arc = gauge.Get()) arc->SetFillAmount((angle + 45.0f) / 270.0f * 0.75f);
}

void Speedometer::SetCarLevel(int32_t CarLevel) {
    Engine::Label* label = carLevel.Get();
    if (!label || CarLevel == shownLevel_) return;
    label->SetText(std::to_string(CarLevel));
    shownLevel_ = CarLevel;
}

void Speedometer::SetCarMerge(int32_t CurMergeLvel, int32_t MaxMergeLevel) {
    Engine::Label* label = mergeLevel.Get();
    if (!label || (CurMergeLvel == shownMerge_ && MaxMergeLevel == shownMergeMax_)) return;
    label->SetText(std::to_string(CurMergeLvel) + "/" + std::to_string(MaxMergeLevel));
    shownMerge_ = CurMergeLvel;
    shownMergeMax_ = MaxMergeLevel;
}

void Speedometer::SetLife(float) {
    if (Car* car = Player()) {
        int32_t lives = car->currentMergeIndex;
        if (const RoadGameField* field = car->myGameField.Get()) {
            const auto& table = field->LevelRecord().mergeSettings;
            // With CarIndex 2, table entries 2 and 3 and currentMergeIndex 1, the sum is 1 + 2 + 3
            // = 6. The second bound stops at the table's end for higher cars.
            for (int32_t level = 0; level < car->CarIndex && level < static_cast<int32_t>(table.size()); ++level) {
                lives += table[static_cast<size_t>(level)].mergeForNextLevel;
            }
        }
        // A car that is not alive still keeps its count while its state is Default. Without a car,
        // cacheLife keeps its previous value.
        cacheLife = car->isAlive || car->state == UnitState::Default ? lives : 0;
    }
    Engine::Label* label = lifeLabel.Get();
    if (!label || cacheLife == shownLife_) return;
    label->SetText(std::to_string(cacheLife));
    shownLife_ = cacheLife;
}

void Speedometer::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("playerCar", playerCar);
    v("speedLabel", speedLabel);
    v("lifeLabel", lifeLabel);
    v("carLevel", carLevel);
    v("mergeLevel", mergeLevel);
    v("arrow", arrow);
    v("gauge", gauge);
    v("cacheLife", cacheLife);
    v("cacheSpeed", cacheSpeed);
    v("speed", speed);
}
