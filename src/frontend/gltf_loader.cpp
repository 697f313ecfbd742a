/*
 * Flattens a model's node tree into one triangle list. load_gltf parses the file with tinygltf,
 * picks the root nodes and hands each to add_node, which multiplies the transforms down the tree
 * and passes the mesh parts to add_primitive. That appends to the shared MeshData, fetching single
 * values with the read helpers, which all go through element for the bounds check. An error text
 * from any depth ends the load. The library's own code is compiled in here, so no other source of
 * the program may define TINYGLTF_IMPLEMENTATION.
 */
#include "frontend/gltf_loader.h"

// The models carry no images, so the loader is built without an image decoder.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/scene/content_path.h"

namespace hl {

namespace {

// The bytes of element `i` of an accessor, or null when it points outside its buffer.
const unsigned char* element(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i) {
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return nullptr;
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return nullptr;
  const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType)) *
                   tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (size <= 0) return nullptr;
  // A stride of 0 means tightly packed elements, so the element size is the step. For float
  // triples of 12 bytes with view offset 100, accessor offset 12 and stride 24, element 2 starts
  // at 160 and the buffer must hold at least 172 bytes.
  const std::size_t stride = v.byteStride ? v.byteStride : static_cast<std::size_t>(size);
  const std::size_t at = v.byteOffset + a.byteOffset + i * stride;
  return at + static_cast<std::size_t>(size) <= data.size() ? data.data() + at : nullptr;
}

bool read_vec3(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, glm::vec3& out) {
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3) return false;
  const unsigned char* p = element(m, a, i);
  if (!p) return false;
  // Copied rather than read through a float pointer, because the bytes need not be aligned for a
  // float.
  std::memcpy(glm::value_ptr(out), p, sizeof out);
  return true;
}

bool read_float(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, float& out) {
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_SCALAR) return false;
  const unsigned char* p = element(m, a, i);
  if (!p) return false;
  std::memcpy(&out, p, sizeof out);
  return true;
}

// Widens the three index types that glTF allows to 32 bits; any other component type is refused.
bool read_index(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, std::uint32_t& out) {
  const unsigned char* p = element(m, a, i);
  if (!p) return false;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      out = *p;
      return true;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      // Goes through a 16-bit variable because copying two bytes straight into out would set only
      // half of it.
      std::uint16_t v;
      std::memcpy(&v, p, sizeof v);
      out = v;
      return true;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      std::memcpy(&out, p, sizeof out);
      return true;
    default:
      return false;
  }
}

// A full matrix takes precedence over separate parts. glTF and glm both store matrices by column,
// so the 16 values are copied in order.
glm::mat4 local_matrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  // Builds translation * rotation * scale, so a point is scaled first and moved last: with scale 2
  // and translation (1, 0, 0), the point (1, 0, 0) lands at (3, 0, 0). Parts that are absent leave
  // the identity. glTF stores a quaternion as x, y, z, w while glm's constructor takes w first,
  // hence index 3 in front.
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Keeps vertices and colors the same length, and occlusion either empty or that same length. A
// failure part way leaves the vertices already added in out.
std::string add_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const glm::mat4& transform,
                          MeshData& out) {
  // tinygltf leaves the mode at -1 when the file gives none, and glTF's default is triangles.
  // Lines, points, strips and fans are skipped without an error.
  if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return {};
  auto pos = p.attributes.find("POSITION");
  if (pos == p.attributes.end() || pos->second < 0 || pos->second >= static_cast<int>(m.accessors.size()))
    return "a primitive without positions";
  const tinygltf::Accessor& positions = m.accessors[static_cast<std::size_t>(pos->second)];
  const tinygltf::Accessor* normals = nullptr;
  if (auto n = p.attributes.find("NORMAL");
      n != p.attributes.end() && n->second >= 0 && n->second < static_cast<int>(m.accessors.size()))
    normals = &m.accessors[static_cast<std::size_t>(n->second)];
  const tinygltf::Accessor* occlusion = nullptr;
  if (auto o = p.attributes.find("_OCCLUSION");
      o != p.attributes.end() && o->second >= 0 && o->second < static_cast<int>(m.accessors.size()))
    occlusion = &m.accessors[static_cast<std::size_t>(o->second)];
  // Vertices before this primitive's that had none are open to the sky.
  if (occlusion) out.occlusion.resize(out.vertices.size(), 1.0f);
  glm::vec4 color{1.0f};
  if (p.material >= 0 && p.material < static_cast<int>(m.materials.size())) {
    const auto& f = m.materials[static_cast<std::size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) color = glm::vec4(f[0], f[1], f[2], f[3]);
  }
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. With
  // scale (2, 1, 1), a normal along (1, 1, 0) turns to (0.5, 1, 0), which is why it is normalised
  // again below.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // Indices in the file count from 0 within each primitive. With 100 vertices already in out,
  // index 2 of this primitive is stored as 102.
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  for (std::size_t i = 0; i < positions.count; ++i) {
    // Vertices of a primitive without normals get one that points up the model's y axis, turned by
    // the node like any other.
    glm::vec3 position, normal{0.0f, 1.0f, 0.0f};
    if (!read_vec3(m, positions, i, position)) return "positions that are not float triples inside their buffer";
    if (normals && !read_vec3(m, *normals, i, normal)) return "normals that are not float triples inside their buffer";
    out.vertices.push_back({glm::vec3(transform * glm::vec4(position, 1.0f)), glm::normalize(normal_matrix * normal)});
    out.colors.push_back(color);
    if (occlusion) {
      float share = 1.0f;
      if (!read_float(m, *occlusion, i, share)) return "an occlusion that is not one float a vertex inside its buffer";
      out.occlusion.push_back(std::clamp(share, 0.0f, 1.0f));
    } else if (!out.occlusion.empty()) {
      // Once an earlier primitive has brought occlusion, those without it must still add a value
      // for each vertex, or later values would belong to the wrong vertices.
      out.occlusion.push_back(1.0f);
    }
  }
  if (p.indices < 0) {
    // Without an index accessor the vertices form triangles in the order they are stored.
    for (std::uint32_t i = 0; i < positions.count; ++i) out.indices.push_back(base + i);
    return {};
  }
  if (p.indices >= static_cast<int>(m.accessors.size())) return "an index accessor that does not exist";
  const tinygltf::Accessor& indices = m.accessors[static_cast<std::size_t>(p.indices)];
  for (std::size_t i = 0; i < indices.count; ++i) {
    std::uint32_t index = 0;
    // Compared before base is added, so an index cannot reach into the vertices of another
    // primitive.
    if (!read_index(m, indices, i, index) || index >= positions.count) return "indices outside the vertex list";
    out.indices.push_back(base + index);
  }
  return {};
}

