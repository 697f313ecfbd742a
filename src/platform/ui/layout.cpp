/*
 * Turns widgets into canvas rectangles, a drawing order and the control that a press reaches.
 * Rectangles are worked out on each call by climbing the parents, so nothing is cached and a moved
 * object needs no refresh. The list from widget_draw_order feeds scroll_lists and hit_test, and
 * hit_test depends on its order because later objects lie on top. Clipping then limits an object
 * to the viewports of the lists whose content holds it.
 */
#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {

bool inside(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

}  // namespace

glm::vec4 layout_rect(const Widget& widget, glm::vec2 canvas) {
  // An object has one layout, the first widget's, whatever other widgets it carries.
  const Widget& w = *widget.scene_object().get<Widget>();
  glm::vec4 parent{0.0f, 0.0f, canvas.x, canvas.y};
  // Only the nearest ancestor with a widget counts, since the recursion climbs the rest. Objects
  // without a widget are passed over, and their local positions add nothing.
  for (SceneObject* p = w.scene_object().parent().get(); p; p = p->parent().get())
    if (const Widget* pw = p->get<Widget>()) {
      parent = layout_rect(*pw, canvas);
      break;
    }
  // The object's local x and y shift its rectangle, so animations can slide panels.
  if (w.stretch) {
    glm::vec3 shift = w.scene_object().local_position();
    return {parent.x + shift.x, parent.y + shift.y, parent.z, parent.w};
  }
  // On a 1280x720 canvas, anchor [0.5, 0.5] gives 640, 360, and rect [-100, -30, 200, 60] then
  // starts at 540, 330.
  glm::vec2 origin = glm::vec2(parent.x, parent.y) + w.anchor * glm::vec2(parent.z, parent.w) +
                     glm::vec2(w.scene_object().local_position());
  return {origin.x + w.rect.x, origin.y + w.rect.y, w.rect.z, w.rect.w};
}

int draw_layer(const SceneObject& object) {
  // Starting from 0 makes a negative layer count as 0.
  int layer = 0;
  for (const SceneObject* o = &object; o; o = o->parent().get())
    if (const Widget* w = o->get<Widget>()) layer = std::max(layer, w->layer);
  return layer;
}

void widget_draw_order(const World& world, std::vector<SceneObject*>& out) {
  out.clear();
  world.for_each_object([&](SceneObject& o) {
    if (o.active_in_hierarchy() && o.get<Widget>()) out.push_back(&o);
  });
  // The sort must be stable: objects of equal layer keep the order in which the world lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const SceneObject* a, const SceneObject* b) { return draw_layer(*a) < draw_layer(*b); });
}

bool within(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent().get())
    if (o == &ancestor) return true;
  return false;
}

void scroll_lists(const std::vector<SceneObject*>& order, std::vector<const ScrollList*>& out) {
  out.clear();
  for (const SceneObject* o : order)
    if (const ScrollList* list = o->get<ScrollList>(); list && list->content) out.push_back(list);
}

glm::vec4 intersect_rects(glm::vec4 a, glm::vec4 b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool clip_rect(const SceneObject& object, const std::vector<const ScrollList*>& lists, glm::vec2 canvas,
               glm::vec4& clip) {
  bool clipped = false;
  for (const ScrollList* list : lists) {
    if (!within(object, *list->content)) continue;
    glm::vec4 view = layout_rect(*list, canvas);
    // The first list overwrites `clip`, so callers may pass it in unset.
    clip = clipped ? intersect_rects(clip, view) : view;
    clipped = true;
  }
  return clipped;
}

bool clip_rect(const SceneObject& object, glm::vec2 canvas, glm::vec4& clip) {
  std::vector<const ScrollList*> lists;
  // Starts at the parent, so a list is not clipped by its own viewport.
  for (const SceneObject* o = object.parent().get(); o; o = o->parent().get())
    if (const ScrollList* list = o->get<ScrollList>(); list && list->content) lists.push_back(list);
  return clip_rect(object, lists, canvas, clip);
}

Hit hit_test(const std::vector<SceneObject*>& order, glm::vec2 canvas, glm::vec2 p) {
  Hit hit;
  SceneObject* owner = nullptr;
  std::vector<const ScrollList*> lists;
  scroll_lists(order, lists);
  // Goes from the bottom up, so a later control replaces an earlier hit, and `owner` is the object
  // of the current one.
  for (SceneObject* o : order) {
    if (!inside(layout_rect(*o->get<Widget>(), canvas), p)) continue;
    if (glm::vec4 clip; clip_rect(*o, lists, canvas, clip) && !inside(clip, p)) continue;
    Button* b = o->get<Button>();
    Slider* s = o->get<Slider>();
    if (b && b->accepts_input()) {
      hit = {b, nullptr};
      owner = o;
    } else if (s && s->interactable && s->active_and_enabled()) {
      hit = {nullptr, s};
      owner = o;
    } else if (const Image* i = o->get<Image>(); i && i->enabled() && i->color.a > 0.0f) {
      // A picture on the control itself (an icon, a lock, a wheel's face) does not cover it.
      if (owner && within(*o, *owner)) continue;
      // A visible image hides the control below it, even when it belongs to a button that refuses
      // input.
      hit = {};
      owner = nullptr;
    }
  }
  return hit;
}

}  // namespace hl
