// Which point and spot lights can brighten a part of the world, so that each part is shaded
// with those alone.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>

namespace hl {

// A light as the world's shader sees it: it adds to a point within `range` of `position` and,
// for a spot light, inside the cone of half-angle `half_angle` about `direction` (a unit vector).
struct LightReach {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float range = 0.0f;
  float half_angle = 0.0f;  // radians; 0 for a point light, which shines every way
};

// Whether some point of the sphere may lie where the light adds to it: never false where one
// does. It can be true for a sphere that meets the range and the cone apart but not where they
// overlap, or that lies behind the light near its cone's side line extended.
bool reaches(const LightReach& light, glm::vec3 center, float radius);

// Whether some point of the box lo..hi, placed in the world by `model`, may lie where the light adds
// to it: never false where one does. The box is halved along its longest side while its halves'
// spheres meet the light, so a flat or long box is judged by much tighter spheres than its own.
bool reaches(const LightReach& light, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);

// Bit i set when lights[i] reaches the box; only the first 32 lights count.
std::uint32_t reaching_lights(std::span<const LightReach> lights, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);

}  // namespace hl