// A mesh used by several nodes is appended once for each, with that node's transform baked in.
std::string add_node(const tinygltf::Model& m, int node, const glm::mat4& parent, MeshData& out, int depth) {
  // Roots have depth 0, so up to 65 levels are read. The limit also ends the recursion when nodes
  // name each other as children in a circle.
  if (node < 0 || node >= static_cast<int>(m.nodes.size()) || depth > 64) return "a node that does not exist";
  const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(node)];
  const glm::mat4 transform = parent * local_matrix(n);
  if (n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()))
    for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
      if (std::string err = add_primitive(m, p, transform, out); !err.empty()) return err;
  for (int child : n.children)
    if (std::string err = add_node(m, child, transform, out, depth + 1); !err.empty()) return err;
  return {};
}

// The loader reads the model and every file its buffers name through these: a name that leads
// out of the data folder (an absolute path, "..") is refused, naming the file, before
// anything is read; and names are taken as written, without the shell-like expansion of "~"
// and "$VAR" the loader would otherwise do.
bool read_inside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* data_dir) {
  std::filesystem::path file;
  if (std::string refused = content_file(*static_cast<const std::filesystem::path*>(data_dir), path, file);
      !refused.empty()) {
    if (err) *err += refused + "\n";
    return false;
  }
  return tinygltf::ReadWholeFile(out, err, file.string(), nullptr);
}

std::string as_written(const std::string& path, void*) { return path; }

}  // namespace

std::string load_gltf(const std::filesystem::path& file, const std::filesystem::path& data_dir, MeshData& out) {
  tinygltf::TinyGLTF loader;
  // The callbacks hold the address of data_dir, not a copy; it stays valid because loader does not
  // outlive this call. read_inside takes the pointer back as const.
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&tinygltf::FileExists, &as_written, &read_inside,
                                              &tinygltf::WriteWholeFile,
                                              const_cast<std::filesystem::path*>(&data_dir)});
  tinygltf::Model model;
  std::string err, warn;
  // The comparison is case-sensitive, so a file ending in ".GLB" is read as the JSON form.
  const bool binary = file.extension() == ".glb";
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                   : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
  if (!ok) return err.empty() ? "not a glTF 2.0 file" : err;
  // Cleared only after a successful parse, so a file that cannot be parsed leaves the caller's
  // mesh as it was, while a later error leaves it partly filled.
  out = {};
  // Takes the default scene, or the first one when the file names no valid default. With no scene
  // at all the list stays empty and the load ends with "no triangles".
  std::vector<int> roots;
  if (model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()))
    roots = model.scenes[static_cast<std::size_t>(model.defaultScene)].nodes;
  else if (!model.scenes.empty())
    roots = model.scenes.front().nodes;
  for (int node : roots)
    if (std::string e = add_node(model, node, glm::mat4(1.0f), out, 0); !e.empty()) return e;
  if (out.indices.empty()) return "no triangles";
  return {};
}

}  // namespace hl
