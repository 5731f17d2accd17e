// The physics world's broadphase stands in for Bullet's own and must find the same pairs in the
// same order, step after step, or the simulation drifts: a seeded crowd of car-sized boxes and
// long observer boxes driving, changing lanes, jumping and resting in both, compared after every
// step.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <random>
#include <vector>

#include "engine/physics/LeanBroadphase.h"

namespace {

TEST(BroadphaseTest, FindsBulletsPairsInBulletsOrderStepAfterStep) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase bullet;
    Engine::PhysicsDetail::LeanBroadphase lean;
    btBroadphaseInterface* phases[2] = {&bullet, &lean};

    struct Box {
        btVector3 centre;
        btVector3 half;
        float speed;
        btBroadphaseProxy* proxies[2];
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Box> boxes(70);
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box& box = boxes[i];
        const bool observer = i % 3 == 0;
        box.half = observer ? btVector3(1.1f, 0.6f, 4.5f) : btVector3(1.0f, 1.0f, 2.5f);
        box.centre = btVector3(-4.0f + 4.0f * static_cast<float>(i % 3), 1.0f, 6.0f * static_cast<float>(i) * unit(random));
        box.speed = i % 7 == 0 ? 0.0f : 0.1f + 0.4f * unit(random);
        for (int side = 0; side < 2; ++side) {
            box.proxies[side] = phases[side]->createProxy(box.centre - box.half, box.centre + box.half,
                                                          BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher);
        }
    }

    int changes = 0;
    int previous = 0;
    for (int step = 0; step < 400; ++step) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            Box& box = boxes[i];
            // The standing ones rest (Bullet moves them to its set of resting objects), then are
            // put beside a moving one and drive off.
            if (box.speed == 0.0f && step < 200) continue;
            if (box.speed == 0.0f && step == 200) box.centre = boxes[i + 1].centre + btVector3(0.5f, 0.0f, 1.0f);
            box.centre += btVector3(0.0f, 0.0f, box.speed > 0.0f ? box.speed : 0.2f);
            if (unit(random) < 0.02f) box.centre.setX(-4.0f + 4.0f * static_cast<float>(random() % 3));  // lane change
            if (unit(random) < 0.005f) box.centre.setZ(box.centre.z() + 150.0f);                        // a jump
            if (box.centre.z() > 420.0f) box.centre.setZ(box.centre.z() - 420.0f);                       // around again
            for (int side = 0; side < 2; ++side) {
                phases[side]->setAabb(box.proxies[side], box.centre - box.half, box.centre + box.half, &dispatcher);
            }
        }
        for (btBroadphaseInterface* phase : phases) phase->calculateOverlappingPairs(&dispatcher);

        const btBroadphasePairArray& expected = bullet.getOverlappingPairCache()->getOverlappingPairArray();
        const btBroadphasePairArray& found = lean.getOverlappingPairCache()->getOverlappingPairArray();
        ASSERT_EQ(found.size(), expected.size()) << "step " << step;
        for (int k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(found[k].m_pProxy0->m_uniqueId, expected[k].m_pProxy0->m_uniqueId) << "step " << step << " pair " << k;
            ASSERT_EQ(found[k].m_pProxy1->m_uniqueId, expected[k].m_pProxy1->m_uniqueId) << "step " << step << " pair " << k;
        }
        ASSERT_EQ(lean.m_cid, bullet.m_cid) << "the clean-up went as far, step " << step;
        changes += std::abs(expected.size() - previous);
        previous = expected.size();
    }
    EXPECT_GT(changes, 100) << "pairs came and went throughout";

    for (Box& box : boxes) {
        for (int side = 0; side < 2; ++side) phases[side]->destroyProxy(box.proxies[side], &dispatcher);
    }
}

}  // namespace
