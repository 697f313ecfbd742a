// Reads a glTF 2.0 model (.gltf or .glb) into one mesh in the model's own metres.
#pragma once

#include <filesystem>
#include <string>

#include "frontend/meshes.h"

namespace hl {

// Positions, normals and each primitive's base colour factor (as vertex colours), with
// the node transforms of the default scene applied. Returns an error text, empty on success.
std::string load_gltf(const std::filesystem::path& file, MeshData& out);

}  // namespace hl
