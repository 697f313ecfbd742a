// Which lights reach a sphere: never one dropped that lights a point of it, none kept that
// plainly cannot.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "frontend/light_reach.h"

namespace hl::test {
namespace {

// What the world's shader adds at a point: within the range and, for a spot, inside its cone.
bool lights_point(const LightReach& l, glm::vec3 p) {
  const glm::vec3 to = l.position - p;
  if (glm::dot(to, to) >= l.range * l.range) return false;
  if (l.half_angle <= 0.0f) return true;
  return glm::dot(glm::normalize(-to), l.direction) > std::cos(l.half_angle);
}

TEST(LightReach, SpheresAroundASpotAndAPointLight) {
  const float deg = glm::pi<float>() / 180.0f;
  // From the origin along +Z, 25 degrees to its cone's edge, 30 m.
  const LightReach spot{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 30.0f, 25.0f * deg};
  const LightReach point{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 30.0f, 0.0f};
  // 40 degrees off the axis at 10 m: 10 sin 15 = 2.59 m from the cone's side.
  const glm::vec3 beside = 10.0f * glm::vec3(std::sin(40.0f * deg), 0.0f, std::cos(40.0f * deg));
  struct Case {
    const char* what;
    const LightReach& light;
    glm::vec3 center;
    float radius;
    bool reached;
  };
  const Case cases[] = {
      {"on the axis", spot, {0, 0, 10}, 0.5f, true},
      {"on the axis past the range", spot, {0, 0, 32}, 1.0f, false},
      {"on the axis reaching into the range", spot, {0, 0, 30.9f}, 1.0f, true},
      {"beside the cone", spot, beside, 2.4f, false},
      {"beside the cone, reaching into it", spot, beside, 2.8f, true},
      {"wholly inside the cone", spot, {1, 1, 20}, 0.1f, true},
      {"behind the light", spot, {0, 0, -5}, 1.0f, false},
      {"behind the light at the cone's side", spot, {3, 0, -1}, 1.0f, false},
      {"holding the light", spot, {0, 0, -5}, 5.5f, true},
      {"a large floor part under it", spot, {0, -11, 5}, 12.0f, true},
      {"point: within range", point, {0, -20, 0}, 1.0f, true},
      {"point: behind it is lit too", point, {0, 0, -20}, 1.0f, true},
      {"point: past its range", point, {20, 20, 20}, 1.0f, false},
      {"point: reaching into its range", point, {0, 31.5f, 0}, 2.0f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(reaches(c.light, c.center, c.radius), c.reached) << c.what;
}

// Spheres and lights of every kind and size: wherever a point of a sphere is lit, the light
// is said to reach it.
TEST(LightReach, NeverDropsALightThatLightsAPointOfTheSphere) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
  const auto direction = [&] {
    glm::vec3 d;
    do d = {unit(rng), unit(rng), unit(rng)};
    while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-3f);
    return glm::normalize(d);
  };
  int lit = 0, kept_unlit = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const LightReach light{glm::vec3(unit(rng), unit(rng), unit(rng)) * 20.0f, direction(), 2.0f + 30.0f * share(rng),
                           trial % 4 == 0 ? 0.0f : (0.5f + 80.0f * share(rng)) * glm::pi<float>() / 180.0f};
    const glm::vec3 center = light.position + glm::vec3(unit(rng), unit(rng), unit(rng)) * 30.0f;
    const float radius = 0.2f + 15.0f * share(rng) * share(rng);
    bool any = false;
    for (int s = 0; s < 400 && !any; ++s)
      any = lights_point(light, center + direction() * radius * std::cbrt(share(rng)));
    const bool said = reaches(light, center, radius);
    if (any) {
      ++lit;
      EXPECT_TRUE(said) << "trial " << trial;
    } else if (said) {
      ++kept_unlit;
    }
  }
  // Both sides were met many times, and the spheres kept without a lit sample are few.
  EXPECT_GT(lit, 300);
  EXPECT_LT(kept_unlit, lit / 4);
}

// A flat floor part seen as a box, not as its sphere: a narrow spot beside it reaches the sphere
// but not the floor, while one over its corner reaches both.
TEST(LightReach, ABoxIsJudgedByItselfNotByItsSphere) {
  const float deg = glm::pi<float>() / 180.0f;
  const glm::mat4 floor = glm::scale(glm::mat4(1.0f), glm::vec3(10.0f, 1.0f, 10.0f));
  const glm::vec3 lo(-0.5f, 0.0f, -0.5f), hi(0.5f, 0.0f, 0.5f);
  const LightReach beside{{0, 10, 9}, {0, -1, 0}, 30.0f, 12.0f * deg};  // its pool, 2.1 m wide, lies 6.9 m out
  const LightReach corner{{5.5f, 10, 5.5f}, {0, -1, 0}, 30.0f, 12.0f * deg};
  EXPECT_TRUE(reaches(beside, glm::vec3(0.0f), 5.0f * std::sqrt(2.0f)));
  EXPECT_FALSE(reaches(beside, floor, lo, hi));
  EXPECT_TRUE(reaches(corner, floor, lo, hi));
}

// Boxes turned, stretched and sheared: wherever a point of one is lit, the light reaches it.
TEST(LightReach, NeverDropsALightThatLightsAPointOfTheBox) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
  int lit = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    glm::vec3 d(unit(rng), unit(rng), unit(rng));
    const LightReach light{glm::vec3(unit(rng), unit(rng), unit(rng)) * 15.0f,
                           glm::normalize(glm::dot(d, d) > 1e-3f ? d : glm::vec3(0, -1, 0)), 5.0f + 25.0f * share(rng),
                           trial % 5 == 0 ? 0.0f : (1.0f + 60.0f * share(rng)) * glm::pi<float>() / 180.0f};
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(unit(rng), unit(rng), unit(rng)) * 20.0f);
    model = glm::rotate(model, 3.0f * unit(rng), glm::normalize(glm::vec3(unit(rng), unit(rng), 1.0f)));
    if (trial % 3 == 0) model[1] += model[0] * unit(rng);  // a shear, as a stretched parent under a turned child makes
    model =
        glm::scale(model, glm::vec3(1.0f + 20.0f * share(rng), 0.1f + 5.0f * share(rng), 1.0f + 10.0f * share(rng)));
    const glm::vec3 lo(-0.5f, -0.5f, -0.5f), hi(0.5f, 0.5f, 0.5f);
    bool any = false;
    for (int s = 0; s < 600 && !any; ++s)
      any =
          lights_point(light, glm::vec3(model * glm::vec4(0.5f * unit(rng), 0.5f * unit(rng), 0.5f * unit(rng), 1.0f)));
    if (!any) continue;
    ++lit;
    EXPECT_TRUE(reaches(light, model, lo, hi)) << "trial " << trial;
  }
  EXPECT_GT(lit, 200);
}

TEST(LightReach, MasksTheLightsThatReach) {
  const std::vector<LightReach> lights = {
      {{0, 10, 0}, {0, -1, 0}, 30.0f, 0.4f},  // over the box, shining down on it
      {{0, 10, 0}, {0, 1, 0}, 30.0f, 0.4f},   // the same, shining up
      {{50, 0, 0}, {0, 0, 1}, 14.0f, 0.0f},   // a point light too far
      {{5, 0, 0}, {0, 0, 1}, 14.0f, 0.0f},    // a point light beside it
  };
  const glm::mat4 at(1.0f);
  EXPECT_EQ(reaching_lights(lights, at, glm::vec3(-1.0f), glm::vec3(1.0f)), 0b1001u);
  EXPECT_EQ(reaching_lights({}, at, glm::vec3(-1.0f), glm::vec3(1.0f)), 0u);
}

}  // namespace
}  // namespace hl::test
#endif
