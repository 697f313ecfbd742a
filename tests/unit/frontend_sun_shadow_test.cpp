// The sun's shadow map's square: where it lies, what depths it holds, and that it keeps to its
// texel grid as the focus moves.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/sun_shadow.h"

namespace hl::test {
namespace {

glm::vec3 light_clip(const glm::mat4& light, glm::vec3 p) { return glm::vec3(light * glm::vec4(p, 1.0f)); }

constexpr float kSquareHalf = 30.0f;
constexpr int kMapSize = 1024;
// Of the clip space's width of 2.
constexpr float kMapTexel = 2.0f / kMapSize;

const glm::vec3 kSunRays[] = {
    {-0.4f, -1.0f, 0.6f},   // the default sun
    {0.3f, -0.5f, -0.8f},   // low, from behind
    {0.0f, -1.0f, 0.0f},    // straight down
    {0.02f, -1.0f, 0.01f},  // nearly so
};

TEST(SunShadowFit, TheSquareLiesAroundTheFocusAndLooksAlongTheSunsRays) {
  const glm::vec3 focus(412.3f, 3.1f, -1207.6f);
  for (glm::vec3 sun : kSunRays) {
    SCOPED_TRACE(testing::Message() << sun.x << " " << sun.y << " " << sun.z);
    const glm::vec3 dir = glm::normalize(sun);
    const glm::mat4 light = SunShadow::fit(sun, focus, kSquareHalf, kMapSize);
    const glm::vec3 f = light_clip(light, focus);
    // In the middle, to within the half texel it is snapped by.
    EXPECT_LE(std::abs(f.x), 0.5f * kMapTexel + 1e-5f);
    EXPECT_LE(std::abs(f.y), 0.5f * kMapTexel + 1e-5f);
    EXPECT_GT(f.z, -1.0f);
    EXPECT_LT(f.z, 1.0f);
    // A caster up the sun's ray falls on the same texel, nearer the sun, within the depths.
    const glm::vec3 up = light_clip(light, focus - dir * (SunShadow::kReach * 0.9f));
    EXPECT_NEAR(up.x, f.x, 1e-4f);
    EXPECT_NEAR(up.y, f.y, 1e-4f);
    EXPECT_LT(up.z, f.z);
    EXPECT_GT(up.z, -1.0f);
    // So does the ground under the focus, farther, and still within the depths.
    const glm::vec3 down = light_clip(light, focus + dir * kSquareHalf);
    EXPECT_GT(down.z, f.z);
    EXPECT_LT(down.z, 1.0f);
    // The square is kSquareHalf each side across the rays.
    const glm::vec3 across =
        glm::normalize(glm::cross(dir, std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0)));
    const glm::vec3 edge = light_clip(light, focus + across * kSquareHalf);
    EXPECT_NEAR(std::max(std::abs(edge.x - f.x), std::abs(edge.y - f.y)), 1.0f, 1e-4f);
  }
}

TEST(SunShadowFit, TheSquareMovesByWholeTexels) {
  const glm::vec3 sun(-0.4f, -1.0f, 0.6f);
  const glm::vec3 start(100.0f, 0.0f, 250.0f);
  const glm::mat4 before = SunShadow::fit(sun, start, kSquareHalf, kMapSize);
  // A truck driving along in small steps, then far: every world point shifts on the map by a
  // whole number of texels, or not at all.
  const glm::vec3 points[] = {{100.0f, 0.0f, 250.0f}, {87.5f, 2.25f, 261.0f}, {130.0f, 7.0f, 240.0f}};
  for (float step : {0.004f, 0.013f, 0.21f, 1.7f, 23.0f}) {
    const glm::vec3 focus = start + glm::vec3(step, 0.1f * step, -0.6f * step);
    const glm::mat4 after = SunShadow::fit(sun, focus, kSquareHalf, kMapSize);
    for (glm::vec3 p : points) {
      const glm::vec2 moved = (glm::vec2(light_clip(after, p)) - glm::vec2(light_clip(before, p))) / kMapTexel;
      EXPECT_NEAR(moved.x, std::round(moved.x), 2e-2f) << step;
      EXPECT_NEAR(moved.y, std::round(moved.y), 2e-2f) << step;
    }
  }
  // Less than half a texel from where the square was laid, it stays where it is.
  const glm::vec3 p(95.0f, 1.0f, 255.0f);
  const glm::vec3 a = light_clip(before, p),
                  b = light_clip(SunShadow::fit(sun, start + glm::vec3(0.001f, 0, 0), kSquareHalf, kMapSize), p);
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(SunShadowFit, ClipSpaceMapsOntoTheTexture) {
  const glm::mat4 light = SunShadow::fit({-0.4f, -1.0f, 0.6f}, {5.0f, 0.0f, -3.0f}, kSquareHalf, kMapSize);
  const glm::mat4 texture = SunShadow::to_texture(light);
  for (glm::vec3 p : {glm::vec3(5.0f, 0.0f, -3.0f), glm::vec3(-12.0f, 4.0f, 9.0f), glm::vec3(30.0f, 1.0f, 10.0f)}) {
    const glm::vec3 c = light_clip(light, p), t = light_clip(texture, p);
    EXPECT_NEAR(t.x, c.x * 0.5f + 0.5f, 1e-5f);
    EXPECT_NEAR(t.y, c.y * 0.5f + 0.5f, 1e-5f);
    EXPECT_NEAR(t.z, c.z * 0.5f + 0.5f, 1e-5f);
  }
}

}  // namespace
}  // namespace hl::test
#endif
