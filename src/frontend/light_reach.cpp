#include "frontend/light_reach.h"

#include <algorithm>
#include <cmath>

namespace hl {

bool reaches(const LightReach& light, glm::vec3 center, float radius) {
  // A little more than the shader's own rounding, so that a pixel at the very edge keeps its light.
  const float r = radius * 1.001f + 1e-3f;
  const glm::vec3 v = center - light.position;
  const float d2 = glm::dot(v, v);
  if (d2 >= (light.range + r) * (light.range + r)) return false;
  if (light.half_angle <= 0.0f || d2 <= r * r) return true;
  // In the plane through the cone's axis and the centre the cone is a wedge; the centre's signed
  // distance to the wedge's side line is no more than its distance to the cone itself.
  const float along = glm::dot(v, light.direction);
  const float across = std::sqrt(std::max(d2 - along * along, 0.0f));
  return across * std::cos(light.half_angle) - along * std::sin(light.half_angle) <= r;
}

std::uint32_t reaching_lights(std::span<const LightReach> lights, glm::vec3 center, float radius) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(lights.size(), 32); ++i)
    if (reaches(lights[i], center, radius)) mask |= 1u << i;
  return mask;
}

}  // namespace hl
