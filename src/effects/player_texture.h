// A random paint of three for the truck's body, chosen when the truck is first shown.
#pragma once

#include <vector>

#include "platform/render/render.h"
#include "platform/scene/component.h"

class PlayerTexture : public hl::Behaviour {
  HL_CLASS(PlayerTexture, hl::Behaviour)
 public:
  hl::MaterialRef mat1, mat2, mat3;
  std::vector<hl::MaterialRef> Mat;

  void start() override;
  std::string content_error() const override;
};
