// A scrolling road texture: the main texture of its own renderer slides along its second axis.
#pragma once

#include "platform/render/render.h"
#include "platform/scene/component.h"

class runn : public hl::Behaviour {
  HL_CLASS(runn, hl::Behaviour)
 public:
  float scrollSpeed = 0.5f;  // texture lengths per second of game time
  hl::Ref<hl::MeshRenderer> rend;

  void start() override;
  void update() override;
};
