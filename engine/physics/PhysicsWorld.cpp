/*
 * Runs the Bullet simulation for a scene. Changed colliders and rigid bodies are queued, and Flush
 * turns them into records that own Bullet bodies, collision objects and shapes. A step then
 * flushes, carries game poses into Bullet, advances it once, writes the moved poses back, compares
 * the contacts with those of the step before and calls the components on both sides of a change.
 * Bullet objects lead back to their records through the user pointer, which the filter and the
 * callbacks rely on. Inactive objects are parked: out of the Bullet world, but still built for
 * their return.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/storage/AssetPath.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LeanBroadphase.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

using PhysicsDetail::BodyRecord;
using PhysicsDetail::ContactEvent;
using PhysicsDetail::EventKind;
using PhysicsDetail::ProxyKind;
using PhysicsDetail::ProxyRecord;
using PhysicsDetail::ToBullet;
using PhysicsDetail::ToEngine;
using PhysicsDetail::ToEngineRotation;
using PhysicsDetail::TouchPair;

namespace {

// Seconds a free body must stay below the sleep velocities before it sleeps. Bullet keeps this
// in a process-wide variable; every world uses this one value.
constexpr btScalar kSleepTime = 0.5f;
// Smallest edge or radius a shape is given, so a zero size still makes a valid shape.
constexpr float kMinimumExtent = 1e-3f;
// Margin of convex hulls (Bullet's default 4 cm would lift a ramp's surface noticeably).
constexpr btScalar kHullMargin = 0.01f;
// Steps a touching pair may go without contact points while Bullet still keeps its manifold
// (the bounds still overlap) before it counts as parted. A box sliding over a triangle mesh
// loses all its points for a step now and then; the pair did not part.
constexpr int kEmptyStepsBeforeExit = 4;

std::string Describe(const Component& component) {
    return component.TypeName() + " on '" + component.gameObject()->Name() + "'";
}

// Whether a record is a trigger whose collider ignores other such triggers.
bool IgnoringTrigger(const ProxyRecord& record) { return record.ignoresTriggers; }

// Which pairs of collision objects Bullet looks at: the layer table, no two statics, and never
// a body with its own triggers.
struct LayerFilter final : btOverlapFilterCallback {
    // Bullet asks this before it makes a pair. Each side's mask must hold the other's group. Plain
    // statics and free-standing triggers have no body, so two of them don't pair, while a trigger
    // riding on a body meets statics but not its own body, since both records name the same
    // BodyRecord.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const ProxyRecord* a = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ProxyRecord* b = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // An object without a record is judged by group and mask alone.
        if (!a || !b) return true;
        if (!a->body && !b->body) return false;
        return a->body != b->body;
    }
};

// Two triggers that both ignore triggers never report, so their contact points are not worked
// out. Their pair and its algorithm are still made as Bullet makes them: two boxes get their
// (here always empty) manifold with the algorithm, which keeps Bullet's order of manifolds, and
// with it the solver's order for everything else, as it was. Other shapes make theirs while
// testing: they are tested as usual and their points left unread.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const ProxyRecord* r0 = PhysicsWorld::Impl::RecordOf(object0);
    const ProxyRecord* r1 = PhysicsWorld::Impl::RecordOf(object1);
    if (r0 && r1 && IgnoringTrigger(*r0) && IgnoringTrigger(*r1) &&
        object0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        object1->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // Made once per pair and kept in it; later calls for the pair find it and return without
        // testing. needsCollision comes first, so a pair the dispatcher rejects gets no algorithm.
        if (!pair.m_algorithm && dispatcher.needsCollision(object0, object1)) {
            const btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0,
                                                 object0->getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1,
                                                 object1->getWorldTransform(), -1, -1);
            pair.m_algorithm = dispatcher.findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Looks up the material behind one contact. The child index counts only for compounds, whose
// materials run parallel to the child shapes; for a lone shape Bullet's index may be a triangle
// number, so the first material is taken. A body without colliders gets the default material.
const PhysicMaterial& MaterialAt(const ProxyRecord& record, int childIndex) {
    static const PhysicMaterial kDefault;
    if (record.materials.empty()) return kDefault;
    if (record.compound && childIndex >= 0 && childIndex < static_cast<int>(record.materials.size())) {
        return record.materials[static_cast<size_t>(childIndex)];
    }
    return record.materials.front();
}

// Called by Bullet for each contact point of objects flagged CF_CUSTOM_MATERIAL_CALLBACK: smooths
// contacts on the inner edges of triangle meshes and gives each child of a compound its own
// material.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                    const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    const ProxyRecord* r0 = PhysicsWorld::Impl::RecordOf(wrap0->getCollisionObject());
    const ProxyRecord* r1 = PhysicsWorld::Impl::RecordOf(wrap1->getCollisionObject());
    // The mesh's wrapper goes first in both calls, together with the part and triangle index of
    // that side.
    if (r0 && !r0->edgeInfos.empty()) btAdjustInternalEdgeContacts(point, wrap0, wrap1, partId0, index0);
    if (r1 && !r1->edgeInfos.empty()) btAdjustInternalEdgeContacts(point, wrap1, wrap0, partId1, index1);
    if (r0 && r1 && (r0->compound || r1->compound)) {
        const PhysicMaterial& m0 = MaterialAt(*r0, index0);
        const PhysicMaterial& m1 = MaterialAt(*r1, index1);
        // Replaces the values Bullet combined from the two objects, which for a compound body are
        // those of its first child. Friction 0.5 against 0.6 gives 0.3.
        point.m_combinedFriction = m0.friction * m1.friction;
        point.m_combinedRestitution = m0.bounciness * m1.bounciness;
    }
    return true;
}

// Bullet's memory: freed blocks are kept by size class (multiples of 64 bytes up to 4 KiB) and
// handed out again, so a parked body going back into the world (a pooled car), a new contact
// manifold or a solver array regrown after a quiet stretch reuse blocks instead of going to the
// heap every time. Fresh blocks come from operator new, like the rest of the program's memory;
// kept blocks live as long as the program.
class BulletBlocks {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;
    static constexpr std::size_t kLarge = ~std::size_t{0};

    // Puts a 16-byte header before the memory so that Give knows where it belongs. A request for
    // 100 bytes needs 116, which is class 1 and takes a 128-byte block. A total of 4096 falls into
    // the last kept class, 63; a total of 4097 goes straight to operator new.
    static void* Take(std::size_t size) {
        const std::size_t total = size + sizeof(Header);
        const std::size_t index = (total - 1) / kGranule;
        Header* header = nullptr;
        if (index < kClasses) {
            Lists& lists = Get();
            std::lock_guard<std::mutex> lock(lists.mutex);
            // Each class list is a stack, so the block returned last goes out first. Its link lay
            // where the header goes, which is why the header is written anew below.
            if (Block* block = lists.free[index]) {
                lists.free[index] = block->next;
                header = reinterpret_cast<Header*>(block);
            }
        }
        if (!header) {
            // Allocated outside the lock, and at the full size of the class, so that the block
            // fits any later request of that class.
            header = static_cast<Header*>(::operator new(index < kClasses ? (index + 1) * kGranule : total));
        }
        header->sizeClass = index < kClasses ? index : kLarge;
        return header + 1;
    }

    // Steps back to the header to find the class; large blocks go to the heap, others onto their
    // list. The memory must come from Take, because whatever precedes it is read as a header.
    static void Give(void* memory) {
        if (!memory) return;
        Header* header = static_cast<Header*>(memory) - 1;
        const std::size_t index = header->sizeClass;
        if (index == kLarge) {
            ::operator delete(header);
            return;
        }
        Lists& lists = Get();
        std::lock_guard<std::mutex> lock(lists.mutex);
        auto* block = reinterpret_cast<Block*>(header);
        block->next = lists.free[index];
        lists.free[index] = block;
    }

private:
    // Sixteen bytes wide and aligned, so the address handed out is as well aligned as the header
    // itself.
    struct alignas(16) Header {
        std::size_t sizeClass;
    };
    struct Block {
        Block* next;
    };
    struct Lists {
        std::mutex mutex;
        Block* free[kClasses] = {};
    };
    static Lists& Get() {
        // Never destroyed: Bullet objects that outlive static teardown still give their blocks back.
        static Lists* lists = new Lists();
        return *lists;
    }
};

// The constraint solver with its working arrays made up front, for twice the bodies and contacts
// the road levels' runs reach in one island (about 32 and 128), so a pile-up mid-run doesn't
// grow them.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver(int bodies, int contacts) {
        m_tmpSolverBodyPool.reserve(bodies);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(contacts);
    }
};

// The collision dispatcher with room in its manifold list made up front.
class ReservedDispatcher : public btCollisionDispatcher {
public:
    ReservedDispatcher(btCollisionConfiguration* configuration, int manifolds) : btCollisionDispatcher(configuration) {
        m_manifoldsPtr.reserve(manifolds);
    }
};

// Makes the pair cache's storage for `pairs` overlapping pairs now: that many pairs of stand-in
// proxies are added and removed again (removing keeps the storage). Before any filter is set.
void ReservePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher, int pairs) {
    // Proxy 0 is paired with each of the others, so 2048 pairs take 2049 proxies. The ids differ
    // because the cache tells pairs apart by them, and group and mask -1 set every bit, so that
    // Bullet's default rule lets the pairs in.
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
    for (size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    for (size_t i = 1; i < proxies.size(); ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], dispatcher);
}

// Sets Bullet's process-wide hooks on the first call. The static initializer runs once, so later
// worlds reuse the result, and a world made on another thread at the same moment waits for it.
void InstallBulletGlobals() {
    static const bool installed = [] {
        // Before any Bullet object exists: every block Bullet frees came from Take.
        btAlignedAllocSetCustom(&BulletBlocks::Take, &BulletBlocks::Give);
        gDeactivationTime = kSleepTime;
        gContactAddedCallback = &OnContactAdded;
        return true;
    }();
    (void)installed;
}

float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Builds the Bullet shape of one collider at the given world scale into `owner`'s storage. Returns
// nullptr (after one error line per fault) when the collider can't make a shape.
btCollisionShape* MakeShape(Collider& collider, const Vector3& scale, ProxyRecord& owner, float& volume,
                            bool& reported) {
    // `reported` is the collider's own flag, so a collider that stays unusable is logged once and
    // not on each rebuild. The checks that end here run before their case allocates anything, so
    // nothing is left over.
    auto fail = [&](const std::string& message) -> btCollisionShape* {
        if (!reported) Log::Error("Physics: " + Describe(collider) + ": " + message);
        reported = true;
        return nullptr;
    };
    // Box, sphere and capsule use sizes without a sign, so a mirrored object gets the same shape.
    // Hulls and meshes below multiply by the signed scale, which mirrors their points.
    const Vector3 absScale(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    btCollisionShape* shape = nullptr;
    switch (collider.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<BoxCollider&>(collider);
            // Bullet wants half extents: size (2, 1, 4) at scale (1.5, 1, 1) gives (1.5, 0.5, 2)
            // and a volume of 12.
            const Vector3 half = glm::max(glm::abs(box.Size()) * absScale * 0.5f, Vector3(kMinimumExtent));
            shape = new btBoxShape(ToBullet(half));
            volume = 8.0f * half.x * half.y * half.z;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<SphereCollider&>(collider);
            // A sphere can't be stretched, so the largest axis scale decides: radius 0.5 at scale
            // (1, 2, 1) becomes 1.
            const float radius = std::max(std::fabs(sphere.Radius()) * MaxAbs(absScale), kMinimumExtent);
            shape = new btSphereShape(radius);
            volume = 4.0f / 3.0f * Mathf::PI * radius * radius * radius;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<CapsuleCollider&>(collider);
            const int axis = static_cast<int>(capsule.Direction());
            // The two axes other than the capsule's own, found by wrapping round: for axis 1 they
            // are 2 and 0. The larger scale sets the radius, as with a sphere.
            const float across = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(capsule.Radius()) * across, kMinimumExtent);
            // Bullet's length leaves out the round ends. Height 2 with radius 0.5 gives 1; a
            // height below twice the radius gives 0, which leaves a sphere.
            const float length = std::max(std::fabs(capsule.Height()) * absScale[axis] - 2.0f * radius, 0.0f);
            if (axis == 0) shape = new btCapsuleShapeX(radius, length);
            else if (axis == 1) shape = new btCapsuleShape(radius, length);
            else shape = new btCapsuleShapeZ(radius, length);
            volume = Mathf::PI * radius * radius * (length + 4.0f / 3.0f * radius);
            break;
        }
        case ColliderShape::ConvexHull: {
            const auto& hull = static_cast<ConvexHullCollider&>(collider);
            if (hull.Points().size() < 4) {
                return fail("a convex hull needs at least 4 points, it has " + std::to_string(hull.Points().size()) +
                            "; set 'points' or call SetPoints");
            }
            auto* made = new btConvexHullShape();
            Vector3 low(std::numeric_limits<float>::max());
            Vector3 high(-std::numeric_limits<float>::max());
            for (const Vector3& p : hull.Points()) {
                const Vector3 scaled = p * scale;
                // The false puts off the bounds until recalcLocalAabb below, so they are worked
                // out once for the hull instead of once per point.
                made->addPoint(ToBullet(scaled), false);
                low = glm::min(low, scaled);
                high = glm::max(high, scaled);
            }
            made->recalcLocalAabb();
            made->setMargin(kHullMargin);
            made->initializePolyhedralFeatures();
            shape = made;
            // The box around the points stands in place of the true volume. It overstates a
            // slanted hull, which matters only when RebuildBody shares a body's mass among several
            // colliders.
            const Vector3 extent = high - low;
            volume = extent.x * extent.y * extent.z;
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<MeshCollider&>(collider);
            const auto& vertices = mesh.Vertices();
            const auto& indices = mesh.Triangles();
            if (indices.empty()) return fail("the mesh has no triangles; set 'triangles' or call SetMesh");
            if (indices.size() % 3 != 0) {
                return fail("'triangles' holds " + std::to_string(indices.size()) +
                            " indices, not a multiple of 3; give three vertex indices per triangle");
            }
            // The loop that adds the triangles uses these indices directly on `vertices`, so a
            // single one out of range rejects the whole mesh here.
            for (size_t i = 0; i < indices.size(); ++i) {
                if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
                    return fail("triangle index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                                " is outside the " + std::to_string(vertices.size()) + " vertices");
                }
            }
            auto* triangles = new btTriangleMesh(true, false);
            triangles->preallocateVertices(static_cast<int>(vertices.size()));
            triangles->preallocateIndices(static_cast<int>(indices.size()));
            for (size_t i = 0; i < indices.size(); i += 3) {
                triangles->addTriangle(ToBullet(vertices[static_cast<size_t>(indices[i])] * scale),
                                       ToBullet(vertices[static_cast<size_t>(indices[i + 1])] * scale),
                                       ToBullet(vertices[static_cast<size_t>(indices[i + 2])] * scale), false);
            }
            // The shape points to the triangle mesh and the edge map without owning them, so the
            // record holds all three until FreeShapes.
            owner.meshes.push_back(triangles);
            auto* made = new btBvhTriangleMeshShape(triangles, true, true);
            auto* edges = new btTriangleInfoMap();
            btGenerateInternalEdgeInfo(made, edges);
            owner.edgeInfos.push_back(edges);
            shape = made;
            // Meshes take no part in the sharing of mass, since Revisit keeps them off rigid
            // bodies.
            volume = 0.0f;
            break;
        }
    }
    owner.shapes.push_back(shape);
    return shape;
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

// Calls `visit` for every collider on `object` and below it (no list is built).
template <class F>
void ForEachColliderBelow(GameObject& object, F&& visit) {
    for (const auto& component : object.Components()) {
        if (auto* collider = dynamic_cast<Collider*>(component.get())) visit(*collider);
    }
    Transform& t = object.transform();
    // Goes down past nested bodies as well. Whether a collider belongs to this body or to a nearer
    // one is decided later by FindBodyFor.
    for (int i = 0; i < t.ChildCount(); ++i) ForEachColliderBelow(*t.GetChild(i)->gameObject(), visit);
}

// Whether a collider still stands as it did when its shape was built (within rounding).
bool SamePose(const PhysicsDetail::ProxyRecord::BuiltPose& a, const PhysicsDetail::ProxyRecord::BuiltPose& b) {
    // For rotations q and -q mean the same, hence the absolute dot product. A limit of 0.9999 lets
    // a turn of up to about 1.6 degrees pass as unchanged; scales and positions may differ by
    // 0.0001 on each axis.
    constexpr float kTolerance = 1e-4f;
    const auto near = [](const Vector3& x, const Vector3& y) {
        return std::fabs(x.x - y.x) <= kTolerance && std::fabs(x.y - y.y) <= kTolerance &&
               std::fabs(x.z - y.z) <= kTolerance;
    };
    return near(a.scale, b.scale) && near(a.position, b.position) &&
           std::fabs(glm::dot(a.rotation, b.rotation)) >= 1.0f - kTolerance;
}

}  // namespace

// --- Impl ---------------------------------------------------------------------------------------

struct PhysicsWorld::Impl::RebuildScratch {
    // One collider's shape with its place on the body and the volume that sets its share of the
    // mass.
    struct Child {
        btCollisionShape* shape;
        btTransform local;
        float volume;
    };
    std::vector<btCollisionShape*> oldShapes;
    std::vector<btTriangleMesh*> oldMeshes;
    std::vector<Child> children;
    std::vector<btScalar> masses;
};

namespace {
constexpr int kSolverBodies = 64;
constexpr int kSolverContacts = 256;
constexpr int kManifolds = 1024;
constexpr int kPairs = 2048;
constexpr int kObjects = 2048;
}  // namespace

// Builds Bullet's parts in the order they need each other: the dispatcher takes the configuration,
// and the world takes plain pointers to parts that the unique_ptrs go on owning. The layer filter
// is set after ReservePairs, so the pairs added there are judged by Bullet's default rule.
PhysicsWorld::Impl::Impl(PhysicsSettings s) : settings(std::move(s)), rebuildScratch(std::make_unique<RebuildScratch>()) {
    InstallBulletGlobals();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<ReservedDispatcher>(configuration.get(), kManifolds);
    dispatcher->setNearCallback(&NearCallback);
    broadphase = std::make_unique<PhysicsDetail::LeanBroadphase>();
    solver = std::make_unique<ReservedSolver>(kSolverBodies, kSolverContacts);
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(ToBullet(settings.gravity));
    // Only active objects get their bounds updated each step; statics are updated when moved.
    dynamics->setForceUpdateAllAabbs(false);
    // Twice the overlapping pairs and objects of the road levels' runs (about 1000 pairs).
    ReservePairs(*dynamics->getPairCache(), dispatcher.get(), kPairs);
    dynamics->getSimulationIslandManager()->getUnionFind().allocate(kObjects);
    filter = std::make_unique<LayerFilter>();
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    ReserveContactRoom();
}

void PhysicsWorld::Impl::ReserveContactRoom() {
    // The contact bookkeeping is made once, with the world, for twice the contacts of the busiest
    // road level (about 250 touching pairs, 25 events in a step, 16 receivers of one object), so
    // a step allocates nothing the first time traffic bunches up mid-run. Busier scenes still
    // grow the lists, once.
    constexpr size_t kPairs = 512;
    constexpr size_t kEvents = 64;
    constexpr size_t kPointsPerEvent = 8;
    foundPoints.reserve(kPairs);
    foundGroups.reserve(kPairs);
    emptyManifolds.reserve(kPairs);
    touching.reserve(kPairs);
    nextTouching.reserve(kPairs);
    enteringGroups.reserve(kEvents);
    // Resized rather than reserved, so that the events exist and their contact lists can be given
    // room too.
    stepEvents.resize(kEvents);
    for (ContactEvent& event : stepEvents) event.contacts.reserve(kPointsPerEvent);
    receiverScratch.reserve(kEvents);
    collisionScratch.contacts.reserve(kPointsPerEvent);
    constexpr size_t kShapesPerBody = 16;
    rebuildScratch->oldShapes.reserve(kShapesPerBody);
    rebuildScratch->oldMeshes.reserve(kShapesPerBody);
    rebuildScratch->children.reserve(kShapesPerBody);
    rebuildScratch->masses.reserve(kShapesPerBody);
}

// Takes objects out of the Bullet world before deleting them, and clears the components' pointers
// to their records, so that a component destroyed later doesn't follow one into freed memory. The
// Bullet world goes before the parts it points to.
PhysicsWorld::Impl::~Impl() {
    for (auto& record : bodies) {
        if (record->inWorld) dynamics->removeRigidBody(record->rigid);
        for (Collider* c : record->attached) c->proxy_ = nullptr;
        if (record->rigidbody) record->rigidbody->record_ = nullptr;
        delete record->rigid;
        FreeShapes(*record);
    }
    bodies.clear();
    for (auto& record : singles) {
        // Parked singles have already left the Bullet world.
        if (!record->parked) dynamics->removeCollisionObject(record->object);
        if (!record->colliders.empty() && record->colliders[0]) record->colliders[0]->proxy_ = nullptr;
        delete record->object;
        FreeShapes(*record);
    }
    singles.clear();
    dynamics.reset();
    filter.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

// Reads back the user pointer, which has to be stored as a ProxyRecord*. A BodyRecord is therefore
// cast to that type before it is stored, as RebuildBody does, because a void pointer keeps no
// type.
ProxyRecord* PhysicsWorld::Impl::RecordOf(const btCollisionObject* object) {
    return object ? static_cast<ProxyRecord*>(object->getUserPointer()) : nullptr;
}

// Turns Bullet's child index into a collider. A record with one plain shape ignores the index,
// which for a mesh names a triangle. The result is nullptr for a body without colliders and for a
// collider that ColliderDestroyed has blanked in the list, so callers must check it.
Collider* PhysicsWorld::Impl::ColliderAt(const ProxyRecord& record, int childIndex) {
    if (record.colliders.size() == 1 && !record.compound) return record.colliders.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(record.colliders.size())) return nullptr;
    return record.colliders[static_cast<size_t>(childIndex)];
}

// The centre goes through the whole transform, so scale moves it too. The pose itself carries no
// scale, because MakeShape has already worked that into the shape.
void PhysicsWorld::Impl::ShapePose(const Collider& collider, Vector3& position, Quaternion& rotation) {
    const Transform& t = collider.transform();
    rotation = t.Rotation();
    position = t.TransformPoint(collider.Center());
}

// For shapes that no Bullet object uses any more. Shapes go before the meshes and edge maps they
// point to, and the lists are emptied, so a second call frees nothing.
void PhysicsWorld::Impl::FreeShapes(ProxyRecord& record) {
    for (btCollisionShape* shape : record.shapes) delete shape;
    for (btTriangleMesh* mesh : record.meshes) delete mesh;
    for (btTriangleInfoMap* info : record.edgeInfos) delete info;
    record.shapes.clear();
    record.meshes.clear();
    record.edgeInfos.clear();
}

// Notes the collider for the next Flush. `queued_` keeps it in the list once however often it
// changes; Revisit clears the flag before it looks at the collider, so a change made after that
// queues it again.
void PhysicsWorld::Impl::Queue(Collider& collider) {
    if (collider.queued_) return;
    collider.queued_ = true;
    queuedColliders.emplace_back(&collider);
}

void PhysicsWorld::Impl::Queue(Rigidbody& body) {
    if (body.queued_) return;
    body.queued_ = true;
    queuedBodies.emplace_back(&body);
}

void PhysicsWorld::Impl::UpdateFilter(ProxyRecord& record) {
    // Noted even when there is no proxy, so that Flush doesn't find the same change again on a
    // parked single.
    record.layer = record.layerObject ? record.layerObject->Layer() : 0;
    btBroadphaseProxy* handle = record.object->getBroadphaseHandle();
    if (!handle) return;
    const bool empty = record.kind == ProxyKind::Body && record.colliders.empty();
    handle->m_collisionFilterGroup = static_cast<int>(PhysicsLayers::MaskOf(record.layer));
    // A body without colliders has an empty shape, and mask 0 keeps it out of all pairs.
    handle->m_collisionFilterMask = empty ? 0 : static_cast<int>(settings.layers.CollisionMask(record.layer));
    // Re-inserting the proxy drops its pairs; those the new layer still allows come back in the
    // next step, the others end.
    dynamics->refreshBroadphaseProxy(record.object);
    // Without waking, a body asleep on something it no longer collides with would hang in the air.
    record.object->activate(true);
}

// --- Bodies -------------------------------------------------------------------------------------

BodyRecord* PhysicsWorld::Impl::CreateBody(Rigidbody& rigidbody) {
    // Makes just the record. The Bullet body is made by RebuildBody, after the colliders queued at
    // the end have been sorted to their bodies.
    playingChanged = true;
    auto record = std::make_unique<BodyRecord>();
    record->kind = ProxyKind::Body;
    record->body = record.get();
    record->rigidbody = &rigidbody;
    record->layerObject = rigidbody.gameObject();
    record->layer = record->layerObject->Layer();
    // Written as a negated test so that NaN is caught as well.
    if (!(rigidbody.mass_ > 0.0f)) {
        Log::Error("Physics: " + Describe(rigidbody) + ": mass " + std::to_string(rigidbody.mass_) +
                   " must be above 0; using 1");
        rigidbody.mass_ = 1.0f;
    }
    rigidbody.record_ = record.get();
    BodyRecord* raw = record.get();
    bodies.push_back(std::move(record));
    // Colliders below it may belong to it now.
    ForEachColliderBelow(*rigidbody.gameObject(), [this](Collider& c) { Queue(c); });
    return raw;
}

// Frees the body with its record and queues the colliders it had, so that Revisit gives them
// another body or an object of their own. `record` no longer exists after the call.
void PhysicsWorld::Impl::RemoveBody(BodyRecord& record) {
    playingChanged = true;
    RemoveBodyFromBullet(record);
    for (Collider* c : record.attached) {
        c->proxy_ = nullptr;
        Queue(*c);
    }
    // A copy, because Detach erases each collider from `record.riders` while this loop runs.
    const std::vector<Collider*> riders = record.riders;
    for (Collider* c : riders) {
        Detach(*c);
        Queue(*c);
    }
    if (record.rigidbody) record.rigidbody->record_ = nullptr;
    // The Bullet body goes before the shapes it points to.
    delete record.rigid;
    FreeShapes(record);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == &record; });
    if (it != bodies.end()) bodies.erase(it);
}

void PhysicsWorld::Impl::RemoveBodyFromBullet(BodyRecord& record) {
    playingChanged = true;
    if (!record.inWorld) return;
    // The component takes over the velocities, so they outlast the time out of the Bullet world;
    // ReAddBody and RebuildBody read them from there.
    if (record.rigidbody) {
        record.rigidbody->velocity_ = ToEngine(record.rigid->getLinearVelocity());
        record.rigidbody->angularVelocity_ = ToEngine(record.rigid->getAngularVelocity());
    }
    dynamics->removeRigidBody(record.rigid);
    record.inWorld = false;
}

// Puts a built body into the Bullet world at its transform's pose. Bullet places a body by its
// centre of mass, so the offset is multiplied on: an unturned object at (10, 0, 0) with its centre
// at (0, 0.5, 0) stands at (10, 0.5, 0) in Bullet. Velocities are left to the caller, apart from
// the zeros for a kinematic body.
void PhysicsWorld::Impl::AddBodyToBullet(BodyRecord& record) {
    playingChanged = true;
    Rigidbody& rb = *record.rigidbody;
    btRigidBody& body = *record.rigid;
    const Transform& t = rb.transform();
    record.lastPosition = t.Position();
    record.lastRotation = t.Rotation();
    const btTransform pose =
        ToBullet(record.lastPosition, record.lastRotation) * ToBullet(record.comPosition, record.comRotation);
    body.setWorldTransform(pose);
    // Bullet would otherwise take the way from the old pose to the new one for motion of a
    // kinematic body.
    body.setInterpolationWorldTransform(pose);

    const bool kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bool mixed = false;
    // The contact callback is needed only when the children's materials differ; if they are alike,
    // the one material set on the body below serves them all.
    for (const PhysicMaterial& m : record.materials) mixed = mixed || !(m == record.materials.front());
    if (record.compound && mixed) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    else flags &= ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(flags);
    const PhysicMaterial& material = MaterialAt(record, 0);
    body.setFriction(material.friction);
    body.setRestitution(material.bounciness);
    ApplyBodyProperties(record);  // mass first: it decides whether Bullet treats the body as static

    record.layer = record.layerObject->Layer();
    const int group = static_cast<int>(PhysicsLayers::MaskOf(record.layer));
    const int mask = record.colliders.empty() ? 0 : static_cast<int>(settings.layers.CollisionMask(record.layer));
    dynamics->addRigidBody(&body, group, mask);
    record.inWorld = true;
    // Has to be right before the second ApplyBodyProperties. With a stale value that call would
    // see a changed kinematic flag, take the body out and add it again, and so come back here
    // without end.
    record.kinematicInWorld = kinematic;
    // Per-body gravity holds only when set after the body is in the world, with world gravity off
    // for it (adding a body or changing world gravity would overwrite it otherwise).
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    ApplyBodyProperties(record);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Takes the body out of play but keeps its Bullet body, its shapes and the poses they were built
// with, so that a pooled object can come back through ReAddBody without a rebuild.
void PhysicsWorld::Impl::ParkBody(BodyRecord& record) {
    RemoveBodyFromBullet(record);
    record.parked = true;
    record.hasTarget = false;
    // Colliders still in play become statics; those going out with the body stay in its shape.
    for (Collider* c : record.attached) Queue(*c);
    for (Collider* c : record.riders) Queue(*c);
}

void PhysicsWorld::Impl::UnparkBody(BodyRecord& record) {
    record.parked = false;
    record.layerObject = record.rigidbody->gameObject();
    if (!record.shapeDirty) {
        // Moved, scaled or turned against the body while out of play: the built shape no longer fits.
        bool fits = record.colliders.size() == record.builtPoses.size();
        for (size_t i = 0; fits && i < record.colliders.size(); ++i) {
            const Collider* c = record.colliders[i];
            // The two lists run parallel, so collider i is held against the pose its own shape was
            // built with. A null entry is a collider destroyed in the meantime and asks for a
            // rebuild.
            fits = c && SamePose(PoseOnBody(*c, record), record.builtPoses[i]);
        }
        if (!fits) record.shapeDirty = true;
    }
    // Colliders below it may belong to it again (or for the first time).
    ForEachColliderBelow(*record.rigidbody->gameObject(), [this](Collider& c) { Queue(c); });
}

// For a body whose built shape still fits. The velocities come from the component, where
// RemoveBodyFromBullet put them, and are set after the body is added; a kinematic body keeps the
// zeros from AddBodyToBullet.
void PhysicsWorld::Impl::ReAddBody(BodyRecord& record) {
    Rigidbody& rb = *record.rigidbody;
    AddBodyToBullet(record);
    if (!rb.isKinematic_) {
        record.rigid->setLinearVelocity(ToBullet(rb.velocity_));
        record.rigid->setAngularVelocity(rb.freezeRotation_ ? btVector3(0, 0, 0) : ToBullet(rb.angularVelocity_));
    }
}

// Gives the collider's world scale and the place of its shape in the body's unscaled frame. With
// an unturned body at (5, 0, 0), a shape centre at (5, 1, 0) becomes (0, 1, 0), and stays so
// however far the two move together. UnparkBody relies on that to tell a moved object from a
// changed one.
PhysicsDetail::ProxyRecord::BuiltPose PhysicsWorld::Impl::PoseOnBody(const Collider& collider,
                                                                     const BodyRecord& record) const {
    const Transform& bodyTransform = record.rigidbody->transform();
    const Quaternion toBody = Inverse(bodyTransform.Rotation());
    Vector3 position;
    Quaternion rotation;
    ShapePose(collider, position, rotation);
    PhysicsDetail::ProxyRecord::BuiltPose pose;
    pose.scale = collider.transform().LossyScale();
    pose.position = toBody * (position - bodyTransform.Position());
    pose.rotation = toBody * rotation;
    return pose;
}

// Copies the component's settings to the Bullet body. AddBodyToBullet calls it before and after
// adding the body; BodyPropertiesChanged and SetGravity call it for bodies in play. It wakes the
// body too, so that a new setting takes effect on one that had fallen asleep.
void PhysicsWorld::Impl::ApplyBodyProperties(BodyRecord& record) {
    Rigidbody& rb = *record.rigidbody;
    btRigidBody& body = *record.rigid;
    if (record.inWorld && rb.isKinematic_ != record.kinematicInWorld) {
        // Bullet fixes static/kinematic/dynamic handling when a body is added: re-add it.
        const btVector3 velocity = body.getLinearVelocity();
        const btVector3 spin = body.getAngularVelocity();
        RemoveBodyFromBullet(record);
        AddBodyToBullet(record);
        if (!rb.isKinematic_) {
            body.setLinearVelocity(velocity);
            body.setAngularVelocity(rb.freezeRotation_ ? btVector3(0, 0, 0) : spin);
        }
        // AddBodyToBullet has applied the remaining settings through its own calls of this method.
        return;
    }
    const bool kinematic = rb.isKinematic_;
    if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // Inertia grows in step with mass, so a new mass needs no rebuild: 0.4 per kg at 1000 kg
        // gives 400. The world-space tensor is then refreshed from it.
        body.setMassProps(rb.mass_, ToBullet(record.inertiaPerKg * rb.mass_));
    }
    body.updateInertiaTensor();
    body.setDamping(Mathf::Clamp01(rb.drag_), Mathf::Clamp01(rb.angularDrag_));
    body.setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
    // An angular factor of 0 keeps contacts from turning the body. It doesn't stop a spin the body
    // already has, which is cleared separately below.
    const float spin = rb.freezeRotation_ ? 0.0f : 1.0f;
    body.setAngularFactor(btVector3(spin, spin, spin));
    // Gyroscopic forces only matter for a body that turns.
    if (rb.freezeRotation_) body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    if (rb.freezeRotation_) body.setAngularVelocity(btVector3(0, 0, 0));
    if (record.inWorld) {
        const bool gravity = rb.useGravity_ && !kinematic;
        // Bullet stores gravity as a force for the mass of the moment, so this has to follow
        // setMassProps.
        body.setGravity(gravity ? ToBullet(settings.gravity) : btVector3(0, 0, 0));
    }
    // Bodies moved by the game must not fall asleep between targets. Leaving that state takes
    // forceActivationState, because Bullet's plain setter, which activate uses, doesn't change it.
    if (kinematic || record.driven) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

// Builds the body's shape anew from the attached colliders and puts it back into the Bullet world
// with its velocities kept. The Bullet body itself is made on the first call and reused after
// that. Flush calls this after the colliders are sorted out, so several changes cost one rebuild.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& record) {
    record.shapeDirty = false;
    const bool wasInWorld = record.inWorld;
    btVector3 velocity(0, 0, 0);
    btVector3 spin(0, 0, 0);
    // In play the Bullet body holds the current velocities, otherwise the component does.
    if (wasInWorld) {
        velocity = record.rigid->getLinearVelocity();
        spin = record.rigid->getAngularVelocity();
        RemoveBodyFromBullet(record);
    } else {
        velocity = ToBullet(record.rigidbody->velocity_);
        spin = ToBullet(record.rigidbody->angularVelocity_);
    }
    // The old shapes are noted in kept storage and the record's lists emptied, keeping their room.
    RebuildScratch& scratch = *rebuildScratch;
    std::vector<btCollisionShape*>& oldShapes = scratch.oldShapes;
    // The Bullet body still points to the old shapes, so they are deleted only after it has been
    // given the new root.
    oldShapes.assign(record.shapes.begin(), record.shapes.end());
    record.shapes.clear();
    std::vector<btTriangleMesh*>& oldMeshes = scratch.oldMeshes;
    oldMeshes.assign(record.meshes.begin(), record.meshes.end());
    record.meshes.clear();
    record.colliders.clear();
    record.materials.clear();
    record.builtPoses.clear();

    const Transform& bodyTransform = record.rigidbody->transform();
    const Vector3 bodyPosition = bodyTransform.Position();
    const Quaternion toBody = Inverse(bodyTransform.Rotation());
    using Child = RebuildScratch::Child;
    std::vector<Child>& children = scratch.children;
    children.clear();
    // Children, colliders, materials and built poses are filled together, so one index fits all
    // four; ColliderAt and MaterialAt rely on that when they are given Bullet's child index. A
    // collider without a usable shape is left out of them but stays in `attached`, so a later
    // rebuild tries it again.
    for (Collider* c : record.attached) {
        float volume = 0.0f;
        btCollisionShape* shape = MakeShape(*c, c->transform().LossyScale(), record, volume, c->reportedInvalid_);
        if (!shape) continue;
        Vector3 position;
        Quaternion rotation;
        ShapePose(*c, position, rotation);
        children.push_back({shape, ToBullet(toBody * (position - bodyPosition), toBody * rotation), volume});
        record.colliders.push_back(c);
        record.materials.push_back(c->Material());
        record.builtPoses.push_back(PoseOnBody(*c, record));
    }

    const float mass = record.rigidbody->mass_;
    btCollisionShape* root = nullptr;
    btVector3 inertia(0, 0, 0);
    btTransform principal = btTransform::getIdentity();
    if (children.empty()) {
        root = new btEmptyShape();
        record.shapes.push_back(root);
        // Two fifths of the mass times the radius squared: 10 kg gives 4 on each axis. It keeps a
        // body without colliders able to turn.
        inertia = btVector3(mass, mass, mass) * 0.4f;  // a solid ball of radius 1 m
    } else if (children.size() == 1) {
        root = children[0].shape;
        // A lone shape needs no compound. The Bullet body takes the shape's own pose on the body
        // as its frame, and comPosition and comRotation keep the way back to the transform.
        principal = children[0].local;
        root->calculateLocalInertia(mass, inertia);
    } else {
        auto* compound = new btCompoundShape(true, static_cast<int>(children.size()));
        float totalVolume = 0.0f;
        for (const Child& child : children) totalVolume += child.volume;
        std::vector<btScalar>& masses = scratch.masses;
        masses.clear();
        for (const Child& child : children) {
            compound->addChildShape(child.local, child.shape);
            // The mass is split by volume, as if the density were the same throughout: 1200 kg
            // over volumes 3 and 1 gives 900 and 300. Flat hulls can add up to volume 0, and then
            // the shares are equal.
            masses.push_back(totalVolume > 0.0f ? mass * child.volume / totalVolume
                                                : mass / static_cast<float>(children.size()));
        }
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Moves the children so that the compound's origin is the centre of mass and its axes are
        // the principal ones. Only the last update recomputes the bounds, when the children are
        // all in place.
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i),
                                           i + 1 == compound->getNumChildShapes());
        }
        record.shapes.push_back(compound);
        root = compound;
    }
    record.compound = children.size() > 1;
    record.comPosition = ToEngine(principal.getOrigin());
    record.comRotation = ToEngineRotation(principal.getRotation());
    // Kept per kilogram so that ApplyBodyProperties can follow a change of mass.
    record.inertiaPerKg = mass > 0.0f ? ToEngine(inertia) / mass : Vector3(1.0f);

    if (!record.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, root, inertia);
        record.rigid = new btRigidBody(info);
        record.object = record.rigid;
        record.rigid->setUserPointer(static_cast<ProxyRecord*>(&record));
    } else {
        record.rigid->setCollisionShape(root);
    }
    for (btCollisionShape* shape : oldShapes) delete shape;
    for (btTriangleMesh* mesh : oldMeshes) delete mesh;
    oldShapes.clear();
    oldMeshes.clear();

    AddBodyToBullet(record);
    if (!record.rigidbody->isKinematic_) {
        record.rigid->setLinearVelocity(velocity);
        record.rigid->setAngularVelocity(record.rigidbody->freezeRotation_ ? btVector3(0, 0, 0) : spin);
    }
}

// --- Colliders ----------------------------------------------------------------------------------

ProxyRecord* PhysicsWorld::Impl::CreateSingle(Collider& collider, BodyRecord* rider) {
    // Makes a collision object of its own for a static collider or a trigger. `rider` is the body
    // that carries a trigger and is null for statics; stored as the record's `body`, it keeps the
    // filter from pairing the trigger with that body.
    playingChanged = true;
    auto record = std::make_unique<ProxyRecord>();
    record->kind = collider.IsTrigger() ? ProxyKind::Trigger : ProxyKind::Static;
    record->body = rider;
    float volume = 0.0f;
    btCollisionShape* shape =
        MakeShape(collider, collider.transform().LossyScale(), *record, volume, collider.reportedInvalid_);
    if (!shape) {
        // The collider is left without a record, so Revisit tries again the next time it is
        // queued.
        FreeShapes(*record);
        return nullptr;
    }
    record->colliders = {&collider};
    record->ignoresTriggers = collider.IsTrigger() && collider.IgnoresTriggers();
    record->materials = {collider.Material()};
    record->layerObject = collider.gameObject();
    record->layer = record->layerObject->Layer();
    // SyncPoses rotates this and adds it to the object's position: a centre at (0, 1, 0) under
    // scale 2 gives (0, 2, 0).
    record->offset = collider.Center() * collider.transform().LossyScale();
    // Only the scale counts for a single, because its pose is written afresh when it returns.
    // Position and rotation hold fixed values, and Revisit compares them with the same ones.
    record->builtPoses.assign(1, {collider.transform().LossyScale(), Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f)});

    auto* object = new btCollisionObject();
    object->setCollisionShape(shape);
    object->setUserPointer(static_cast<ProxyRecord*>(record.get()));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // OnContactAdded uses the mesh's edge data, and Bullet calls it when one of the two objects
    // has this flag.
    if (!record->edgeInfos.empty()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);
    object->setFriction(collider.Material().friction);
    object->setRestitution(collider.Material().bounciness);
    const Transform& t = collider.transform();
    record->lastPosition = t.Position();
    record->lastRotation = t.Rotation();
    Vector3 position;
    Quaternion rotation;
    ShapePose(collider, position, rotation);
    // Placed before it is added, so that its bounds enter the broadphase where the collider
    // stands.
    object->setWorldTransform(ToBullet(position, rotation));
    record->object = object;
    dynamics->addCollisionObject(object, static_cast<int>(PhysicsLayers::MaskOf(record->layer)),
                                 static_cast<int>(settings.layers.CollisionMask(record->layer)));
    // Statics are looked at only when something active meets them; a trigger riding on a body
    // moves every step and stays active.
    object->forceActivationState(rider ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (rider) rider->riders.push_back(&collider);
    collider.proxy_ = record.get();
    ProxyRecord* raw = record.get();
    singles.push_back(std::move(record));
    return raw;
}

// The collider keeps its pointer to this record, and the object and its shapes stay built, so
// UnparkSingle has just to place and add them.
void PhysicsWorld::Impl::ParkSingle(ProxyRecord& record) {
    playingChanged = true;
    dynamics->removeCollisionObject(record.object);
    record.parked = true;
}

void PhysicsWorld::Impl::UnparkSingle(ProxyRecord& record, Collider& collider) {
    playingChanged = true;
    record.parked = false;
    // Layer and pose are read again, since a parked record is left out of SyncPoses and has no
    // proxy for UpdateFilter to change.
    record.layer = record.layerObject->Layer();
    const Transform& t = collider.transform();
    record.lastPosition = t.Position();
    record.lastRotation = t.Rotation();
    Vector3 position;
    Quaternion rotation;
    ShapePose(collider, position, rotation);
    btCollisionObject* object = record.object;
    object->setWorldTransform(ToBullet(position, rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    dynamics->addCollisionObject(object, static_cast<int>(PhysicsLayers::MaskOf(record.layer)),
                                 static_cast<int>(settings.layers.CollisionMask(record.layer)));
    object->forceActivationState(record.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

// Ends with the record destroyed. The collider's pointer and the body's list of riders are not
// touched here; Detach clears both first.
void PhysicsWorld::Impl::RemoveSingle(ProxyRecord& record) {
    playingChanged = true;
    if (!record.parked) dynamics->removeCollisionObject(record.object);
    delete record.object;
    record.object = nullptr;
    FreeShapes(record);
    auto it = std::find_if(singles.begin(), singles.end(), [&](const auto& s) { return s.get() == &record; });
    if (it != singles.end()) singles.erase(it);
}

// Cuts the collider from what represents it. On a body it comes off the list and the body is
// marked for a rebuild, so the Bullet shape holds it until then. A single is freed at once, so its
// record must not be used afterwards.
void PhysicsWorld::Impl::Detach(Collider& collider) {
    ProxyRecord* proxy = collider.proxy_;
    if (!proxy) return;
    collider.proxy_ = nullptr;
    if (proxy->kind == ProxyKind::Body) {
        auto* body = static_cast<BodyRecord*>(proxy);
        std::erase(body->attached, &collider);
        body->shapeDirty = true;
        return;
    }
    if (proxy->body) std::erase(proxy->body->riders, &collider);
    RemoveSingle(*proxy);
}

// Works out what the collider should be now, compares that with what it is and changes as little
// as it can. An inactive collider wants nothing; a trigger, or a collider without a body, wants an
// object of its own; a mesh on a body is refused; the rest become part of the body found by
// FindBodyFor.
void PhysicsWorld::Impl::Revisit(Collider& collider) {
    collider.queued_ = false;
    const bool active = collider.IsActiveAndEnabled() && !collider.IsDestroyRequested();
    Rigidbody* rigidbody = active ? FindBodyFor(collider) : nullptr;
    BodyRecord* body = nullptr;
    if (rigidbody) {
        // A body can turn up here without a record or still parked. Bringing it into play queues
        // the colliders below it, which is why Flush goes round its collider queue more than once.
        body = rigidbody->record_ ? rigidbody->record_ : CreateBody(*rigidbody);
        if (body->parked) UnparkBody(*body);
    }

    enum class Want { None, OnBody, Single } want = Want::None;
    if (active) {
        if (collider.IsTrigger()) want = Want::Single;
        else if (!body) want = Want::Single;
        else if (collider.Shape() == ColliderShape::Mesh) {
            if (!collider.reportedInvalid_) {
                Log::Error("Physics: " + Describe(collider) + " belongs to the rigid body on '" +
                           rigidbody->gameObject()->Name() +
                           "'; triangle meshes are static only: use a ConvexHullCollider there");
            }
            collider.reportedInvalid_ = true;
        } else {
            want = Want::OnBody;
        }
    }

    ProxyRecord* current = collider.proxy_;
    bool same = false;
    if (want == Want::None) same = current == nullptr;
    else if (want == Want::OnBody) same = current == body;
    else {
        // Statics have no body in their record, so a collider that stops being a trigger counts as
        // changed, and so does a trigger that now belongs to another body.
        same = current && current->kind == (collider.IsTrigger() ? ProxyKind::Trigger : ProxyKind::Static) &&
               current->body == (collider.IsTrigger() ? body : nullptr);
    }
    // Read and cleared before the early returns, so one change of shape is handled once.
    const bool shapeDirty = collider.shapeDirty_;
    collider.shapeDirty_ = false;
    // What was built is worth keeping only if it will still fit. After a change of shape, or when
    // the collider is being destroyed, control falls through to Detach.
    if (want == Want::None && current && !shapeDirty && !collider.IsDestroyRequested()) {
        // Out of play for now (a pooled object): what was built waits for its return.
        if (current->kind != ProxyKind::Body) {
            if (!current->parked) ParkSingle(*current);
            return;
        }
        if (current->parked) return;  // put aside with its body
    }
    if (same && !shapeDirty) {
        if (!current || !current->parked) return;
        // Only parked singles get this far, because a collider that stays on a body has had its
        // body unparked above.
        if (SamePose(current->builtPoses.front(), {collider.transform().LossyScale(), Vector3(0.0f),
                                                    Quaternion(1.0f, 0.0f, 0.0f, 0.0f)})) {
            UnparkSingle(*current, collider);
            return;
        }
        // Scaled while out of play: built anew below.
    }
    if (same && want == Want::OnBody) {
        // One changed collider rebuilds the whole body, since the shares of mass and the centre
        // depend on all of them.
        body->shapeDirty = true;
        return;
    }
    Detach(collider);
    if (want == Want::OnBody) {
        // Sorted by instance id, so the order of the children in the compound doesn't depend on
        // the order in which colliders were queued.
        auto at = std::lower_bound(body->attached.begin(), body->attached.end(), &collider,
                                   [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
        body->attached.insert(at, &collider);
        body->shapeDirty = true;
        collider.proxy_ = body;
    } else if (want == Want::Single) {
        CreateSingle(collider, collider.IsTrigger() ? body : nullptr);
    }
}

// Brings the Bullet world up to date with the queued changes in a fixed order: bodies first, so
// that colliders find them; then colliders, which mark bodies for a rebuild; then one rebuild per
// marked body; and layers last, when the objects are in place.
void PhysicsWorld::Impl::Flush() {
    if (!queuedBodies.empty()) {
        std::vector<Ref<Rigidbody>>& list = bodyBatch;
        list.clear();
        // After the swap, work queued during the loop goes to an empty list, and both lists keep
        // their storage for the next Flush.
        list.swap(queuedBodies);
        // By instance id, so the outcome doesn't depend on the order of queueing. References whose
        // object is gone sort to the end and are skipped.
        std::sort(list.begin(), list.end(), [](const Ref<Rigidbody>& a, const Ref<Rigidbody>& b) {
            return a.Get() && b.Get() ? a->InstanceId() < b->InstanceId() : a.Get() != nullptr;
        });
        for (const Ref<Rigidbody>& ref : list) {
            Rigidbody* rb = ref.Get();
            if (!rb) continue;
            rb->queued_ = false;
            const bool wanted = rb->IsActiveAndEnabled() && !rb->IsDestroyRequested();
            // The four cases are new, returning, destroyed and switched off. A body being
            // destroyed is freed with its record, while one that is merely inactive is parked with
            // what was built.
            if (wanted && !rb->record_) CreateBody(*rb);
            else if (wanted && rb->record_->parked) UnparkBody(*rb->record_);
            else if (!wanted && rb->record_ && rb->IsDestroyRequested()) RemoveBody(*rb->record_);
            else if (!wanted && rb->record_ && !rb->record_->parked) ParkBody(*rb->record_);
        }
        list.clear();
    }
    // Goes round again because Revisit can bring a body into play, and that body queues the
    // colliders below it.
    while (!queuedColliders.empty()) {
        std::vector<Ref<Collider>>& list = colliderBatch;
        list.clear();
        list.swap(queuedColliders);
        std::sort(list.begin(), list.end(), [](const Ref<Collider>& a, const Ref<Collider>& b) {
            return a.Get() && b.Get() ? a->InstanceId() < b->InstanceId() : a.Get() != nullptr;
        });
        for (const Ref<Collider>& ref : list) {
            if (Collider* c = ref.Get()) Revisit(*c);
        }
        list.clear();
    }
    for (auto& body : bodies) {
        if (body->parked) continue;
        if (body->shapeDirty) RebuildBody(*body);
        else if (!body->inWorld) ReAddBody(*body);  // back from being parked, as it was built
    }
    if (layersDirty) {
        layersDirty = false;
        for (auto& body : bodies) {
            // Objects added above have just read their layer, so only those that still differ are
            // refreshed.
            if (body->inWorld && body->layerObject->Layer() != body->layer) UpdateFilter(*body);
        }
        for (auto& single : singles) {
            if (single->layerObject->Layer() != single->layer) UpdateFilter(*single);
        }
    }
}

// --- Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::UpdatePlaying() {
    // The lists hold plain pointers to the records, so whatever adds, parks or removes one must
    // set playingChanged; a missed flag would leave a pointer to a freed record here.
    if (!playingChanged) return;
    playingChanged = false;
    playingBodies.clear();
    for (auto& record : bodies) {
        if (record->inWorld) playingBodies.push_back(record.get());
    }
    playingSingles.clear();
    for (auto& record : singles) {
        if (!record->parked) playingSingles.push_back(record.get());
    }
}

// Carries poses written by the game into Bullet. A step of 0, as from SyncTransforms, handles just
// teleports and bounds, and move targets wait for a real step. Bodies go first, because the
// triggers riding on them use their targets and last poses.
void PhysicsWorld::Impl::SyncPoses(float step) {
    UpdatePlaying();
    for (BodyRecord* playing : playingBodies) {
        BodyRecord& record = *playing;
        Rigidbody& rb = *record.rigidbody;
        btRigidBody& body = *record.rigid;
        const btTransform com = ToBullet(record.comPosition, record.comRotation);
        const Transform& t = rb.transform();
        const Vector3 position = t.Position();
        const Quaternion rotation = t.Rotation();
        // Compared exactly: Step notes what the transform returns after its own write, so a
        // difference means that something else moved the object.
        if (position != record.lastPosition || rotation != record.lastRotation) {
            // Written by the game: a teleport.
            const btTransform pose = ToBullet(position, rotation) * com;
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (rb.isKinematic_) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            body.activate(true);
            // With a real step Bullet updates the bounds of active objects itself.
            if (step <= 0.0f) dynamics->updateSingleAabb(&body);
            record.lastPosition = position;
            record.lastRotation = rotation;
        }
        if (step <= 0.0f) continue;

        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            // When just one of the two is given, the other stays as it is now.
            record.targetPosition = rb.hasMovePosition_ ? rb.movePosition_ : position;
            record.targetRotation = rb.hasMoveRotation_ ? glm::normalize(rb.moveRotation_) : rotation;
            rb.hasMovePosition_ = false;
            rb.hasMoveRotation_ = false;
            record.hasTarget = true;
            // Turns the target into a velocity, so that whatever the body hits is pushed as by a
            // moving object: 0.1 m in a step of 0.02 s is 5 m/s.
            const btTransform from = ToBullet(position, rotation) * com;
            const btTransform to = ToBullet(record.targetPosition, record.targetRotation) * com;
            btVector3 velocity;
            btVector3 spin;
            btTransformUtil::calculateVelocity(from, to, step, velocity, spin);
            if (rb.freezeRotation_) spin.setZero();
            if (rb.isKinematic_) {
                // Bullet derives a kinematic body's velocity from its last and new pose.
                body.setWorldTransform(to);
            } else {
                body.setWorldTransform(to);
                body.setInterpolationWorldTransform(to);
                body.setLinearVelocity(velocity);
                body.setAngularVelocity(spin);
                // `driven` marks a free body that is held awake while it is given targets. The
                // first step without a target lifts that again below.
                if (!record.driven) {
                    record.driven = true;
                    body.forceActivationState(DISABLE_DEACTIVATION);
                }
            }
            // Noted before the solver changes it, because enter events report the speed at which
            // the two met.
            record.preStepVelocity = ToEngine(velocity);
        } else {
            if (record.driven) {
                record.driven = false;
                body.forceActivationState(ACTIVE_TAG);
                // Starts the half second before sleep from zero.
                body.setDeactivationTime(0.0f);
            }
            record.preStepVelocity = rb.isKinematic_ ? Vector3(0.0f) : ToEngine(body.getLinearVelocity());
        }
    }

    for (ProxyRecord* playing : playingSingles) {
        ProxyRecord& record = *playing;
        Collider* collider = record.colliders.front();
        if (!collider) continue;
        const Transform& t = collider->transform();
        Vector3 position = t.Position();
        Quaternion rotation = t.Rotation();
        if (record.body && record.body->hasTarget) {
            // Riding on a body that is driven to a new pose this step: keep its place on the body.
            const BodyRecord& body = *record.body;
            // The trigger's place on the body comes from the poses before the move: with the body
            // at the origin, its target at (1, 0, 0) and the trigger at (0, 2, 0), the trigger
            // goes to (1, 2, 0). The loop above has already brought the body's last pose up to
            // date.
            const Quaternion toBody = Inverse(body.lastRotation);
            const Vector3 localPosition = toBody * (position - body.lastPosition);
            const Quaternion localRotation = toBody * rotation;
            position = body.targetPosition + body.targetRotation * localPosition;
            rotation = body.targetRotation * localRotation;
        } else if (position == record.lastPosition && rotation == record.lastRotation) {
            continue;
        }
        // The transform's own pose is noted, not the one computed for the target. Once Step has
        // moved the body, a trigger carried along differs from it and is placed again in the next
        // step.
        record.lastPosition = t.Position();
        record.lastRotation = t.Rotation();
        record.object->setWorldTransform(ToBullet(position + rotation * record.offset, rotation));
        // Active objects (triggers riding on bodies) get their bounds updated by the step itself.
        if (step <= 0.0f || !record.object->isActive()) dynamics->updateSingleAabb(record.object);
    }
}

// One step of the simulation: queued changes and poses go in, Bullet advances, poses come out.
// Events are sent last, when the loops over the bodies are done and a callback may add or remove
// some.
void PhysicsWorld::Impl::Step(float step) {
    Flush();
    SyncPoses(step);
    // With 0 substeps Bullet advances once by exactly `step` and carries no remainder over to the
    // next call.
    dynamics->stepSimulation(step, 0, step);
    ++steps;

    UpdatePlaying();
    for (BodyRecord* playing : playingBodies) {
        BodyRecord& record = *playing;
        Transform& t = record.rigidbody->transform();
        const btTransform com = ToBullet(record.comPosition, record.comRotation);
        if (record.hasTarget) {
            record.hasTarget = false;
            // A free body has been moved on by its velocity and by contacts during the step, so it
            // is put at exactly the pose that was asked for.
            const btTransform pose = ToBullet(record.targetPosition, record.targetRotation) * com;
            record.rigid->setWorldTransform(pose);
            if (!record.rigidbody->isKinematic_) record.rigid->setInterpolationWorldTransform(pose);
            t.SetPositionAndRotation(record.targetPosition, record.targetRotation);
        } else if (!record.rigidbody->isKinematic_ && record.rigid->isActive()) {
            const btTransform pose = record.rigid->getWorldTransform() * com.inverse();
            // A frozen rotation stays exactly the game's (Bullet's round trip would nudge it).
            const Quaternion rotation =
                record.rigidbody->freezeRotation_ ? record.lastRotation : ToEngineRotation(pose.getRotation());
            const Vector3 center = ToEngine(record.rigid->getWorldTransform().getOrigin());
            // Takes the offset to the centre of mass off again: a centre at (10, 0.5, 0) with
            // comPosition (0, 0.5, 0) and no turn gives (10, 0, 0).
            t.SetPositionAndRotation(center - rotation * record.comPosition, rotation);
        } else {
            // Sleeping bodies and kinematic ones without a target haven't been moved by Bullet, so
            // their transforms are not written.
            continue;
        }
        record.lastPosition = t.Position();
        record.lastRotation = t.Rotation();
    }

    CollectEvents();
    Deliver(stepEvents, stepEventCount);
}

// --- Events -------------------------------------------------------------------------------------

namespace {

Rigidbody* BodyOf(const ProxyRecord* record) {
    return record && record->body ? record->body->rigidbody : nullptr;
}

// A trigger riding on a body answers with that body's velocity, a static with zero.
Vector3 VelocityOf(const ProxyRecord* record) {
    return record && record->body ? record->body->preStepVelocity : Vector3(0.0f);
}

// Orders pairs by idA, then by idB. `touching` is kept sorted this way, which the binary searches
// and the merge in CollectEvents need.
bool Before(const TouchPair& x, int64_t idA, int64_t idB) {
    return x.idA < idA || (x.idA == idA && x.idB < idB);
}

}  // namespace

// Hands out the next event of a list that grows but isn't shortened, so the contact lists keep
// their storage. `pair` may still hold values from an earlier step and must be set by the caller.
// The reference is good until the next call, which may move the list.
PhysicsDetail::ContactEvent& PhysicsWorld::Impl::AddStepEvent() {
    if (stepEventCount == stepEvents.size()) {
        stepEvents.emplace_back();
        stepEvents.back().contacts.reserve(stepEvents.front().contacts.capacity());
    }
    ContactEvent& event = stepEvents[stepEventCount++];
    event.kind = EventKind::CollisionEnter;
    event.contacts.clear();
    event.relativeVelocity = Vector3(0.0f);
    event.impulse = Vector3(0.0f);
    return event;
}

// Works out which pairs of colliders began or stopped touching in this step. Contact points are
// gathered under a key of two instance ids, sorted and grouped, then compared with `touching` from
// the step before. Exits come before enters in the result, and both are in key order.
void PhysicsWorld::Impl::CollectEvents() {
    using PhysicsDetail::EmptyManifold;
    using PhysicsDetail::FoundGroup;
    using PhysicsDetail::FoundPoint;
    stepEventCount = 0;
    foundPoints.clear();
    foundGroups.clear();
    emptyManifolds.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        const ProxyRecord* r0 = RecordOf(manifold->getBody0());
        const ProxyRecord* r1 = RecordOf(manifold->getBody1());
        // Two triggers that ignore triggers never touch: nothing to report or keep.
        if (r0 && r1 && IgnoringTrigger(*r0) && IgnoringTrigger(*r1)) continue;
        // Set aside to tell a short gap in the contact from a real parting further down.
        if (count == 0) {
            emptyManifolds.push_back({manifold, manifold->getBody0(), manifold->getBody1()});
            continue;
        }
        if (!r0 || !r1) continue;
        // Between two single colliders every point names the same pair: one entry for them all.
        const bool whole = r0->colliders.size() == 1 && !r0->compound && r1->colliders.size() == 1 && !r1->compound;
        for (int j = 0; j < count;) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            Collider* c0 = ColliderAt(*r0, point.m_index0);
            Collider* c1 = ColliderAt(*r1, point.m_index1);
            // A compound is read point by point, as each point may belong to another child.
            // Between two single colliders one entry covers all the points.
            const int run = whole ? count - j : 1;
            if (!c0 || !c1 || c0 == c1) {
                j += run;
                continue;
            }
            // The lower id goes first, so a pair has the same key whichever way round Bullet holds
            // it. aIsBody0 remembers the direction for the normals.
            const bool zeroFirst = c0->InstanceId() < c1->InstanceId();
            FoundPoint found;
            found.a = zeroFirst ? c0 : c1;
            found.b = zeroFirst ? c1 : c0;
            found.idA = found.a->InstanceId();
            found.idB = found.b->InstanceId();
            found.recordA = zeroFirst ? r0 : r1;
            found.recordB = zeroFirst ? r1 : r0;
            found.manifold = manifold;
            found.index = j;
            found.count = run;
            // std::sort doesn't keep equal elements in their order, so the position found is noted
            // and serves as the last key.
            found.order = static_cast<int>(foundPoints.size());
            found.aIsBody0 = zeroFirst;
            // One point at distance 0 or less is enough, so the loop ends at the first.
            for (int k = j; k < j + run && !found.penetrating; ++k) {
                found.penetrating = manifold->getContactPoint(k).getDistance() <= 0.0f;
            }
            foundPoints.push_back(found);
            j += run;
        }
    }
    // Points of one pair together, pairs by key, points of a pair in the order Bullet gave them.
    const auto byKey = [](const FoundPoint& x, const FoundPoint& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        return x.order < y.order;
    };
    std::sort(foundPoints.begin(), foundPoints.end(), byKey);

    // Runs of equal keys become one group covering the entries from `begin` up to but not
    // including `end`. The group counts as penetrating when one of its entries does.
    for (size_t i = 0; i < foundPoints.size();) {
        FoundGroup group;
        group.idA = foundPoints[i].idA;
        group.idB = foundPoints[i].idB;
        group.begin = i;
        while (i < foundPoints.size() && foundPoints[i].idA == group.idA && foundPoints[i].idB == group.idB) {
            group.penetrating = group.penetrating || foundPoints[i].penetrating;
            ++i;
        }
        group.end = i;
        foundGroups.push_back(group);
    }
    // By address, because old pairs are looked up below by the manifold they had.
    std::sort(emptyManifolds.begin(), emptyManifolds.end(),
              [](const EmptyManifold& x, const EmptyManifold& y) { return x.manifold < y.manifold; });
    const auto groupOf = [this](int64_t idA, int64_t idB) -> const FoundGroup* {
        auto it = std::lower_bound(foundGroups.begin(), foundGroups.end(), std::make_pair(idA, idB),
                                   [](const FoundGroup& g, const std::pair<int64_t, int64_t>& k) {
                                       return g.idA < k.first || (g.idA == k.first && g.idB < k.second);
                                   });
        return it != foundGroups.end() && it->idA == idA && it->idB == idB ? &*it : nullptr;
    };

    // A pair starts touching when its surfaces meet and keeps touching while Bullet keeps any of
    // its contact points (they go a few centimetres after the surfaces part), so resting contacts
    // don't flicker.
    std::vector<TouchPair>& now = nextTouching;
    now.clear();
    enteringGroups.clear();
    for (size_t g = 0; g < foundGroups.size(); ++g) {
        const FoundGroup& group = foundGroups[g];
        const FoundPoint& first = foundPoints[group.begin];
        auto it = std::lower_bound(touching.begin(), touching.end(), group,
                                   [](const TouchPair& x, const FoundGroup& k) { return Before(x, k.idA, k.idB); });
        const bool was = it != touching.end() && it->idA == group.idA && it->idB == group.idB;
        // Points with a gap between the surfaces, say 0.01, don't start a touch but do keep one
        // going.
        if (!was && !group.penetrating) continue;
        const auto* manifold = static_cast<const btPersistentManifold*>(first.manifold);
        TouchPair touch;
        touch.idA = group.idA;
        touch.idB = group.idB;
        touch.a = first.a;
        touch.b = first.b;
        touch.bodyA = BodyOf(first.recordA);
        touch.bodyB = BodyOf(first.recordB);
        touch.trigger = first.recordA->kind == ProxyKind::Trigger || first.recordB->kind == ProxyKind::Trigger;
        touch.manifold = manifold;
        // Bullet's order, not that of the ids: these two are compared with the manifold's own
        // bodies in a later step.
        touch.objectA = manifold->getBody0();
        touch.objectB = manifold->getBody1();
        now.push_back(std::move(touch));
        if (!was) enteringGroups.push_back(g);
    }
    // Pairs without points whose manifold Bullet still keeps stay touching for a few steps.
    for (const TouchPair& old : touching) {
        // Pairs that have points were added above. Of the others, one with a count of 2 passes, as
        // 2 + 1 is below 4, and its count becomes 3; on the next empty step 3 + 1 reaches the
        // limit and the pair is let go.
        if (groupOf(old.idA, old.idB) || old.emptySteps + 1 >= kEmptyStepsBeforeExit) continue;
        auto it = std::lower_bound(emptyManifolds.begin(), emptyManifolds.end(), old.manifold,
                                   [](const EmptyManifold& m, const void* key) { return m.manifold < key; });
        // Bullet reuses the memory of its manifolds, so the same address may by now belong to two
        // other objects. Comparing the objects as well rules that out.
        if (it == emptyManifolds.end() || it->manifold != old.manifold || it->object0 != old.objectA ||
            it->object1 != old.objectB) {
            continue;
        }
        if (!old.a || !old.b) continue;
        TouchPair kept = old;
        ++kept.emptySteps;
        now.push_back(std::move(kept));
    }
    // The kept pairs were added at the end, out of order, and the steps below search and merge
    // this list.
    std::sort(now.begin(), now.end(), [](const TouchPair& x, const TouchPair& y) { return Before(x, y.idA, y.idB); });

    // Exits: in the previous set, not in this one.
    size_t j = 0;
    for (const TouchPair& old : touching) {
        while (j < now.size() && Before(now[j], old.idA, old.idB)) ++j;
        // Both lists are sorted, so j only moves forward and a single pass finds the pairs that
        // are missing.
        if (j < now.size() && now[j].idA == old.idA && now[j].idB == old.idB) continue;
        ContactEvent& event = AddStepEvent();
        event.kind = old.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
        event.pair = old;
    }
    // Enters, in key order (the groups are sorted by key).
    for (const size_t g : enteringGroups) {
        const FoundGroup& group = foundGroups[g];
        // The search finds the pair, because the loop over the groups put one into `now` for each
        // entry of enteringGroups.
        auto it = std::lower_bound(now.begin(), now.end(), group,
                                   [](const TouchPair& x, const FoundGroup& k) { return Before(x, k.idA, k.idB); });
        ContactEvent& event = AddStepEvent();
        event.pair = *it;
        event.kind = it->trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
        if (!it->trigger) {
            const FoundPoint& first = foundPoints[group.begin];
            for (size_t k = group.begin; k < group.end; ++k) {
                const FoundPoint& ref = foundPoints[k];
                const auto* manifold = static_cast<const btPersistentManifold*>(ref.manifold);
                for (int index = ref.index; index < ref.index + ref.count; ++index) {
                    const btManifoldPoint& point = manifold->getContactPoint(index);
                    // Bullet's normal points from body 1 toward body 0, so it is turned round when
                    // a is body 1. Deliver turns it once more for the collider on the other side.
                    const btVector3 normalTowardA = ref.aIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                    ContactPoint contact;
                    contact.point = ToEngine((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                    contact.normal = ToEngine(normalTowardA);
                    contact.separation = point.getDistance();
                    contact.thisCollider = first.a;
                    contact.otherCollider = first.b;
                    event.contacts.push_back(contact);
                    event.impulse += ToEngine(normalTowardA * point.getAppliedImpulse());
                }
            }
            // The velocity of b as seen from a: when a moves at 5 m/s toward a static b, this is
            // -5 along that direction. It uses the speeds from before the step, since the solver
            // has already changed the bodies' own.
            event.relativeVelocity = VelocityOf(first.recordB) - VelocityOf(first.recordA);
        }
    }
    // The new set becomes the one to compare with next time, and the old one's storage is used
    // again for the next step.
    std::swap(touching, now);
}

// Sends each event to both colliders of its pair, a first. The receivers are the components on the
// collider's own object and, if that is another one, on the object of its body. `count` is apart
// from the list's size because stepEvents keeps unused events at its end.
void PhysicsWorld::Impl::Deliver(std::vector<ContactEvent>& events, size_t count) {
    // A call may end a contact (a destroyed collider) and deliver again from inside: only the
    // outermost delivery uses the kept receiver list.
    std::vector<Ref<Component>> nested;
    std::vector<Ref<Component>>& receivers = deliverDepth == 0 ? receiverScratch : nested;
    Collision nestedCollision;
    Collision& collision = deliverDepth == 0 ? collisionScratch : nestedCollision;
    ++deliverDepth;
    for (size_t e = 0; e < count && e < events.size(); ++e) {
        const ContactEvent& event = events[e];
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? event.pair.a.Get() : event.pair.b.Get();
            Collider* other = side == 0 ? event.pair.b.Get() : event.pair.a.Get();
            // A collider can have been destroyed since the event was made, by an earlier callback
            // for instance. Neither side is called then.
            if (!self || !other) continue;
            Rigidbody* selfBody = side == 0 ? event.pair.bodyA.Get() : event.pair.bodyB.Get();
            GameObject* own = self->gameObject();
            receivers.clear();
            // Copied first, since a callback may add or remove components while the calls go on.
            for (const auto& component : own->Components()) receivers.emplace_back(component.get());
            if (selfBody && selfBody->gameObject() != own) {
                for (const auto& component : selfBody->gameObject()->Components()) receivers.emplace_back(component.get());
            }

            const bool trigger = event.kind == EventKind::TriggerEnter || event.kind == EventKind::TriggerExit;
            const bool enter = event.kind == EventKind::CollisionEnter || event.kind == EventKind::TriggerEnter;
            if (!trigger) {
                // Its contact list keeps its storage from call to call.
                collision.collider = other;
                collision.thisCollider = self;
                collision.rigidbody = side == 0 ? event.pair.bodyB.Get() : event.pair.bodyA.Get();
                // Filled anew for each side, so that the changes of sign below don't add up from
                // one side to the next.
                collision.contacts.assign(event.contacts.begin(), event.contacts.end());
                // Normals, velocity and impulse were worked out for a, so b gets them negated: a
                // normal of (0, 1, 0) becomes (0, -1, 0).
                const float sign = side == 0 ? 1.0f : -1.0f;
                for (ContactPoint& contact : collision.contacts) {
                    contact.normal *= sign;
                    contact.thisCollider = self;
                    contact.otherCollider = other;
                }
                collision.relativeVelocity = event.relativeVelocity * sign;
                collision.impulse = event.impulse * sign;
            }
            for (const Ref<Component>& ref : receivers) {
                Component* component = ref.Get();
                // Checked right before the call, because an earlier receiver may have destroyed or
                // disabled this one.
                if (!component || component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
                if (trigger) {
                    if (enter) component->OnTriggerEnter(*other);
                    else component->OnTriggerExit(*other);
                } else {
                    if (enter) component->OnCollisionEnter(collision);
                    else component->OnCollisionExit(collision);
                }
            }
        }
    }
    --deliverDepth;
}

// --- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

PhysicsWorld::~PhysicsWorld() = default;

// Falls back to the default settings when there is no assets folder, no settings file or one that
// can't be read. A missing file gives a warning; a world without an assets folder gets the
// defaults silently.
PhysicsSettings PhysicsWorld::LoadSettings(const World& world) {
    if (world.AssetsRoot().empty()) return {};
    std::string error;
    const auto file = ResolveAssetPath(world.AssetsRoot(), PhysicsSettings::ASSET_PATH, ".json", &error);
    if (!file || !std::filesystem::exists(*file)) {
        Log::Warning("Physics: no " + std::string(PhysicsSettings::ASSET_PATH) + ".json under " +
                     world.AssetsRoot().string() + "; every layer collides with every other (add the settings asset)");
        return {};
    }
    if (auto settings = PhysicsSettings::Load(*file)) return *settings;
    return {};
}

// Makes the system on first use and finds the same one afterwards, so the settings file is read
// when the system is made and not on each call.
PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* existing = world.GetSystem<PhysicsWorld>()) return *existing;
    return *world.AddSystem(std::make_unique<PhysicsWorld>(LoadSettings(world)));
}

// Searches from the collider's own object upward and takes the nearest active body. A disabled
// body is passed over, so its colliders go to one further up or stand as statics.
Rigidbody* PhysicsWorld::FindBodyFor(const Collider& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        for (const auto& component : t->gameObject()->Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->IsActiveAndEnabled() && !body->IsDestroyRequested()) return body;
        }
    }
    return nullptr;
}

const PhysicsSettings& PhysicsWorld::Settings() const { return impl_->settings; }
const PhysicsLayers& PhysicsWorld::Layers() const { return impl_->settings.layers; }

// Refreshes the filter of all objects in play, since a new table matters even where an object's
// layer is the same. Flush runs first, so that objects still in the queue exist; a parked body
// reads the table when it is added back.
void PhysicsWorld::SetLayers(const PhysicsLayers& layers) {
    impl_->settings.layers = layers;
    impl_->Flush();
    for (auto& body : impl_->bodies) {
        if (body->inWorld) impl_->UpdateFilter(*body);
    }
    for (auto& single : impl_->singles) impl_->UpdateFilter(*single);
}

Vector3 PhysicsWorld::Gravity() const { return impl_->settings.gravity; }

// Bodies are cut off from Bullet's world gravity, so each one in play has to be given the new
// value. Parked bodies get it when they are added back.
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->settings.gravity = gravity;
    impl_->dynamics->setGravity(ToBullet(gravity));
    for (auto& body : impl_->bodies) {
        if (body->inWorld) impl_->ApplyBodyProperties(*body);
    }
}

int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::OnPhysicsStep(World& /*world*/, float step) {
    // The velocity toward a move target is the distance divided by the step, so a step of zero or
    // less does nothing at all.
    if (step <= 0.0f) return;
    impl_->Step(step);
}

