// The part of the view where the sky can show: above the horizon. Below it the sky is the
// camera's background colour, which the cleared view already holds, so nothing need be drawn there.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace hl {

// The window's square from -1 to 1 (normalised device coordinates) cut where a view of that
// inverse view-projection, from `eye`, looks level: the corners, counter-clockwise, of the part
// that looks upward, a few pixels' worth beyond the horizon so that its edge pixels are drawn;
// none when the view sees no sky.
std::vector<glm::vec2> sky_outline(const glm::mat4& inverse_view_projection, glm::vec3 eye);

}  // namespace hl
