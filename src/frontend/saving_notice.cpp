/*
 * Turns the store's current notice into at most one overlay banner, worked out afresh on each
 * call.
 */
#include "frontend/saving_notice.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/store/store.h"

namespace hl {

namespace {
constexpr glm::vec4 kPausedColor{0.55f, 0.12f, 0.08f, 0.92f};
constexpr glm::vec4 kResumedColor{0.10f, 0.35f, 0.14f, 0.92f};
constexpr float kWidth = 560.0f;
constexpr float kHeight = 44.0f;
constexpr float kMargin = 16.0f;
}  // namespace

std::vector<OverlayItem> saving_notice_items(glm::vec2 canvas) {
  if (!engine_running() || !engine().store) return {};
  const Store& store = *engine().store;
  std::string text = store.notice();
  if (text.empty()) return {};
  // Keeps a margin on both sides of a narrow canvas: 400 wide gives 368, starting at x 16, while
  // 1280 gives the full 560, starting at 360.
  const float w = std::min(kWidth, canvas.x - 2 * kMargin);
  // Canvas y grows upwards: the banner hangs from the top edge.
  const glm::vec4 rect{(canvas.x - w) / 2, canvas.y - kHeight - kMargin, w, kHeight};
  return {{rect, store.saving_paused() ? kPausedColor : kResumedColor, std::move(text), 22.0f, glm::vec4(1.0f)}};
}

}  // namespace hl
