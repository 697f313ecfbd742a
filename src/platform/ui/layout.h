// Where widgets lie on the canvas, the order they are drawn in and what a press reaches;
// shared by the window's UI layer and the layout checks.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace hl {

class SceneObject;
class World;
class Widget;
class Button;
class Slider;
class ScrollList;

// The widget's rectangle on a canvas of the given size: x, y of its bottom-left corner,
// width, height (see Widget).
glm::vec4 layout_rect(const Widget& widget, glm::vec2 canvas);

// The highest `layer` among the object's widget and its widget ancestors: a panel's layer
// lifts everything on it.
int draw_layer(const SceneObject& object);

// The active objects that carry widgets, in drawing order: by layer, then in creation order.
// Fills `out`, reusing its storage.
void widget_draw_order(const World& world, std::vector<SceneObject*>& out);

// The scroll lists among `order` (see widget_draw_order), for clip_rect. Fills `out`.
void scroll_lists(const std::vector<SceneObject*>& order, std::vector<const ScrollList*>& out);

// Where `object` may show when it lies in the content of some of `lists`: their viewports
// intersected, in `clip`. False when no list holds it. The second form looks at every list
// above the object.
bool clip_rect(const SceneObject& object, const std::vector<const ScrollList*>& lists, glm::vec2 canvas,
               glm::vec4& clip);
bool clip_rect(const SceneObject& object, glm::vec2 canvas, glm::vec4& clip);

// x, y, width, height of the overlap of two rectangles (width or height <= 0 when apart).
glm::vec4 intersect_rects(glm::vec4 a, glm::vec4 b);

// What a press at canvas point `p` reaches: the topmost usable button or slider there,
// unless an image drawn above it, other than one of its own pictures, covers the point. A
// widget scrolled out of its list's viewport is not there.
struct Hit {
  Button* button = nullptr;
  Slider* slider = nullptr;
};
Hit hit_test(const std::vector<SceneObject*>& order, glm::vec2 canvas, glm::vec2 p);

// True when `object` is `ancestor` or lies under it.
bool within(const SceneObject& object, const SceneObject& ancestor);

}  // namespace hl
