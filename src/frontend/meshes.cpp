/*
 * Builds the vertices, normals and triangle indices of the shape that build_primitive is asked
 * for. Flat shapes are put together from add_quad and add_triangle, which give each face its own
 * vertices so that edges stay sharp. Round ones share vertices between neighbouring faces, with
 * normals that follow the curve. Indices count from the start of the whole mesh, so code that
 * appends a face or cap reads the vertex count before adding to it.
 */
#include "frontend/meshes.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Flat faces of these convex shapes point away from the origin, whatever their winding.
glm::vec3 outward(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 centroid) {
  // The three corners must not lie on one line, or the normal has no length to divide by. Only the
  // sign of the dot product matters, so callers pass a sum of corners instead of an average.
  glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  return glm::dot(n, centroid) < 0 ? -n : n;
}

// The corners must go round the edge in order, as the quad is split along a to c.
void add_quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  glm::vec3 n = outward(a, b, c, a + b + c + d);
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void add_triangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  glm::vec3 n = outward(a, b, c, a + b + c);
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (glm::vec3 p : {a, b, c}) m.vertices.push_back({p, n});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  add_quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
  add_quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
  add_quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
  add_quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
  add_quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
  add_quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
  return m;
}

MeshData plane() {
  MeshData m;
  // The corners add up to zero, so outward cannot pick a side; their order makes the normal +Y.
  add_quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
  return m;
}

// A wedge rising from the -Z edge of the floor to the full height at +Z.
MeshData ramp() {
  MeshData m;
  const float h = 0.5f;
  // The slope passes through the origin, so here too the corner order decides: the normal points
  // up and towards -Z.
  add_quad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});
  add_quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
  add_quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
  add_triangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h});
  add_triangle(m, {-h, -h, h}, {-h, h, h}, {-h, -h, -h});
  return m;
}

// A cylinder of diameter 1 and height 1 along Y, with flat caps.
MeshData cylinder(int segments) {
  MeshData m;
  // One step more than there are segments: the last pair repeats the first to close the ring. Six
  // segments give 14 side vertices, bottom ones at even indices and top ones at odd.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / segments;
    glm::vec3 n{std::cos(a), 0, std::sin(a)};
    m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n});
    m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    std::uint32_t a = 2 * i;
    m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  // The caps repeat the rim, since its normals there point along Y and not outwards.
  for (float y : {-0.5f, 0.5f}) {
    glm::vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n});
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / segments;
      m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    // A fan: the rim starts right after the centre, and its repeated last vertex means the index
    // need not wrap.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
  }
  return m;
}

// A sphere of `radius` split at the equator and pulled apart by `half_length` each way;
// half_length 0 gives a sphere, more gives a capsule.
MeshData rounded(float radius, float half_length, int segments) {
  MeshData m;
  // Half as many steps from pole to pole as around, so both turn by the same angle.
  const int rings = segments / 2;
  int rows = 0;
  auto add_row = [&](float phi, float shift) {
    for (int i = 0; i <= segments; ++i) {
      float theta = 2 * kPi * static_cast<float>(i) / segments;
      // phi runs from 0 at the top pole to pi at the bottom. The shift moves only the position, so
      // the normals stay those of a sphere.
      glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.vertices.push_back({n * radius + glm::vec3(0, shift, 0), n});
    }
    ++rows;
  };
  // The middle ring is added twice, once for each half, and the band between the copies is the
  // capsule's straight wall. With 32 segments there are 16 rings, ring 8 is the equator, and 18
  // rows result. At half_length 0 that band has no height.
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / rings;
    if (r <= rings / 2) add_row(phi, half_length);
    if (r >= rings / 2) add_row(phi, -half_length);
  }
  // Each row repeats its first vertex at the end, so rows lie segments + 1 apart.
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rows); ++r)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      std::uint32_t a = r * stride + i, b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  return m;
}

MeshData wheel(int segments) {
  MeshData m = cylinder(segments);
  for (MeshVertex& v : m.vertices) {
    // Swapping x and y lays the axis along X. The normals need the same swap or the lighting would
    // still be that of an upright cylinder.
    v.position = {v.position.y, v.position.x, v.position.z};
    v.normal = {v.normal.y, v.normal.x, v.normal.z};
  }
  return m;
}

}  // namespace

MeshData build_primitive(std::string_view name, int segments) {
  // Also keeps the divisions by segments and rings away from zero.
  segments = std::max(segments, 6);
  if (name == "box") return box();
  if (name == "plane") return plane();
  if (name == "ramp") return ramp();
  if (name == "cylinder") return cylinder(segments);
  if (name == "sphere") return rounded(0.5f, 0.0f, segments);
  // 0.25 of radius and 0.25 of half length each way make it 1 tall and 0.5 wide.
  if (name == "capsule") return rounded(0.25f, 0.25f, segments);
  if (name == "wheel") return wheel(segments);
  return {};
}

}  // namespace hl
