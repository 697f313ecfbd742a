// A scroll list: a viewport whose content object slides up and down, by a one-finger drag or
// by code, while the list is enabled.
#pragma once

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

 private:
  float scroll_ = 0.0f;
  float rest_y_ = 0.0f;  // the content's local y at scroll 0
  bool rest_known_ = false;
};

}  // namespace hl
