#include "platform/ui/scroll_list.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace hl {

HL_DECLARE(ScrollList) {
  return hl::declare<ScrollList>("ScrollList")
      .field("content", &ScrollList::content)
      .field("extent", &ScrollList::extent)
      .op("ScrollBy", &ScrollList::scroll_by);
}

void ScrollList::scroll_by(float pixels) {
  if (!active_and_enabled() || !content) return;
  if (!rest_known_) {
    rest_y_ = content->local_position().y;
    rest_known_ = true;
  }
  scroll_ = std::clamp(scroll_ + pixels, 0.0f, std::max(extent, 0.0f));
  glm::vec3 p = content->local_position();
  content->set_local_position({p.x, rest_y_ + scroll_, p.z});
}

namespace {

// One finger dragging up or down scrolls the lists that can scroll; canvas y grows upwards,
// so a finger moving up shows what lies below.
class ScrollSystem : public EngineSystem {
 public:
  void frame(double, double) override {
    const Input& in = input();
    if (in.touch_count() != 1 || in.touches[0].phase != TouchPhase::Moved) return;
    float dy = in.touches[0].delta.y;
    if (dy == 0.0f) return;
    for (ScrollList* list : world().find_all<ScrollList>()) list->scroll_by(dy);
  }
};

const SystemRegistrar registrar{45, [] { return std::make_unique<ScrollSystem>(); }};

}  // namespace

}  // namespace hl
