// Offscreen colour textures that cameras with a target texture render into.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <string_view>

namespace hl {

// A colour texture with a depth buffer behind one framebuffer.
struct DrawTarget {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

// Makes a target of that size, its colour sampled with `filter`; false, with nothing kept, when
// the driver cannot draw into it.
bool make_draw_target(DrawTarget& t, int width, int height, GLint filter);
void free_draw_target(DrawTarget& t);

class RenderTargets {
 public:
  using Target = DrawTarget;

  RenderTargets() = default;
  ~RenderTargets();
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;

  // The target of that name, made on first use; empty when the driver refuses it.
  const Target* acquire(const std::string& name);
  // The colour texture of a target some camera already rendered, or 0.
  GLuint texture(std::string_view name) const;
  // Whether the texture is the colour of one of the targets.
  bool holds(GLuint texture) const;

 private:
  std::map<std::string, Target, std::less<>> targets_;
};

}  // namespace hl
