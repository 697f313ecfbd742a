// The stars each level earned in the chosen mode, under its button in the level list.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace hl {
class Text;
}

namespace haulage {

// Three stars, `stars` of them filled: "★★☆".
std::string star_row(int stars);

}  // namespace haulage

// On a list of level buttons (the level panel's, the Pick & Drop routes'): each button gets a
// row of stars under its number, the stars stored for its level in the mode chosen now, shown
// each time the list is.
class LevelStars : public hl::Behaviour {
  HL_CLASS(LevelStars, hl::Behaviour)
 public:
  // The object whose children are the level buttons, level 1 first.
  hl::ObjectRef Buttons;
  // The row's place on its button, from the button's middle.
  glm::vec4 rowRect{-105.0f, -43.0f, 210.0f, 24.0f};
  float font_size = 18.0f;
  glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};

  std::string content_error() const override;

  void on_enable() override;
  void start() override;

  void Refresh();

 private:
  std::vector<hl::Ref<hl::Text>> rows_;
};
