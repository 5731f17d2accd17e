/*
 * Flies an activated coin to the inventory point with a tween and settles it in Arrive. Without a
 * game manager or inventory point there is nowhere to fly, so the coin arrives at once and is
 * still credited.
 */
#include "road/Coin.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "services/PoolManager.h"

ENGINE_REGISTER_COMPONENT(Coin);

Engine::GameObject* Coin::VisualPrefab() const {
    const Engine::Transform& t = transform();
    return t.ChildCount() > 0 ? t.GetChild(0)->gameObject() : gameObject();
}

void Coin::Activate(FieldObject* byObject) {
    FieldObject::Activate(byObject);
    isAlive = true;
    gameObject()->SetActive(true);
    GameManager* manager = GameManager::Instance();
    Engine::GameObject* inventory = manager ? manager->InventoryTransform.Get() : nullptr;
    // A coin activated again in mid-flight drops its old tween first, so that flight cannot also
    // end in Arrive.
    flight_.Kill();
    if (!inventory) {
        Arrive();
        return;
    }
    flight_ = Engine::Tween::LocalMove(transform(), inventory->transform().LocalPosition(), flyTime)
                  .SetEase(Engine::Ease::InOutSine)
                  .OnComplete([this] { Arrive(); });
}

void Coin::Arrive() {
    isAlive = false;
    if (nominal != 0) GameManager::CollectCoin(nominal);
    if (doneAction) doneAction();
    PlayDestroySound();
    // Pooling comes last: the credit, action and sound all still need this coin. Without a pool it
    // is only switched off.
    if (PoolManager::GetPool<Coin>()) {
        PoolManager::Put<Coin>(this);
    } else {
        gameObject()->SetActive(false);
    }
}

// The tween's callback holds a bare `this`, so the flight must not outlast the coin.
void Coin::OnDisable() { flight_.Kill(); }

void Coin::OnDestroy() {
    PoolManager::RemoveFromPoolList<Coin>(this);
    FieldObject::OnDestroy();
}

void Coin::Reflect(Engine::FieldVisitor& v) {
    FieldObject::Reflect(v);
    v("nominal", nominal);
    v("flyTime", flyTime);
}
