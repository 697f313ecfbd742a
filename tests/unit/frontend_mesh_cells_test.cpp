// A mesh cut into grid cells: the same surface, shaded the same, each part within its cell,
// and the parts meeting without a gap.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "frontend/mesh_cells.h"

namespace hl::test {
namespace {

SurfaceVertex vertex(glm::vec3 p, glm::vec4 color = glm::vec4(1.0f)) {
  // Attributes that vary linearly over the surface, so that any cut point's are known.
  return {p, glm::vec3(0.0f, 1.0f, 0.0f) + 0.1f * p, glm::vec2(p.x + 2.0f * p.z, p.y - p.x), color};
}

// A floor of two triangles 20 m a side, winding counter-clockwise seen from above.
Surface floor_quad() {
  Surface s;
  s.vertices = {vertex({-10, 0, -10}), vertex({-10, 0, 10}), vertex({10, 0, 10}), vertex({10, 0, -10})};
  s.indices = {0, 1, 2, 0, 2, 3};
  return s;
}

glm::vec3 face(const Surface& s, std::size_t t) {
  const glm::vec3 a = s.vertices[s.indices[t]].position, b = s.vertices[s.indices[t + 1]].position,
                  c = s.vertices[s.indices[t + 2]].position;
  return glm::cross(b - a, c - a);
}

float area(const std::vector<Surface>& parts) {
  float total = 0.0f;
  for (const Surface& p : parts)
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) total += 0.5f * glm::length(face(p, t));
  return total;
}

glm::vec3 lowest(const Surface& s) {
  glm::vec3 lo(1e30f);
  for (const SurfaceVertex& v : s.vertices) lo = glm::min(lo, v.position);
  return lo;
}

TEST(MeshCells, ThePartsCoverTheSurfaceOnceEachWithinItsCell) {
  struct Case {
    const char* what;
    Surface surface;
    glm::vec3 lo, hi;
    glm::ivec3 cells;
    std::size_t parts;
    float area;
  };
  Surface tilted;  // rising along X, cut along X and Z: its inner corners are worked out from its plane
  tilted.vertices = {vertex({0, 0, 0}), vertex({0, 0, 9}), vertex({9, 3, 9}), vertex({9, 3, 0})};
  tilted.indices = {0, 1, 2, 0, 2, 3};
  Surface upright;  // a wall in the plane between two cells
  upright.vertices = {vertex({0, 0, 0}), vertex({0, 4, 0}), vertex({0, 4, 4})};
  upright.indices = {0, 1, 2};
  const Case cases[] = {
      {"a floor in 4 x 3 cells", floor_quad(), {-10, 0, -10}, {10, 0, 10}, {4, 1, 3}, 12, 400.0f},
      {"a floor in one cell", floor_quad(), {-10, 0, -10}, {10, 0, 10}, {1, 1, 1}, 1, 400.0f},
      {"a slope in 3 x 3 cells", tilted, {0, 0, 0}, {9, 3, 9}, {3, 1, 3}, 9, 9.0f * std::sqrt(90.0f)},
      {"a wall on a cut plane", upright, {-4, 0, 0}, {4, 4, 4}, {2, 1, 1}, 1, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Surface> parts = cut_into_cells(c.surface, c.lo, c.hi, c.cells);
    EXPECT_EQ(parts.size(), c.parts);
    EXPECT_NEAR(area(parts), c.area, c.area * 1e-5f);
    const glm::vec3 size = glm::max(c.hi - c.lo, glm::vec3(1e-6f)) / glm::vec3(c.cells);
    const glm::vec3 up = face(c.surface, 0);
    for (const Surface& p : parts) {
      // The cell the part's lowest corner opens; every corner of the part lies in it.
      const glm::vec3 cell = glm::min(glm::floor((lowest(p) - c.lo) / size + 1e-4f), glm::vec3(c.cells) - 1.0f);
      for (const SurfaceVertex& v : p.vertices)
        for (int k = 0; k < 3; ++k) {
          EXPECT_GE(v.position[k], c.lo[k] + size[k] * cell[k] - 1e-4f);
          EXPECT_LE(v.position[k], c.lo[k] + size[k] * (cell[k] + 1.0f) + 1e-4f);
        }
      for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) EXPECT_GT(glm::dot(face(p, t), up), 0.0f);
    }
  }
}

TEST(MeshCells, CutCornersTakeTheSurfacesAttributesAndTheTrianglesColour) {
  // The sky's share, in the colour's alpha, varies over the surface as the other attributes do.
  const auto share = [](glm::vec3 p) { return 0.2f + 0.05f * p.x + 0.04f * p.z; };
  Surface s;
  s.vertices = {vertex({0, 0, 0}, {1, 0, 0, share({0, 0, 0})}), vertex({0, 2, 8}, {0, 1, 0, share({0, 2, 8})}),
                vertex({8, 1, 8}, {0, 0, 1, share({8, 1, 8})})};
  s.indices = {0, 1, 2};
  const std::vector<Surface> parts = cut_into_cells(s, {0, 0, 0}, {8, 2, 8}, {4, 2, 4});
  ASSERT_GT(parts.size(), 4u);
  for (const Surface& p : parts)
    for (const SurfaceVertex& v : p.vertices) {
      const SurfaceVertex want = vertex(v.position);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.normal[k], want.normal[k], 1e-4f);
      EXPECT_NEAR(v.uv.x, want.uv.x, 1e-4f);
      EXPECT_NEAR(v.uv.y, want.uv.y, 1e-4f);
      EXPECT_EQ(glm::vec3(v.color), glm::vec3(0, 0, 1)) << "the flat colour is the last corner's";
      EXPECT_NEAR(v.color.a, share(v.position), 1e-4f);
    }
}

// Two parts that share a cut edge hold its ends at the very same positions, so the
// rasteriser leaves no pixel between them; the same holds across two triangles' shared edge.
TEST(MeshCells, NeighbouringPartsMeetAtTheSameCorners) {
  Surface s;
  s.vertices = {vertex({0, 0, 0}), vertex({0.3f, 1.1f, 9.7f}), vertex({9.1f, 2.9f, 9.3f}), vertex({9.9f, 0.7f, 0.2f})};
  s.indices = {0, 1, 2, 0, 2, 3};
  const glm::vec3 lo(0.0f), hi(10.0f, 3.0f, 10.0f);
  const glm::ivec3 cells(7, 1, 6);
  const glm::vec3 size = (hi - lo) / glm::vec3(cells);
  std::map<std::tuple<float, float, float>, int> seen;  // corner positions, bit-exact, by the cells holding them
  const std::vector<Surface> parts = cut_into_cells(s, lo, hi, cells);
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (const SurfaceVertex& v : parts[i].vertices) seen[{v.position.x, v.position.y, v.position.z}] |= 1 << (i % 31);
  int inner = 0;
  for (const auto& [at, holders] : seen) {
    const glm::vec3 p(std::get<0>(at), std::get<1>(at), std::get<2>(at));
    // A corner on a cut plane inside the box belongs to a part on each side of it.
    bool on_cut = false;
    for (int k : {0, 2})
      for (int c = 1; c < cells[k]; ++c) on_cut |= p[k] == lo[k] + size[k] * static_cast<float>(c);
    if (!on_cut) continue;
    ++inner;
    EXPECT_GE(std::popcount(static_cast<unsigned>(holders)), 2) << p.x << " " << p.y << " " << p.z;
  }
  EXPECT_GT(inner, 20);
}

}  // namespace
}  // namespace hl::test
#endif
