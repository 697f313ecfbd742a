/*
 * Builds framebuffers with a colour texture and a depth renderbuffer, and keeps one square target
 * per name until the owner is destroyed. acquire creates and records targets, refused ones
 * included, while texture and holds only look through what it stored. The destructor makes GL
 * calls too, so the context must outlive the owner.
 */
#include "frontend/render_targets.h"

#include <cstdio>

namespace hl {

namespace {

// Screens in the world (a rear-view monitor) cover a small part of the window.
constexpr int kSize = 256;

}  // namespace

// Overwrites the handles in t, so a target that still owns GL objects must be freed first.
// Framebuffer 0 is bound on return, whatever was bound before.
bool make_draw_target(DrawTarget& t, int width, int height, GLint filter) {
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) free_draw_target(t);
  return complete;
}

void free_draw_target(DrawTarget& t) {
  glDeleteFramebuffers(1, &t.framebuffer);
  glDeleteTextures(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
  // Zeroed handles mark the target as absent, and GL ignores the name 0, so freeing it again does
  // nothing.
  t = {};
}

RenderTargets::~RenderTargets() {
  for (auto& [name, t] : targets_) free_draw_target(t);
}

const RenderTargets::Target* RenderTargets::acquire(const std::string& name) {
  // A refused name stays in the map with framebuffer 0, so later calls neither retry nor print
  // again.
  if (auto it = targets_.find(name); it != targets_.end()) return it->second.framebuffer ? &it->second : nullptr;
  Target t;
  if (!make_draw_target(t, kSize, kSize, GL_LINEAR))
    std::fprintf(stderr, "haulage: the driver cannot render into the texture '%s'\n", name.c_str());
  // Map nodes do not move, so the returned pointer survives later insertions.
  auto& slot = targets_.emplace(name, t).first->second;
  return slot.framebuffer ? &slot : nullptr;
}

GLuint RenderTargets::texture(std::string_view name) const {
  auto it = targets_.find(name);
  return it != targets_.end() && it->second.framebuffer ? it->second.color : 0;
}

bool RenderTargets::holds(GLuint texture) const {
  for (const auto& [name, t] : targets_)
    if (t.color == texture) return true;
  return false;
}

}  // namespace hl
