// Layout checks of what the widgets show on a canvas: controls drawn over each other, texts
// cut by their rectangle or the canvas, running outside the panel they sit on or drawn under
// another widget (one not wholly opaque shows them through), and adverts over the controls and
// texts of the screen.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace hl {

class SceneObject;
class World;

// The drawn size of a text at a font size, in canvas units.
using TextSize = std::function<glm::vec2(const std::string& text, float font_size)>;

// One line per problem, naming the objects by their paths. `banners` are the banner slots: on
// show, they may meet no control or text of the screen's own. Whatever lies under
// `advert_panels` (the advert service's own panels) is an advert, not part of the screen.
std::vector<std::string> check_layout(const World& world, glm::vec2 canvas, const TextSize& measure,
                                      const std::vector<const SceneObject*>& banners = {},
                                      const SceneObject* advert_panels = nullptr);

// "Parent/Child/Object".
std::string object_path(const SceneObject& object);

}  // namespace hl
