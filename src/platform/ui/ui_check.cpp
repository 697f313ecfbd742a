#include "platform/ui/ui_check.h"

#include <algorithm>
#include <sstream>

#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {

// Overlaps smaller than this, in canvas units, are anti-aliasing, not a fault.
constexpr float kSlack = 1.0f;
// An image at least this opaque spoils what is drawn under it. It hides what it covers when it
// is wholly opaque, or when it dims the whole screen behind a modal panel; a panel's box a
// little see-through still shows the level numbers behind it.
constexpr float kOpaque = 0.5f;
constexpr float kSolid = 0.999f;

// Both sides of the shared area must exceed kSlack, so rectangles that only touch along an edge do
// not overlap.
bool overlap(glm::vec4 a, glm::vec4 b) {
  glm::vec4 i = intersect_rects(a, b);
  return i.z > kSlack && i.w > kSlack;
}

// Each edge of `inner` may stick out by up to kSlack: one that starts at x = -1 still fits a
// canvas starting at 0.
bool contains(glm::vec4 outer, glm::vec4 inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.z <= outer.x + outer.z + kSlack && inner.y + inner.w <= outer.y + outer.w + kSlack;
}

// The casts drop fractions, so the numbers in a report can differ by nearly one unit from those
// compared.
std::string describe(glm::vec4 r) {
  std::ostringstream out;
  out << "[" << static_cast<int>(r.x) << ", " << static_cast<int>(r.y) << ", " << static_cast<int>(r.z) << ", "
      << static_cast<int>(r.w) << "]";
  return out.str();
}

// Also true for one object with itself. Keeps a button's label or icon from being reported against
// the button.
bool related(const SceneObject& a, const SceneObject& b) { return within(a, b) || within(b, a); }

bool interactive(const SceneObject& o) {
  if (const Button* b = o.get<Button>(); b && b->accepts_input()) return true;
  const Slider* s = o.get<Slider>();
  return s && s->interactable && s->active_and_enabled();
}

const Image* opaque_image(const SceneObject& o) {
  const Image* i = o.get<Image>();
  return i && i->enabled() && i->color.a >= kOpaque ? i : nullptr;
}

bool hides(const SceneObject& o, glm::vec4 rect, glm::vec2 canvas) {
  const Image* i = opaque_image(o);
  return i && (i->color.a >= kSolid || contains(rect, {0, 0, canvas.x, canvas.y}));
}

// `rect` is what shows of the widget: inside a scroll list, the part in its viewport.
struct Item {
  const SceneObject* object;
  glm::vec4 rect;
  // The whole rectangle before clipping. Texts are measured against it, as a half-scrolled row
  // would otherwise look too small for its text.
  glm::vec4 full;
  bool clipped = false;
  // Holds a viewport only when `clipped` is true.
  glm::vec4 clip{0.0f};
};

class Checker {
 public:
  Checker(const World& world, glm::vec2 canvas, const TextSize& measure, const std::vector<const SceneObject*>& adverts,
          const SceneObject* advert_panels)
      : canvas_(canvas), measure_(measure), adverts_(adverts), advert_panels_(advert_panels) {
    std::vector<SceneObject*> order;
    widget_draw_order(world, order);
    std::vector<const ScrollList*> lists;
    scroll_lists(order, lists);
    for (SceneObject* o : order) {
      Item item{o, layout_rect(*o->get<Widget>(), canvas), {}};
      item.full = item.rect;
      item.clipped = clip_rect(*o, lists, canvas, item.clip);
      if (item.clipped) item.rect = intersect_rects(item.rect, item.clip);
      // Scrolled out of view: not on the screen now.
      if (!item.clipped || (item.rect.z > kSlack && item.rect.w > kSlack)) items_.push_back(item);
    }
    // Keeps the full order, including objects dropped from items_, because hit_test does its own
    // clipping and needs every widget that could cover a point.
    order_ = std::move(order);
  }

