/*
 * Publishes the running component through the static Instance and ties the on-screen drag control
 * to the rigid body on its own scene object. Each update reads the body's kinematic flag and shows
 * or hides the control to match, while the two registered ops write a drag value to that same
 * body.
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
      .field("dragButton", &PlayerCollisionControl::dragButton)
      .op("DragforceDown", &PlayerCollisionControl::DragforceDown)
      .op("DragforceUp", &PlayerCollisionControl::DragforceUp);
}

// Each start overwrites Instance, so with two such components the one started last is the one
// reached.
void PlayerCollisionControl::start() { Instance = hl::Ref<PlayerCollisionControl>(this); }

// The drag switch is a driving control: it goes with the others while a mission film or a
// result holds the truck still.
void PlayerCollisionControl::update() {
  if (!dragButton) return;
  // A missing body counts as not held, so the button is then kept visible.
  const hl::RigidBody* body = scene_object().get<hl::RigidBody>();
  const bool held = body && body->kinematic;
  // Active and held being equal is the mismatch to correct, so set_active runs on a change and not
  // on every frame.
  if (dragButton->active_self() == held) dragButton->set_active(!held);
}

void PlayerCollisionControl::DragforceDown() { scene_object().get<hl::RigidBody>()->drag = 0.05f; }

void PlayerCollisionControl::DragforceUp() { scene_object().get<hl::RigidBody>()->drag = 1.0f; }
