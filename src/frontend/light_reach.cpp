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

namespace {

// Halvings after which a box's sphere is taken as it is: its sides are then at most an eighth of
// the box's longest side.
constexpr int kHalvings = 6;

struct Placed {
  const glm::mat4& model;
  glm::vec3 stretch;  // of each of the box's axes
  bool square;        // the axes stay at right angles, so a box's half diagonal is its sphere's radius
};

bool reaches(const LightReach& light, const Placed& p, glm::vec3 lo, glm::vec3 hi, int halvings) {
  const glm::vec3 side = (hi - lo) * p.stretch;
  // Sheared, a corner is no farther from the centre than its sides laid end to end.
  const float radius = 0.5f * (p.square ? glm::length(side) : side.x + side.y + side.z);
  if (!reaches(light, glm::vec3(p.model * glm::vec4((lo + hi) * 0.5f, 1.0f)), radius)) return false;
  if (halvings == 0) return true;
  const int k = side.x >= side.y && side.x >= side.z ? 0 : side.y >= side.z ? 1 : 2;
  glm::vec3 mid_hi = hi, mid_lo = lo;
  mid_hi[k] = mid_lo[k] = (lo[k] + hi[k]) * 0.5f;
  return reaches(light, p, lo, mid_hi, halvings - 1) || reaches(light, p, mid_lo, hi, halvings - 1);
}

}  // namespace

bool reaches(const LightReach& light, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 a(model[0]), b(model[1]), c(model[2]);
  const glm::vec3 stretch(glm::length(a), glm::length(b), glm::length(c));
  const auto right = [](glm::vec3 u, glm::vec3 v) {
    return std::abs(glm::dot(u, v)) <= 1e-4f * glm::length(u) * glm::length(v);
  };
  return reaches(light, Placed{model, stretch, right(a, b) && right(a, c) && right(b, c)}, lo, hi, kHalvings);
}

std::uint32_t reaching_lights(std::span<const LightReach> lights, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(lights.size(), 32); ++i)
    if (reaches(lights[i], model, lo, hi)) mask |= 1u << i;
  return mask;
}

}  // namespace hl
