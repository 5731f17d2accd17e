#pragma once
// Internal to engine/physics: conversions between engine and Bullet value types. Include it from
// .cpp files only, after the Bullet headers (it uses their types but includes none).

#include "engine/math/Math.h"

namespace Engine::PhysicsDetail {

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToEngine(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

inline btQuaternion ToBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToEngineRotation(const btQuaternion& q) {
    Quaternion r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}

inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace Engine::PhysicsDetail