// Just a note. Flush compares the layers itself, so several changes before a step cost a single
// pass over the objects.
void PhysicsWorld::OnLayerChanged(GameObject& /*object*/) { impl_->layersDirty = true; }

// From here on ColliderDestroyed still detaches colliders but makes no exit calls.
void PhysicsWorld::OnShutdown(World& /*world*/) { impl_->shuttingDown = true; }

// The work waits for the next Flush. `shapeDirty_` stays set until Revisit reads it, so a later
// call without a change of shape doesn't undo it.
void PhysicsWorld::ColliderChanged(Collider& collider, bool shapeChanged) {
    if (shapeChanged) collider.shapeDirty_ = true;
    impl_->Queue(collider);
}

// Unlike other changes this can't wait for Flush, as the collider is about to go. It is blanked in
// the body's built list, detached from its record and taken out of the touching pairs, and the
// exit calls are made at once.
void PhysicsWorld::ColliderDestroyed(Collider& collider) {
    Impl& impl = *impl_;
    if (ProxyRecord* proxy = collider.proxy_) {
        if (proxy->kind == ProxyKind::Body) {
            // The built shape still names it until the rebuild before the next step.
            for (Collider*& c : proxy->colliders) {
                if (c == &collider) c = nullptr;
            }
        }
        impl.Detach(collider);
    }
    // Its contacts end now, while it still exists to be named in the exit calls.
    std::vector<ContactEvent> events;
    const int64_t id = collider.InstanceId();
    // Taken out of `touching` before anything is sent, so the next CollectEvents doesn't report
    // the same exits again. The events go into a local list, because this can run inside a
    // callback while Deliver is going through stepEvents.
    std::erase_if(impl.touching, [&](const TouchPair& pair) {
        if (pair.idA != id && pair.idB != id) return false;
        ContactEvent event;
        event.kind = pair.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
        event.pair = pair;
        events.push_back(std::move(event));
        return true;
    });
    collider.physics_ = nullptr;
    if (!impl.shuttingDown) impl.Deliver(events);
}

void PhysicsWorld::BodyChanged(Rigidbody& body) { impl_->Queue(body); }

// Done at once, since the record points to the component. The colliders it had are queued and find
// a new place in the next Flush.
void PhysicsWorld::BodyDestroyed(Rigidbody& body) {
    if (body.record_) impl_->RemoveBody(*body.record_);
    body.physics_ = nullptr;
}

// A body that is parked or not yet built needs nothing here, because AddBodyToBullet applies the
// settings when it goes in.
void PhysicsWorld::BodyPropertiesChanged(Rigidbody& body) {
    if (body.record_ && body.record_->inWorld) impl_->ApplyBodyProperties(*body.record_);
}

// Brings Bullet in line with the scene without letting time pass: queued changes are built and
// teleported objects placed with new bounds, while move targets stay pending for the next step.
void PhysicsWorld::SyncTransforms() {
    impl_->Flush();
    impl_->SyncPoses(0.0f);
}

}  // namespace Engine
