#pragma once
// An object whose instance the smooth-loading manager creates for it later, one per step, so a
// scene full of them does not build everything in its first frame. Implemented by components:
// the manager holds them through weak handles, so a requester destroyed while queued is dropped.

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace QUILLMARK {

class IAsyncInstantiatable {
public:
    virtual ~IAsyncInstantiatable() = default;
    /// The template to instantiate now, or nullptr (the entry is then dropped).
    virtual const Engine::GameObject* spawningPrefab() = 0;
    /// Position and rotation holder of the requester.
    virtual Engine::Transform& transform() = 0;
    /// Queues the requester (again) with the smooth-loading manager.
    virtual void RegisterForInstantiate(const Engine::GameObject* prefab) = 0;
    /// Called right after Init with the new instance.
    virtual void OnAsyncInstantiateDone(Engine::GameObject* instance) = 0;
    /// Places the new instance.
    virtual void Init(Engine::GameObject* instance) = 0;
};

}  // namespace QUILLMARK
