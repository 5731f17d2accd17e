/*
 * Updates the bounding box of a moved object and finds what it may now touch. setAabb refreshes
 * the object's tree leaf, moves its proxy to the current stage's list and, if the leaf changed,
 * calls PairsWith on both trees. The walks share stack_, so they can't run at the same time on one
 * broadphase.
 */
#include "engine/physics/LeanBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <xmmintrin.h>

namespace Engine::PhysicsDetail {

namespace {

// Bullet's box test (each axis: a's low end at most b's high end, a's high end at least b's low
// end; false for NaN), without a branch per comparison.
bool Overlap(const btDbvtVolume& a, const btDbvtVolume& b) {
    const __m128 low = _mm_cmple_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Maxs().m_floats));
    const __m128 high = _mm_cmpge_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Mins().m_floats));
    // The fourth lane is not a coordinate, so mask 7 keeps x, y and z. Boxes that miss only on y
    // give 5, not 7, hence no overlap.
    return (_mm_movemask_ps(_mm_and_ps(low, high)) & 7) == 7;
}

void Link(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    // No previous item means this one is the list's head.
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

}  // namespace

void LeanBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool collide = false;
    if (proxy->stage == STAGECOUNT) {
        // From the set of resting objects back into the moving set.
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        collide = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {
            // Moved within reach of its old box: the tree is updated only once it leaves it.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            // Half the box's size times m_prediction, signed by the direction of travel: a box 2 m
            // wide moving toward -x with a prediction of 0.5 gives -0.5.
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            // False while the leaf's enlarged box still holds the new one; then no pair search is
            // needed.
            if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                collide = true;
            }
        } else {
            // A jump.
            m_sets[0].update(proxy->leaf, aabb);
            ++m_updates_done;
            collide = true;
        }
    }
    // Must come before stage changes, since the old stage says which list holds the proxy.
    Unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    Link(proxy, m_stageRoots[m_stageCurrent]);
    if (collide) {
        m_needcleanup = true;
        // When deferred, the pairs are left to Bullet's collide pass.
        if (!m_deferedcollide) {
            PairsWith(m_sets[1].m_root, proxy->leaf);
            PairsWith(m_sets[0].m_root, proxy->leaf);
        }
    }
}

void LeanBroadphase::PairsWith(const btDbvtNode* root, const btDbvtNode* leaf) {
    if (!root || !leaf) return;
    const btDbvtVolume& box = leaf->volume;
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        // The leaf sits in one of the trees walked, so it must not pair with itself.
        if (node == leaf || !Overlap(node->volume, box)) continue;
        if (node->isinternal()) {
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else {
            m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(node->data),
                                            static_cast<btBroadphaseProxy*>(leaf->data));
            ++m_newpairs;
        }
    }
}

}  // namespace Engine::PhysicsDetail