  std::vector<std::string> run() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (in_advert(*items_[i].object)) continue;
      see_through(i);
      if (hidden(i)) continue;
      if (interactive(*items_[i].object) && reachable(i)) controls(i);
      if (const Text* t = items_[i].object->get<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0)
        text(i, *t);
    }
    for (const SceneObject* a : adverts_) advert(*a);
    return problems_;
  }

 private:
  bool in_advert(const SceneObject& o) const {
    // `advert_panels_` may be null, and then only the banner slots count.
    if (advert_panels_ && within(o, *advert_panels_)) return true;
    return std::any_of(adverts_.begin(), adverts_.end(), [&](const SceneObject* a) { return within(o, *a); });
  }

  // Wholly under an opaque image drawn later (adverts aside: they are checked on their own).
  // What lies off the canvas (a closed side panel's edge) is not there to hide.
  bool hidden(std::size_t i) const {
    glm::vec4 shown = intersect_rects(items_[i].rect, {0, 0, canvas_.x, canvas_.y});
    for (std::size_t j = i + 1; j < items_.size(); ++j)
      if (hides(*items_[j].object, items_[j].rect, canvas_) && !in_advert(*items_[j].object) &&
          !related(*items_[i].object, *items_[j].object) && contains(items_[j].rect, shown))
        return true;
    return false;
  }

  // The panel a text sits on: the last picture drawn before it among its siblings that lies
  // under its middle (a dialog's box beside its texts), else the nearest parent that paints.
  const Item* backing(std::size_t i) const {
    const SceneObject& o = *items_[i].object;
    glm::vec4 r = items_[i].full;
    glm::vec2 middle{r.x + r.z / 2, r.y + r.w / 2};
    for (std::size_t j = i; j-- > 0;) {
      const SceneObject& other = *items_[j].object;
      const Image* box = other.get<Image>();
      glm::vec4 b = items_[j].full;
      if (other.parent() == o.parent() && box && box->enabled() && box->color.a > 0 && !other.get<Text>() &&
          !other.get<Button>() && middle.x >= b.x && middle.x <= b.x + b.z && middle.y >= b.y && middle.y <= b.y + b.w)
        return &items_[j];
    }
    for (const SceneObject* p = o.parent().get(); p; p = p->parent().get())
      for (std::size_t j = i; j-- > 0;)
        if (items_[j].object == p) {
          if (const Image* box = p->get<Image>(); box && box->enabled() && box->color.a > 0) return &items_[j];
          break;
        }
    return nullptr;
  }

  // A panel's box drawn over a text but not wholly opaque lets it show through, dimmed behind
  // a modal backdrop or not.
  void see_through(std::size_t i) {
    const SceneObject& o = *items_[i].object;
    const Text* t = o.get<Text>();
    if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0) return;
    glm::vec4 drawn = drawn_box(items_[i].rect, *t);
    glm::vec4 screen{0, 0, canvas_.x, canvas_.y};
    for (std::size_t j = i + 1; j < items_.size(); ++j) {
      const Image* cover = opaque_image(*items_[j].object);
      if (cover && cover->color.a >= kSolid && !related(o, *items_[j].object) && contains(items_[j].rect, drawn))
        return;
    }
    for (std::size_t j = i + 1; j < items_.size(); ++j) {
      const SceneObject& other = *items_[j].object;
      const Image* box = opaque_image(other);
      if (!box || box->color.a >= kSolid || other.get<Button>() || contains(items_[j].rect, screen) ||
          related(o, other) || in_advert(other) || !overlap(drawn, items_[j].rect))
        continue;
      report("text " + object_path(o) + " \"" + t->text + "\" shows through " + object_path(other) + " " +
             describe(items_[j].rect));
      return;
    }
  }

  // A press somewhere on the control reaches it.
  bool reachable(std::size_t i) const {
    // Probes the visible part at its centre and 2 units in from each corner. For [100, 100, 200,
    // 60] these are 200, 130, then 102 or 298 across with 102 or 158 up.
    glm::vec4 r = items_[i].rect;
    const glm::vec2 points[] = {{r.x + r.z / 2, r.y + r.w / 2},
                                {r.x + 2, r.y + 2},
                                {r.x + r.z - 2, r.y + 2},
                                {r.x + 2, r.y + r.w - 2},
                                {r.x + r.z - 2, r.y + r.w - 2}};
    for (glm::vec2 p : points) {
      Hit h = hit_test(order_, canvas_, p);
      const SceneObject* got = h.button ? &h.button->scene_object() : h.slider ? &h.slider->scene_object() : nullptr;
      // The hit must be this very object; a different button found at the point does not count.
      if (got == items_[i].object) return true;
    }
    return false;
  }

  // Controls drawn after this one over it, whether controls or pictures, and a control that
  // the screen's edge cuts (one wholly off the screen is a closed side panel's, not cut).
  void controls(std::size_t i) {
    const SceneObject& o = *items_[i].object;
    glm::vec4 screen{0, 0, canvas_.x, canvas_.y};
    // A control at x = 1200 and 200 wide on a 1280 canvas overlaps it without fitting, so it is
    // reported. One starting at 1280 does not overlap and is left alone.
    if (overlap(screen, items_[i].rect) && !contains(screen, items_[i].rect))
      report("control " + object_path(o) + " " + describe(items_[i].rect) + " is cut by the canvas");
    // Starting at i + 1 looks at each pair once, from the control drawn below.
    for (std::size_t j = i + 1; j < items_.size(); ++j) {
      const SceneObject& other = *items_[j].object;
      // The cheap tests come first, as hidden() goes through the later items again.
      if (related(o, other) || in_advert(other) || !overlap(items_[i].rect, items_[j].rect) || hidden(j)) continue;
      // A control that cannot be reached can still be reported by the next branch, as a picture
      // lying over this one.
      if (interactive(other) && reachable(j))
        report("controls " + object_path(o) + " " + describe(items_[i].rect) + " and " + object_path(other) + " " +
               describe(items_[j].rect) + " overlap");
      else if (!other.get<Text>() && opaque_image(other))
        report("control " + object_path(o) + " " + describe(items_[i].rect) + " is partly under " + object_path(other) +
               " " + describe(items_[j].rect));
    }
  }

  // Where a text's letters land: its measured size placed in its rect by its alignment.
  glm::vec4 drawn_box(glm::vec4 r, const Text& t) const {
    // An 80x20 text in [100, 50, 200, 40] starts at x 100 for left, 220 for right and 160
    // otherwise, and at y 60. A text larger than its rect sticks out of it.
    glm::vec2 size = measure_(t.text, t.font_size);
    float x = t.align == "left" ? r.x : t.align == "right" ? r.x + r.z - size.x : r.x + (r.z - size.x) / 2;
    return {x, r.y + (r.w - size.y) / 2, size.x, size.y};
  }

  void text(std::size_t i, const Text& t) {
    const SceneObject& o = *items_[i].object;
    glm::vec4 r = items_[i].full;
    glm::vec2 size = measure_(t.text, t.font_size);
    std::string name = "text " + object_path(o) + " \"" + t.text + "\"";
    if (size.x > r.z + kSlack || size.y > r.w + 2 * kSlack)
      report(name + " (" + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
             ") is cut by its rect " + describe(r));
    glm::vec4 drawn = drawn_box(r, t);
    // A list's edge cuts the texts scrolling past it, as it should: what shows is checked.
    if (items_[i].clipped) {
      drawn = intersect_rects(drawn, items_[i].clip);
      if (drawn.z <= kSlack || drawn.w <= kSlack) return;
    }
    glm::vec4 screen{0, 0, canvas_.x, canvas_.y};
    if (!overlap(screen, drawn)) return;  // slid off the screen, like a closed side panel's
    if (!contains(screen, drawn)) report(name + " " + describe(drawn) + " is cut by the canvas");
    if (const Item* panel = backing(i); panel && !contains(panel->full, drawn))
      report(name + " " + describe(drawn) + " runs outside its panel " + object_path(*panel->object) + " " +
             describe(panel->full));
    for (std::size_t j = i + 1; j < items_.size(); ++j) {
      const SceneObject& other = *items_[j].object;
      if (related(o, other) || in_advert(other)) continue;
      if (opaque_image(other) && overlap(drawn, items_[j].rect)) {
        report(name + " is drawn under " + object_path(other) + " " + describe(items_[j].rect));
        break;
      }
      // Two texts drawn over each other, like a count over its button's label.
      const Text* u = other.get<Text>();
      if (u && u->enabled() && !u->text.empty() && u->color.a > 0 && !hidden(j) &&
          overlap(drawn, drawn_box(items_[j].rect, *u))) {
        report(name + " and text " + object_path(other) + " \"" + u->text + "\" are drawn over each other");
        break;
      }
    }
  }

  void advert(const SceneObject& a) {
    // A banner slot that is not on show takes no room, and one without a widget has no rectangle.
    if (!a.active_in_hierarchy() || !a.get<Widget>()) return;
    glm::vec4 ad = layout_rect(*a.get<Widget>(), canvas_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const SceneObject& o = *items_[i].object;
      // Skips other adverts, so two banners are not reported against each other.
      if (in_advert(o) || hidden(i)) continue;
      const Text* t = o.get<Text>();
      bool shown_text = t && t->enabled() && !t->text.empty();
      if ((interactive(o) || shown_text) && overlap(ad, items_[i].rect))
        report("advert " + object_path(a) + " " + describe(ad) + " meets " + object_path(o) + " " +
               describe(items_[i].rect));
    }
  }

  void report(std::string line) {
    // Two objects with equal paths and rectangles give the same line, which is kept once, at its
    // first place.
    if (std::find(problems_.begin(), problems_.end(), line) == problems_.end()) problems_.push_back(std::move(line));
  }

  glm::vec2 canvas_;
  const TextSize& measure_;
  const std::vector<const SceneObject*>& adverts_;
  const SceneObject* advert_panels_;
  std::vector<SceneObject*> order_;
  // In drawing order, which the checks rely on: a higher index is drawn over a lower one.
  std::vector<Item> items_;
  std::vector<std::string> problems_;
};

}  // namespace

std::string object_path(const SceneObject& object) {
  std::string path = object.name();
  // Climbs from the object to its root, putting each name in front. Siblings may share a name, so
  // a path need not be unique.
  for (const SceneObject* p = object.parent().get(); p; p = p->parent().get()) path = p->name() + "/" + path;
  return path;
}

std::vector<std::string> check_layout(const World& world, glm::vec2 canvas, const TextSize& measure,
                                      const std::vector<const SceneObject*>& banners,
                                      const SceneObject* advert_panels) {
  return Checker(world, canvas, measure, banners, advert_panels).run();
}

}  // namespace hl
