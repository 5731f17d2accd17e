#pragma once
// Internal to engine/physics: Bullet's dynamic-tree broadphase with a leaner search for the pairs
// of an object that moved. Bullet walks its trees for that with a general pair stack, a virtual
// call per overlap and a branch per box comparison; this walks them with a plain node stack and
// compares boxes four lanes at once. It makes the same calls in the same order: the same pairs
// are added in the same order and the same count of overlaps drives the pair clean-up, so every
// step comes out bit for bit as with Bullet's own.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace Engine::PhysicsDetail {

class LeanBroadphase final : public btDbvtBroadphase {
public:
    /// The node stack gets its room here: a walk needs about one entry per tree level, so a
    /// step never grows it mid-run.
    LeanBroadphase() { stack_.reserve(kStackRoom); }

    void setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    /// Pairs `leaf` with every leaf under `root` whose box meets its own, depth first with the
    /// second child first (the order of Bullet's walk).
    void PairsWith(const btDbvtNode* root, const btDbvtNode* leaf);

    static constexpr size_t kStackRoom = 256;
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace Engine::PhysicsDetail
