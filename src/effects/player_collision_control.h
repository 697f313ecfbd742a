// Parts of the player's truck that other behaviours reach through one instance, and the
// drag switch bound to an on-screen control.
#pragma once

#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/scene/component.h"

class PlayerCollisionControl : public hl::Behaviour {
  HL_CLASS(PlayerCollisionControl, hl::Behaviour)
 public:
  static hl::Ref<PlayerCollisionControl> Instance;

  hl::Ref<hl::SoundSource> LevelUp;
  hl::ObjectRef oilfilling;
  hl::Ref<hl::MeshRenderer> BrakeMesh;
  hl::ObjectRef PlayerDriver;
  hl::ObjectRef HoodCamera;
  hl::Ref<hl::Camera> SideCamera;
  hl::Ref<hl::Camera> BackCamera;
  hl::Ref<hl::MeshRenderer> BackCameraMesh;
  hl::MaterialRef BackCameraMaterial;
  hl::MaterialRef BlackOut;

  void start() override;

  void DragforceDown();
  void DragforceUp();
};
