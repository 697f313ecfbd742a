// The rays of raycast wheels: the nearest solid below, never a trigger, the own body or its hitched partner.
#pragma once

#include "platform/physics/bullet.h"

namespace hl {

class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject& own) : world_(world), own_(own) {}
  void set_partner(const btCollisionObject* partner) { partner_ = partner; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject& own_;
  const btCollisionObject* partner_ = nullptr;
};

}  // namespace hl
