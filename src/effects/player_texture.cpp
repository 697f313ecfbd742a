/*
 * Copies the renderer's material list into Mat, puts one randomly picked paint in its first two
 * slots and assigns the list back, so later slots keep what they had.
 */
#include "effects/player_texture.h"

#include "platform/device/device.h"
#include "platform/scene/object.h"

HL_DECLARE(PlayerTexture) {
  return hl::declare<PlayerTexture>("PlayerTexture")
      .field("mat1", &PlayerTexture::mat1)
      .field("mat2", &PlayerTexture::mat2)
      .field("mat3", &PlayerTexture::mat3)
      .field("Mat", &PlayerTexture::Mat);
}

std::string PlayerTexture::content_error() const {
  if (!mat1 || !mat2 || !mat3) return "mat1, mat2 and mat3 need a paint each";
  return {};
}

void PlayerTexture::start() {
  hl::MeshRenderer& renderer = *scene_object().get<hl::MeshRenderer>();
  Mat = renderer.materials;
  const hl::MaterialRef paints[] = {mat1, mat2, mat3};
  const hl::MaterialRef& paint = paints[hl::device().random_range(0, 3)];
  // Both slots share the single pick; at() throws when the renderer has fewer than two materials.
  Mat.at(0) = paint;
  Mat.at(1) = paint;
  renderer.materials = Mat;
}
