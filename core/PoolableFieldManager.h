#pragma once
// A field manager that owns the pool of its items (one pool per concrete manager type) and puts
// every active item back when the level field is cleared. Its IPool operations forward to that
// pool; taking always activates.

#include <memory>

#include "core/FieldManager.h"
#include "core/GameField.h"
#include "engine/reflection/Reflection.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "services/IPool.h"
#include "services/Pool.h"

template <class T, class TItem>
class PoolableFieldManager : public FieldManager<T>, public IPool {
public:
    /// Idle reserve of the pool.
    int pregenerationObjectsCount = 0;
    /// Template of the items.
    Engine::Ref<Engine::GameObject> itemTemplate;

    /// The items' pool, shared by every instance of this manager type; nullptr before one started.
    static Pool<TItem>* ItemPool() { return pool_.get(); }

    /// Listens for "DestroingGameField" and makes the pool from itemTemplate (holder under this
    /// object); the reserve is set but not topped up in the background.
    void Start() override {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            bus->StartListening(Utilities::Constants::DESTROYING_GAME_FIELD,
                                Utilities::GameEventHandler::Bind<&PoolableFieldManager::OnDestroyingGameField>(this));
        }
        pool_ = std::make_unique<Pool<TItem>>(itemTemplate.Get(), nullptr, this->gameObject());
        pool_->PreGeneratedObjectsCount = pregenerationObjectsCount;
    }

    /// Every active item of the scene goes back into the pool.
    void OnFieldClearing(GameField*) override {
        if (pool_) pool_->PutAllActiveObjectsOnScene();
    }

    void OnDestroyingGameField(Utilities::GameEvent& event) { this->OnFieldClearing(event.At(0).template Object<GameField>()); }

    void PutAllActiveObjectsOnScene() override {
        if (pool_) pool_->PutAllActiveObjectsOnScene();
    }
    void SetNewParentForActiveObjects(Engine::GameObject* parent) override {
        if (pool_) pool_->SetNewParentForActiveObjects(parent);
    }
    void CreateObjects(int count) override {
        if (pool_) pool_->CreateObjects(count);
    }
    void ClearPool() override {
        if (pool_) pool_->ClearPool();
    }
    bool UpdatePreGenerateObjects() override { return pool_ && pool_->UpdatePreGenerateObjects(); }
    std::type_index GetType() const override { return typeid(T); }
    std::type_index GetObjectsType() const override { return typeid(TItem); }
    void Put(Engine::GameObject* gameObj, bool withDeactivate) override {
        if (pool_) pool_->Put(gameObj, withDeactivate);
    }
    Engine::Component* TakeComponent(bool) override { return pool_ ? pool_->Take(true) : nullptr; }
    void PreGenerateObjectsImmediately(int count, bool withCreatedObjects) override {
        if (pool_) pool_->PreGenerateObjectsImmediately(count, withCreatedObjects);
    }

    void Reflect(Engine::FieldVisitor& v) override {
        Engine::Component::Reflect(v);
        v("pregenerationObjectsCount", pregenerationObjectsCount);
        v("itemTemplate", itemTemplate);
    }

private:
    static inline std::unique_ptr<Pool<TItem>> pool_;
};
