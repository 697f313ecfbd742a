/*
 * Holds references to truck parts for other code to reach through Instance, and switches the drag
 * of the RigidBody on its own object between two fixed values. Neither switch saves the earlier
 * drag, so the last call wins.
 */
#include "effects/player_collision_control.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"

hl::Ref<PlayerCollisionControl> PlayerCollisionControl::Instance;

HL_DECLARE(PlayerCollisionControl) {
  return hl::declare<PlayerCollisionControl>("PlayerCollisionControl")
      .static_field("Instance", &PlayerCollisionControl::Instance)
      .field("LevelUp", &PlayerCollisionControl::LevelUp)
      .field("oilfilling", &PlayerCollisionControl::oilfilling)
      .field("BrakeMesh", &PlayerCollisionControl::BrakeMesh)
      .field("PlayerDriver", &PlayerCollisionControl::PlayerDriver)
      .field("HoodCamera", &PlayerCollisionControl::HoodCamera)
      .field("SideCamera", &PlayerCollisionControl::SideCamera)
      .field("BackCamera", &PlayerCollisionControl::BackCamera)
      .field("BackCameraMesh", &PlayerCollisionControl::BackCameraMesh)
      .field("BackCameraMaterial", &PlayerCollisionControl::BackCameraMaterial)
      .field("BlackOut", &PlayerCollisionControl::BlackOut)
      .op("DragforceDown", &PlayerCollisionControl::DragforceDown)
      .op("DragforceUp", &PlayerCollisionControl::DragforceUp);
}

// Instance is set in start, not awake, so code that needs this truck must run after it; a later
// truck's start replaces the reference.
void PlayerCollisionControl::start() { Instance = hl::Ref<PlayerCollisionControl>(this); }

// The object must carry a RigidBody, since the result of get is used directly here and in
// DragforceUp.
void PlayerCollisionControl::DragforceDown() { scene_object().get<hl::RigidBody>()->drag = 0.05f; }

void PlayerCollisionControl::DragforceUp() { scene_object().get<hl::RigidBody>()->drag = 1.0f; }
