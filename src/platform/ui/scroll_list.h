// A scroll list: a viewport whose content object slides up and down, by a drag of one finger or
// of the mouse that starts inside it, by the mouse wheel over it, or by code, while the list is
// enabled. The content shows only inside the viewport (see clip_rect in layout.h).
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/handle.h"
#include "platform/ui/widgets.h"

namespace hl {

class ScrollList : public Widget {
  HL_CLASS(ScrollList, Widget)
 public:
  ObjectRef content;    // slides by its local y
  float extent = 0.0f;  // how far the content reaches past the viewport, in reference pixels

  // Moves the content by `pixels` (positive shows what lies below), kept within 0..extent;
  // a disabled or hidden list stays put.
  void scroll_by(float pixels);
  float scroll() const { return scroll_; }
  // Scrolls the least that shows all of `item`, a widget in the content, on `canvas`.
  void scroll_to_show(const SceneObject& item, glm::vec2 canvas);

  // A pointer held at canvas point `at` that moved by `dy` this frame; `held` false lets go.
  // A hold that starts inside the viewport drags the content once it has moved a few pixels,
  // and a drag lets go of the content's pressed buttons, so it never ends in a click.
  void drag(bool held, glm::vec2 at, float dy, glm::vec2 canvas);

 private:
  float scroll_ = 0.0f;
  float rest_y_ = 0.0f;  // the content's local y at scroll 0
  bool rest_known_ = false;
  bool holding_ = false;  // a pointer is held
  bool grabbed_ = false;  // ... and it came down inside the viewport
  bool dragging_ = false;
  float pending_ = 0.0f;  // movement of the hold before it counts as a drag
};

// Scrolls every list holding `item` so that it shows; true when it lies in a list.
bool scroll_into_view(const SceneObject& item, glm::vec2 canvas);

}  // namespace hl
