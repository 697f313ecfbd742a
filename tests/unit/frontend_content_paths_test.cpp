// Files named by content stay inside the data folder: a model whose buffer names a file
// outside it is refused with a message naming that file, before the file is read.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/gltf_loader.h"
#include "platform/scene/content_path.h"

namespace fs = std::filesystem;

namespace {

// One triangle whose three positions are in the buffer the model names.
std::string model_reading(const std::string& buffer_uri) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         R"("buffers":[{"byteLength":36,"uri":")" +
         buffer_uri +
         R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})";
}

TEST(ContentPaths, AModelsBuffersAreReadOnlyFromInsideTheDataFolder) {
  std::string tmpl = (fs::temp_directory_path() / "haulage-content-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
  const fs::path root = tmpl, data = root / "data", models = data / "models";
  fs::create_directories(models);
  const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  for (const fs::path& p : {models / "tri.bin", root / "secret.bin"})
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(triangle), sizeof triangle);
  fs::create_symlink(root / "secret.bin", models / "link.bin");

  struct Case {
    const char* uri;
    bool loads;
  };
  const Case cases[] = {
      {"tri.bin", true},
      {"../../secret.bin", false},
      {"link.bin", true},  // a link in the data folder is the installation's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    std::ofstream(models / "m.gltf") << model_reading(c.uri);
    hl::MeshData mesh;
    const std::string err = hl::load_gltf(models / "m.gltf", data, mesh);
    if (c.loads) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find("outside the data folder"), std::string::npos) << err;
      EXPECT_NE(err.find("secret.bin"), std::string::npos) << err;
    }
  }
  std::ofstream(models / "m.gltf") << model_reading((root / "secret.bin").string());
  hl::MeshData mesh;
  const std::string err = hl::load_gltf(models / "m.gltf", data, mesh);
  // The loader looks for an absolute name under the model's folder, where it is not.
  EXPECT_NE(err.find("secret.bin"), std::string::npos) << "an absolute path: " << err;

  fs::path file;
  EXPECT_EQ(hl::content_file(data, data / "models" / "tri.bin", file), "");
  EXPECT_NE(hl::content_file(data, data / "../secret.bin", file), "");
  EXPECT_NE(hl::content_file(data, "/etc/shadow", file).find("'/etc/shadow'"), std::string::npos);
  fs::remove_all(root);
}

}  // namespace
#endif
