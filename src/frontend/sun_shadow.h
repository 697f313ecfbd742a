// The sun's shadow map: the depth of what stands in the sun around one point of the world,
// seen along the sun's rays, which the world's per-pixel shaders compare each pixel against.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>

#include "frontend/gl_program.h"

namespace hl {

class SunShadow {
 public:
  // In metres toward the sun from the focus, how far casters may stand and still be drawn.
  static constexpr float kReach = 120.0f;

  SunShadow() = default;
  ~SunShadow();
  SunShadow(const SunShadow&) = delete;
  SunShadow& operator=(const SunShadow&) = delete;

  // The sun's view and projection over a square `half_extent` metres each side of `focus`, seen
  // along `sun_dir`, for a map `size` texels wide. The square moves only by whole texels, so the
  // world's points keep their place on the map's grid and the shadows' edges keep still as the
  // focus drives on. Depths run from kReach toward the sun to past the far side of the square.
  static glm::mat4 fit(glm::vec3 sun_dir, glm::vec3 focus, float half_extent, int size);
  // From the sun's clip space to the map's texture coordinates (xy) and stored depth (z).
  static glm::mat4 to_texture(const glm::mat4& light);

  // Needs a current GL context; returns an error text, empty on success.
  std::string init();
  // The map `size` texels wide, made or resized; false when the driver refuses it.
  bool acquire(int size);
  // Frees the map (the cheapest quality draws no sun shadows).
  void release();
  bool ready() const { return map_.framebuffer != 0; }
  int size() const { return map_.size; }

  // Starts the depth pass into the map: bound, cleared, the casters' program in use with the
  // sun's matrix `light`. The casters' instances are then drawn with model matrices at
  // attributes 4 to 7; end() restores the state the world's passes expect.
  void begin(const glm::mat4& light);
  void end();
  // The map, or a stand-in of the same kind that shadows nothing, for the world's shaders to sample.
  GLuint sampled() const { return map_.texture ? map_.texture : stand_in_.texture; }
  // The depth pass's state, into a stand-in map: for a draw that covers no pixel, so that the
  // driver compiles the pass ahead of use. end() after it.
  void warm_bind();
  GLuint program() const { return program_.id(); }

 private:
  struct Map {
    GLuint framebuffer = 0, texture = 0;
    int size = 0;
  };
  static bool make(Map& m, int size);
  static void free(Map& m);
  void set_state();

  GlProgram program_;
  GLint light_ = -1;
  Map map_, stand_in_;  // the stand-in is a cleared texel, for sampling and warming without a map
};

}  // namespace hl
