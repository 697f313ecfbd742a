// A model's baked ambient occlusion: read one float a vertex from its primitives' _OCCLUSION,
// open sky (1) where a primitive has none, and refused in any other form.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/gltf_loader.h"

namespace fs = std::filesystem;

namespace {

// Two triangles, one primitive each, on one buffer: positions (36 bytes), then 12 bytes of
// occlusion. `second` is the second primitive's _OCCLUSION accessor, if any.
std::string model(const std::string& second) {
  std::string accessors =
      R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]})";
  std::string attributes = R"("POSITION":0)";
  if (!second.empty()) {
    accessors += "," + second;
    attributes += R"(,"_OCCLUSION":1)";
  }
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}},{"attributes":{)" +
         attributes +
         R"(}}]}],"buffers":[{"byteLength":48,"uri":"tri.bin"}],)"
         R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],)"
         R"("accessors":[)" +
         accessors + "]}";
}

TEST(GltfLoader, ReadsEachVertexsShareOfTheSkyAndOpenSkyWhereThereIsNone) {
  std::string tmpl = (fs::temp_directory_path() / "haulage-gltf-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
  const fs::path data = tmpl, models = data / "models";
  fs::create_directories(models);
  {
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float shares[3] = {0.25f, 1.5f, -1.0f};
    std::ofstream bin(models / "tri.bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(triangle), sizeof triangle);
    bin.write(reinterpret_cast<const char*>(shares), sizeof shares);
  }
  const std::string view = R"({"bufferView":1,"count":3,)";
  struct Case {
    const char* what;
    std::string accessor;
    std::vector<float> want;  // empty: none read; {}: refused is `loads` false
    bool loads;
  };
  const Case cases[] = {
      {"no occlusion", "", {}, true},
      {"floats, kept from 0 to 1", view + R"("componentType":5126,"type":"SCALAR"})", {1, 1, 1, 0.25f, 1, 0}, true},
      {"bytes", view + R"("componentType":5121,"normalized":true,"type":"SCALAR"})", {}, false},
      {"three floats a vertex", R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(models / "m.gltf") << model(c.accessor);
    hl::MeshData mesh;
    const std::string err = hl::load_gltf(models / "m.gltf", data, mesh);
    if (!c.loads) {
      EXPECT_NE(err.find("occlusion"), std::string::npos) << err;
      continue;
    }
    ASSERT_EQ(err, "");
    EXPECT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.occlusion, c.want);
  }
  fs::remove_all(data);
}

}  // namespace
#endif
