// Bullet's headers for the physics and vehicle code, and conversions between glm and Bullet values.
#pragma once
#pragma GCC system_header

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hl {

inline btVector3 to_bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform to_bt(glm::vec3 position, glm::quat rotation) {
  return btTransform(to_bt(rotation), to_bt(position));
}
inline glm::vec3 to_glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace hl
