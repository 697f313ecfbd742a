// Where the sky is drawn: over every point of the window that looks above the horizon, and
// little else.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/sky_outline.h"

namespace hl::test {
namespace {

bool inside(const std::vector<glm::vec2>& outline, glm::vec2 p) {
  if (outline.empty()) return false;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-6f) return false;
  }
  return true;
}

TEST(SkyOutline, CoversWhatLooksUpAndLeavesTheGroundAlone) {
  struct Case {
    const char* what;
    glm::vec3 eye, target, up;
    std::size_t corners;  // 0: no sky at all
    bool ground;          // some of the window sees the ground
  };
  const Case cases[] = {
      {"level", {0, 2, 0}, {0, 2, 10}, {0, 1, 0}, 4, true},
      {"a little down", {7, 3, 9}, {0, 0, 0}, {0, 1, 0}, 4, true},
      {"rolled", {0, 2, 0}, {0, 2, 10}, {0.4f, 1, 0}, 4, true},
      {"rolled, looking up: one corner sees the ground", {0, 2, 0}, {0, 8, 10}, {0.6f, 1, 0}, 5, true},
      {"straight down", {0, 30, 0}, {0, 0, 0.01f}, {0, 0, 1}, 0, true},
      {"straight up", {0, 0, 0}, {0, 30, 0.01f}, {0, 0, 1}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::mat4 vp = glm::perspective(glm::radians(55.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                         glm::lookAt(c.eye, c.target, glm::normalize(c.up));
    const glm::mat4 inverse = glm::inverse(vp);
    const std::vector<glm::vec2> outline = sky_outline(inverse, c.eye);
    EXPECT_EQ(outline.size(), c.corners);
    // Every point of the window looking up lies in the outline; those well below it do not.
    int sky = 0, ground = 0;
    for (float x = -1.0f; x <= 1.0f; x += 0.05f)
      for (float y = -1.0f; y <= 1.0f; y += 0.05f) {
        const glm::vec4 far = inverse * glm::vec4(x, y, 1.0f, 1.0f);
        const glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - c.eye);
        if (dir.y >= 0.0f) {
          ++sky;
          EXPECT_TRUE(inside(outline, {x, y})) << x << " " << y;
        } else if (dir.y < -0.02f) {
          ++ground;
          EXPECT_FALSE(inside(outline, {x, y})) << x << " " << y;
        }
      }
    EXPECT_EQ(sky > 0, c.corners > 0);
    EXPECT_EQ(ground > 0, c.ground);
  }
}

}  // namespace
}  // namespace hl::test
#endif
