#include "frontend/sky_outline.h"

namespace hl {

std::vector<glm::vec2> sky_outline(const glm::mat4& inverse_view_projection, glm::vec3 eye) {
  // How far up the view looks through a point of the window, at the far plane. It changes
  // linearly across the window, so the horizon is a straight line.
  const auto rise = [&](glm::vec2 at) {
    const glm::vec4 far = inverse_view_projection * glm::vec4(at, 1.0f, 1.0f);
    return far.y / far.w - eye.y;
  };
  // About three pixels of a 720-line window past the horizon.
  constexpr float kMargin = 0.01f;
  const glm::vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::vector<glm::vec2> out;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = square[i], b = square[(i + 1) % 4];
    const float ra = rise(a), rb = rise(b);
    if (ra >= 0.0f) out.push_back(a);
    if ((ra >= 0.0f) != (rb >= 0.0f)) {
      // Where the edge crosses the horizon, moved a little toward its end below it.
      const float t = ra / (ra - rb) + (ra >= 0.0f ? kMargin : -kMargin) * 0.5f;
      out.push_back(glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f)));
    }
  }
  if (out.size() < 3) out.clear();
  return out;
}

}  // namespace hl
