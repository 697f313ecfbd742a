#include "menu/level_stars.h"

#include <algorithm>

#include "core/keys.h"
#include "menu/main_menu.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"

HL_DECLARE(LevelStars) {
  return hl::declare<LevelStars>("LevelStars")
      .field("Buttons", &LevelStars::Buttons)
      .field("rowRect", &LevelStars::rowRect)
      .field("font_size", &LevelStars::font_size)
      .field("color", &LevelStars::color)
      .op("Refresh", &LevelStars::Refresh);
}

namespace haulage {

std::string star_row(int stars) {
  std::string row;
  for (int i = 0; i < 3; ++i) row += i < stars ? "\u2605" : "\u2606";
  return row;
}

}  // namespace haulage

std::string LevelStars::content_error() const {
  if (!Buttons) return "Buttons must name the object whose children are the level buttons";
  return {};
}

void LevelStars::on_enable() { Refresh(); }

// The rows are made here rather than written into the scene, so that the level buttons the
// level kit writes from the table of levels carry them without listing one each.
void LevelStars::start() {
  for (int i = 0; i < Buttons->child_count(); ++i) {
    const hl::ObjectRef button = Buttons->child_ref(i);
    hl::SceneObject& row = context().world.create("Stars", button, button->scene_index());
    hl::Text& text = row.add<hl::Text>();
    text.rect = rowRect;
    text.font_size = font_size;
    text.color = color;
    rows_.emplace_back(&text);
  }
  Refresh();
}

void LevelStars::Refresh() {
  const int mode = static_cast<int>(MainMenu::myMode);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int stars = std::clamp(context().prefs.get_int(haulage::key::stars(static_cast<int>(i) + 1, mode)), 0, 3);
    // A level never finished in this mode shows no row at all.
    if (hl::Text* text = rows_[i].get()) text->set_text(stars > 0 ? haulage::star_row(stars) : "");
  }
}
