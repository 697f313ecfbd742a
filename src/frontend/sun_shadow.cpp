#include "frontend/sun_shadow.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace hl {

namespace {

// Depth alone: no colour is written, so the fragment stage does nothing.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 i_model;
uniform mat4 u_light;
void main() {
  gl_Position = u_light * (i_model * vec4(a_position, 1.0));
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {
}
)";

// How far the casters' depths are pushed away from the sun, against a surface shadowing itself
// where its own depth is rounded to the map's texels: slope-scaled, so that surfaces seen edge
// on from the sun get more.
constexpr float kSlopeBias = 2.0f, kConstantBias = 4.0f;

}  // namespace

glm::mat4 SunShadow::fit(glm::vec3 sun_dir, glm::vec3 focus, float half_extent, int size) {
  const glm::vec3 dir = glm::normalize(sun_dir);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  // Turned to the sun about the world's origin only: a texel of the map then always covers the
  // same patch of the world, wherever the square is laid.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
  const glm::vec3 c(view * glm::vec4(focus, 1.0f));
  const float texel = 2.0f * half_extent / static_cast<float>(std::max(size, 1));
  const float x = std::round(c.x / texel) * texel, y = std::round(c.y / texel) * texel;
  // The view looks down -z: the focus lies at a distance of -c.z.
  const float near = -c.z - kReach, far = -c.z + half_extent + kReach * 0.25f;
  return glm::ortho(x - half_extent, x + half_extent, y - half_extent, y + half_extent, near, far) * view;
}

glm::mat4 SunShadow::to_texture(const glm::mat4& light) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * light;
}

SunShadow::~SunShadow() {
  free(map_);
  free(stand_in_);
}

bool SunShadow::make(Map& m, int size) {
  glGenTextures(1, &m.texture);
  glBindTexture(GL_TEXTURE_2D, m.texture);
  const GLuint clear = 0xffffffffu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               size == 1 ? &clear : nullptr);
  // Compared in the sampler, four texels blended: the cheapest soft edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &m.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m.size = size;
  if (!complete) free(m);
  return complete;
}

void SunShadow::free(Map& m) {
  glDeleteFramebuffers(1, &m.framebuffer);
  glDeleteTextures(1, &m.texture);
  m = {};
}

std::string SunShadow::init() {
  if (std::string err = program_.build(kDepthVertex, kDepthFragment); !err.empty()) return err;
  light_ = program_.uniform("u_light");
  if (!make(stand_in_, 1)) return "the driver cannot draw into a depth texture";
  return {};
}

bool SunShadow::acquire(int size) {
  if (map_.framebuffer && map_.size == size) return true;
  free(map_);
  return make(map_, size);
}

void SunShadow::release() { free(map_); }

void SunShadow::set_state() {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Both sides: models need not be closed, and a caster's far side is what the sun sees of a
  // hole in it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kSlopeBias, kConstantBias);
  glUseProgram(program_.id());
}

void SunShadow::begin(const glm::mat4& light) {
  glBindFramebuffer(GL_FRAMEBUFFER, map_.framebuffer);
  glViewport(0, 0, map_.size, map_.size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  set_state();
  glUniformMatrix4fv(light_, 1, GL_FALSE, glm::value_ptr(light));
}

void SunShadow::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SunShadow::warm_bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, stand_in_.framebuffer);
  glViewport(0, 0, 1, 1);
  set_state();
}

}  // namespace hl
