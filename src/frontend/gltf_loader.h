// Reads a glTF 2.0 model (.gltf or .glb) into one mesh in the model's own metres.
#pragma once

#include <filesystem>
#include <string>

#include "frontend/meshes.h"

namespace hl {

// Positions, normals, each primitive's base colour factor (as vertex colours) and the baked
// ambient occlusion of a primitive that has it (the attribute _OCCLUSION, one float a vertex
// from 0, dark, to 1), with the node transforms of the default scene applied. A file the model names (a buffer) is read
// only from inside `data_dir`. Returns an error text, empty on success.
std::string load_gltf(const std::filesystem::path& file, const std::filesystem::path& data_dir, MeshData& out);

}  // namespace hl
