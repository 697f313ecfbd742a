#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"

namespace hl {

namespace {

// A hold moves this far, in reference pixels, before it scrolls: a tap's jitter stays a tap.
constexpr float kDragSlop = 12.0f;
// One notch of the mouse wheel, in reference pixels.
constexpr float kWheelStep = 60.0f;

bool inside_view(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

}  // namespace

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

void ScrollList::scroll_to_show(const SceneObject& item, glm::vec2 canvas) {
  const Widget* w = item.get<Widget>();
  if (!w) return;
  glm::vec4 view = layout_rect(*this, canvas), r = layout_rect(*w, canvas);
  if (r.y < view.y)
    scroll_by(view.y - r.y);
  else if (r.y + r.w > view.y + view.w)
    scroll_by(view.y + view.w - (r.y + r.w));
}

void ScrollList::drag(bool held, glm::vec2 at, float dy, glm::vec2 canvas) {
  if (!held) {
    holding_ = grabbed_ = dragging_ = false;
    pending_ = 0.0f;
    return;
  }
  if (!holding_) {
    holding_ = true;
    glm::vec4 view = layout_rect(*this, canvas);
    glm::vec4 clip;
    if (clip_rect(scene_object(), canvas, clip)) view = intersect_rects(view, clip);
    grabbed_ = active_and_enabled() && content && inside_view(view, at);
    return;
  }
  if (!grabbed_ || dy == 0.0f) return;
  pending_ += dy;
  if (!dragging_ && std::abs(pending_) < kDragSlop) return;
  if (!dragging_) {
    dragging_ = true;
    for (Button* b : world().find_all<Button>())
      if (b->pressed && within(b->scene_object(), *content)) b->release();
  }
  scroll_by(pending_);
  pending_ = 0.0f;
}

bool scroll_into_view(const SceneObject& item, glm::vec2 canvas) {
  bool listed = false;
  for (const SceneObject* o = item.parent().get(); o; o = o->parent().get())
    if (ScrollList* list = const_cast<SceneObject*>(o)->get<ScrollList>();
        list && list->content && within(item, *list->content)) {
      list->scroll_to_show(item, canvas);
      listed = true;
    }
  return listed;
}

namespace {

// The frame's one-finger or left-button hold drags the lists, and the wheel scrolls the one
// under the mouse; canvas y grows upwards, so a finger moving up shows what lies below.
class ScrollSystem : public EngineSystem {
 public:
  void frame(double, double) override {
    const Input& in = input();
    bool touch = in.touch_count() == 1;
    bool held = touch || (in.touch_count() == 0 && in.mouse_button(0));
    // Most frames nobody touches a list: they cost no search.
    if (!held && !was_held_ && in.wheel == 0.0f) return;
    was_held_ = held;
    std::vector<ScrollList*> lists = world().find_all<ScrollList>();
    glm::vec2 at = touch ? in.touches[0].position : in.mouse_position;
    float dy = touch ? in.touches[0].delta.y : in.mouse_delta.y;
    for (ScrollList* list : lists) {
      list->drag(held, at, dy, in.canvas);
      if (in.wheel == 0.0f || !list->active_and_enabled()) continue;
      glm::vec4 view = layout_rect(*list, in.canvas);
      if (inside_view(view, in.mouse_position)) list->scroll_by(-in.wheel * kWheelStep);
    }
  }

 private:
  bool was_held_ = false;
};

const SystemRegistrar scroll_registrar{45, [] { return std::make_unique<ScrollSystem>(); }};

}  // namespace

}  // namespace hl
