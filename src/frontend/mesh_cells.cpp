#include "frontend/mesh_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace hl {

namespace {

// A corner of a triangle's cut part: where it lies, so that its position can be worked out
// afresh from the whole triangle in the same way in every cell and every triangle that shares
// it. A cut edge's two sides then meet exactly, and no pixel between them is left undrawn.
struct Corner {
  SurfaceVertex v;
  int edge;            // the triangle's edge it lies on (corner i to i + 1); 3 + i: corner i; -1: inside
  unsigned fixed = 0;  // bit k: it lies in a cut plane across axis k
  glm::vec3 at{0.0f};  // those planes' places
};
using Polygon = std::vector<Corner>;

unsigned edges_of(const Corner& c) {
  return c.edge >= 3 ? (1u << (c.edge - 3)) | (1u << ((c.edge + 2) % 3)) : c.edge >= 0 ? 1u << c.edge : 0u;
}

// Keeps the part of the polygon on the side of the plane `axis` = `at` that `above` says.
void clip(const Polygon& in, Polygon& out, int axis, float at, bool above) {
  out.clear();
  const auto side = [&](const Corner& c) { return above ? c.v.position[axis] - at : at - c.v.position[axis]; };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Corner& a = in[(i + in.size() - 1) % in.size()];
    const Corner& b = in[i];
    const float da = side(a), db = side(b);
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float t = da / (da - db);
      const SurfaceVertex& va = a.v;
      const SurfaceVertex& vb = b.v;
      Corner c{{glm::mix(va.position, vb.position, t), glm::mix(va.normal, vb.normal, t), glm::mix(va.uv, vb.uv, t),
                glm::vec4(glm::vec3(va.color), glm::mix(va.color.a, vb.color.a, t))},
               -1,
               1u << axis,
               a.at};
      c.at[axis] = at;
      // Between two corners in one cut plane, the new one lies in it too.
      for (int k = 0; k < 3; ++k)
        if (k != axis && (a.fixed & b.fixed) >> k & 1u && a.at[k] == b.at[k]) c.fixed |= 1u << k;
      if (const unsigned shared = edges_of(a) & edges_of(b)) c.edge = std::countr_zero(shared);
      out.push_back(c);
    }
    if (db >= 0.0f) out.push_back(b);
  }
}

// The cut corner's position from the whole triangle alone.
glm::vec3 placed(const Corner& c, const glm::vec3 (&p)[3]) {
  glm::vec3 at = c.v.position;
  if (c.edge >= 0) {
    // Along the edge from its lesser end, so that the triangle on its other side finds the same point.
    glm::vec3 from = p[c.edge], to = p[(c.edge + 1) % 3];
    if (std::lexicographical_compare(&to[0], &to[0] + 3, &from[0], &from[0] + 3)) std::swap(from, to);
    for (int k = 0; k < 3; ++k)
      if ((c.fixed >> k & 1u) && to[k] != from[k]) {
        at = glm::mix(from, to, (c.at[k] - from[k]) / (to[k] - from[k]));
        break;
      }
  }
  for (int k = 0; k < 3; ++k)
    if (c.fixed >> k & 1u) at[k] = c.at[k];
  if (c.edge < 0 && std::popcount(c.fixed) == 2) {
    // Inside the triangle, on two cut planes: the third coordinate from the triangle's plane.
    const int free = std::countr_zero(~c.fixed & 7u);
    const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (std::abs(n[free]) > 1e-4f * glm::length(n)) {
      float rest = glm::dot(n, p[0]);
      for (int k = 0; k < 3; ++k)
        if (k != free) rest -= n[k] * at[k];
      at[free] = rest / n[free];
    }
  }
  return at;
}

}  // namespace

std::vector<Surface> cut_into_cells(const Surface& s, glm::vec3 lo, glm::vec3 hi, glm::ivec3 cells) {
  cells = glm::max(cells, glm::ivec3(1));
  const glm::vec3 size = glm::max(hi - lo, glm::vec3(1e-6f)) / glm::vec3(cells);
  const auto cell_of = [&](int axis, float x) {
    return std::clamp(static_cast<int>(std::floor((x - lo[axis]) / size[axis])), 0, cells[axis] - 1);
  };
  std::map<int, Surface> parts;  // by cell number
  Polygon polygon, clipped;
  for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
    const SurfaceVertex* corner[3] = {&s.vertices[s.indices[t]], &s.vertices[s.indices[t + 1]],
                                      &s.vertices[s.indices[t + 2]]};
    const glm::vec3 a = corner[0]->position, b = corner[1]->position, c = corner[2]->position;
    const glm::vec3 whole[3] = {a, b, c};
    const float area = glm::length(glm::cross(b - a, c - a));
    if (area <= 0.0f) continue;
    const glm::vec3 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
    glm::ivec3 first, last;
    for (int k = 0; k < 3; ++k) {
      first[k] = cell_of(k, tlo[k]);
      last[k] = cell_of(k, thi[k]);
    }
    for (int x = first.x; x <= last.x; ++x)
      for (int y = first.y; y <= last.y; ++y)
        for (int z = first.z; z <= last.z; ++z) {
          const glm::ivec3 cell{x, y, z};
          polygon.clear();
          for (int i = 0; i < 3; ++i) {
            polygon.push_back({*corner[i], 3 + i});
            polygon.back().v.color = glm::vec4(glm::vec3(corner[2]->color), corner[i]->color.a);
          }
          // Only planes inside the triangle's span of cells cut it, so that one lying in a
          // plane is met by no cut and stays in the one cell its span names.
          for (int k = 0; k < 3 && polygon.size() >= 3; ++k) {
            if (cell[k] > first[k]) {
              clip(polygon, clipped, k, lo[k] + size[k] * static_cast<float>(cell[k]), true);
              polygon.swap(clipped);
            }
            if (cell[k] < last[k] && polygon.size() >= 3) {
              clip(polygon, clipped, k, lo[k] + size[k] * static_cast<float>(cell[k] + 1), false);
              polygon.swap(clipped);
            }
          }
          if (polygon.size() < 3) continue;
          for (Corner& k : polygon)
            if (k.edge < 3) k.v.position = placed(k, whole);
          Surface& part = parts[(x * cells.y + y) * cells.z + z];
          const auto base = static_cast<std::uint32_t>(part.vertices.size());
          bool any = false;
          for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
            const glm::vec3 p = polygon[0].v.position, q = polygon[i].v.position, r = polygon[i + 1].v.position;
            // A cut that only touches the triangle leaves a sliver of no area.
            if (glm::length(glm::cross(q - p, r - p)) <= area * 1e-6f) continue;
            part.indices.insert(part.indices.end(),
                                {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 1)});
            any = true;
          }
          if (any)
            for (const Corner& k : polygon) part.vertices.push_back(k.v);
        }
  }
  std::vector<Surface> out;
  out.reserve(parts.size());
  for (auto& [cell, part] : parts)
    if (!part.indices.empty()) out.push_back(std::move(part));
  return out;
}

}  // namespace hl
