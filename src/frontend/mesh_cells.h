// A large mesh cut along a grid into parts that each cover one cell, so that each part can be
// drawn with only the lights that reach it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace hl {

// A vertex as the world's shader takes it.
struct SurfaceVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;  // alpha: the share of the sky's light that reaches it (MeshData::occlusion)
};

struct Surface {
  std::vector<SurfaceVertex> vertices;
  std::vector<std::uint32_t> indices;  // three a triangle
};

// The triangles of `s` cut at the planes between `cells` equal cells of the box lo..hi, one
// surface for each cell that holds any of them (in no set order). Where a cut crosses a
// triangle its new corners take the attributes interpolated along the edge, so a part shades
// every point as the whole mesh did; every corner of a cut triangle takes the colour of the
// whole triangle's last corner, the one a flat colour is taken from (its sky share, in the
// colour's alpha, is interpolated like the rest). Each triangle keeps its
// winding. A triangle lying in a cut plane goes to one cell only.
std::vector<Surface> cut_into_cells(const Surface& s, glm::vec3 lo, glm::vec3 hi, glm::ivec3 cells);

}  // namespace hl
