// Primitive meshes built in code, each fitting a unit box centred on the origin.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace hl {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<glm::vec4> colors;  // one a vertex, or none for white
  // One a vertex, or none for open sky: the share of the sky's light that reaches the vertex,
  // where the model itself hides some (baked ambient occlusion).
  std::vector<float> occlusion;
};

// The primitive of that name (box, cylinder, sphere, capsule, plane, ramp, wheel); empty
// for any other name. Cylinders and capsules stand along Y; wheels roll about X. Round
// shapes have `segments` steps around.
MeshData build_primitive(std::string_view name, int segments = 32);

}  // namespace hl
