// Soft dark patches on the ground under vehicles, trailers, trees and buildings, where their
// bodies keep the sky's light off it: one blended quad each, sized from what they are drawn of.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "frontend/gl_program.h"

namespace hl {

class SceneObject;

class ContactShadows {
 public:
  // The patch's four corners on the ground, and a sphere around them for culling.
  struct Footprint {
    std::array<glm::vec3, 4> corners;
    glm::vec3 center;
    float radius;
  };

  ContactShadows() = default;
  ~ContactShadows();
  ContactShadows(const ContactShadows&) = delete;
  ContactShadows& operator=(const ContactShadows&) = delete;

  // The object a drawn part belongs to as one thing standing on the ground (a vehicle or
  // trailer is its body, a tree its group, a house or a `model` itself); null for the road, the
  // ground and anything else that casts no patch.
  static const SceneObject* caster_of(const SceneObject& part, bool model);
  // The caster's place and heading, level: the frame its patch is laid out in.
  static glm::mat4 ground_frame(const SceneObject& caster);
  // The patch under a box from `lo` to `hi` in the caster's frame: at the box's bottom, a little
  // wider than the box, so that its soft edge reaches out beyond the sides.
  static Footprint footprint(const glm::mat4& frame, glm::vec3 lo, glm::vec3 hi);

  // Needs a current GL context; returns an error text, empty on success.
  std::string init();
  void clear();
  // A drawn part: its mesh's box from `lo` to `hi` placed by `model`; `model_mesh` when the mesh
  // is a model rather than a primitive.
  void add(const SceneObject& part, bool model_mesh, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);
  // Into the view drawn now, after its opaque world, without writing depth. Inside the square
  // `cover` maps to texture coordinates 0 to 1 (the sun's shadow map), a patch keeps the share
  // `kept` of its darkness, fading to all of it toward the square's edge.
  void draw(const glm::mat4& view_projection, glm::vec3 eye, float fog_density, glm::vec4 tint, const glm::mat4& cover,
            float kept);
  // One draw over the whole viewport, so that the driver builds the pipeline ahead of use.
  void warm();
  GLuint program() const { return program_.id(); }
  std::size_t casters() const { return boxes_.size(); }

 private:
  struct Box {
    glm::vec3 lo, hi;
  };
  struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;  // -1 to 1 across the patch
  };
  void upload();

  GlProgram program_;
  GLint view_projection_ = -1, eye_ = -1, fog_density_ = -1, tint_ = -1, cover_ = -1, kept_ = -1;
  GLuint vao_ = 0, buffer_ = 0;
  std::size_t capacity_ = 0;
  std::map<const SceneObject*, Box> boxes_;  // ordered, so that the frame is drawn the same each run
  std::vector<Vertex> vertices_;
};

}  // namespace hl
