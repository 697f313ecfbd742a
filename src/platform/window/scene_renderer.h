// Draws the world's mesh renderers from the main camera, lit by the sun and ambient light.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/gl_program.h"

namespace hl {

class World;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current GL context; returns an error text, empty on success.
  std::string init();
  void draw(const World& world, int width, int height);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct Draw {
    const GpuMesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;
    float depth;
  };

  void submit(const Draw& d, const glm::mat4& view_projection);

  GlProgram program_;
  GLint u_mvp_ = -1, u_normal_ = -1, u_color_ = -1, u_emission_ = -1, u_sun_dir_ = -1,
        u_sun_color_ = -1, u_ambient_ = -1;
  std::map<std::string, GpuMesh, std::less<>> meshes_;
  std::vector<Draw> transparent_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace hl
