#include "frontend/contact_shadows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/scene/object.h"

namespace hl {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
uniform mat4 u_cover;  // the world to the sun's shadow map, where the sun's own shadows darken the ground
uniform float u_kept;  // the share of a patch's darkness kept there
out vec2 v_uv;
out vec3 v_from_eye;
out float v_share;
void main() {
  v_uv = a_uv;
  v_from_eye = a_position - u_eye;
  vec2 e = abs((u_cover * vec4(a_position, 1.0)).xy - 0.5) * 2.0;
  v_share = mix(u_kept, 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Darkest in the middle, fading to nothing at the edge along each side; thinned by the haze
// as the world's colours are, and by a picture laid over the view.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec3 v_from_eye;
in float v_share;
uniform float u_fog_density;
uniform vec4 u_tint;
out vec4 frag;
void main() {
  vec2 edge = 1.0 - smoothstep(vec2(0.35), vec2(1.0), abs(v_uv));
  float f = u_fog_density * length(v_from_eye);
  frag = vec4(0.0, 0.0, 0.0, 0.55 * v_share * edge.x * edge.y * exp(-f * f) * (1.0 - u_tint.a));
}
)";

// Above the ground's surface, so that the patch does not fight it for the depth.
constexpr float kLift = 0.03f;
// In metres across, the largest thing that casts a patch.
constexpr float kLargest = 40.0f;

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool ends_with(const std::string& s, const char* suffix) {
  const std::string_view end(suffix);
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool draws_model(const SceneObject& o) {
  const MeshRenderer* r = o.get<MeshRenderer>();
  return r && (ends_with(r->mesh, ".gltf") || ends_with(r->mesh, ".glb"));
}

bool outside_frustum(const glm::mat4& vp, glm::vec3 c, float r) {
  const glm::mat4 t = glm::transpose(vp);
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      glm::vec4 plane = t[3] + sign * t[i];
      if (glm::dot(glm::vec3(plane), c) + plane.w < -r * glm::length(glm::vec3(plane))) return true;
    }
  return false;
}

}  // namespace

const SceneObject* ContactShadows::caster_of(const SceneObject& part, bool model) {
  for (const SceneObject* o = &part; o; o = o->parent().get())
    if (o->get<RigidBody>() || o->compare_tag("Building") || starts_with(o->name(), "Tree")) return o;
  if (!model) return nullptr;
  // A model stands for one thing of its own (a truck on show, a crane, a pile of logs), and
  // models on it (a shown truck's tyres) are parts of that thing.
  const SceneObject* thing = &part;
  while (thing->parent() && draws_model(*thing->parent().get())) thing = thing->parent().get();
  return thing;
}

glm::mat4 ContactShadows::ground_frame(const SceneObject& caster) {
  // Turned with the caster about the vertical only: the patch lies flat on the ground
  // whatever a body tilts or a barrier swings up.
  const glm::vec3 f = caster.forward();
  const float yaw = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? std::atan2(f.x, f.z) : 0.0f;
  return glm::rotate(glm::translate(glm::mat4(1.0f), caster.position()), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

ContactShadows::Footprint ContactShadows::footprint(const glm::mat4& frame, glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 size = hi - lo;
  // Small things get a margin near their own size, big ones a smaller share of it.
  const float pad = 0.3f + 0.1f * std::min(size.x, size.z);
  const float x[2] = {lo.x - pad, hi.x + pad}, z[2] = {lo.z - pad, hi.z + pad};
  Footprint f{};
  for (int i = 0; i < 4; ++i)
    f.corners[static_cast<std::size_t>(i)] =
        glm::vec3(frame * glm::vec4(x[i & 1], lo.y, z[i >> 1], 1.0f)) + glm::vec3(0.0f, kLift, 0.0f);
  f.center = (f.corners[0] + f.corners[3]) * 0.5f;
  f.radius = glm::length(f.corners[3] - f.corners[0]) * 0.5f;
  return f;
}

ContactShadows::~ContactShadows() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

std::string ContactShadows::init() {
  if (std::string err = program_.build(kVertex, kFragment); !err.empty()) return err;
  view_projection_ = program_.uniform("u_view_projection");
  eye_ = program_.uniform("u_eye");
  fog_density_ = program_.uniform("u_fog_density");
  tint_ = program_.uniform("u_tint");
  cover_ = program_.uniform("u_cover");
  kept_ = program_.uniform("u_kept");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return {};
}

void ContactShadows::clear() { boxes_.clear(); }

void ContactShadows::add(const SceneObject& part, bool model_mesh, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  const SceneObject* caster = caster_of(part, model_mesh);
  if (!caster) return;
  const glm::mat4 to_caster = glm::inverse(ground_frame(*caster)) * model;
  auto [it, first] = boxes_.try_emplace(caster, Box{glm::vec3(1e30f), glm::vec3(-1e30f)});
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec3 p(to_caster * glm::vec4(corner, 1.0f));
    it->second.lo = glm::min(it->second.lo, p);
    it->second.hi = glm::max(it->second.hi, p);
  }
}

void ContactShadows::upload() {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (vertices_.size() > capacity_) {
    capacity_ = std::max(vertices_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
}

void ContactShadows::draw(const glm::mat4& view_projection, glm::vec3 eye, float fog_density, glm::vec4 tint,
                          const glm::mat4& cover, float kept) {
  constexpr glm::vec2 kUv[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
  vertices_.clear();
  for (const auto& [caster, box] : boxes_) {
    // Bigger than anything that stands on the ground: a piece of the ground itself.
    if (std::max(box.hi.x - box.lo.x, box.hi.z - box.lo.z) > kLargest) continue;
    const Footprint f = footprint(ground_frame(*caster), box.lo, box.hi);
    if (outside_frustum(view_projection, f.center, f.radius)) continue;
    for (int i : kOrder) vertices_.push_back({f.corners[static_cast<std::size_t>(i)], kUv[i]});
  }
  if (vertices_.empty()) return;
  upload();
  glUseProgram(program_.id());
  glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3fv(eye_, 1, glm::value_ptr(eye));
  glUniform1f(fog_density_, fog_density);
  glUniform4fv(tint_, 1, glm::value_ptr(tint));
  glUniformMatrix4fv(cover_, 1, GL_FALSE, glm::value_ptr(cover));
  glUniform1f(kept_, kept);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void ContactShadows::warm() {
  // A patch over the whole viewport; draw sets the matrix again.
  vertices_ = {{glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec2(0.0f)},
               {glm::vec3(3.0f, -1.0f, 0.0f), glm::vec2(0.0f)},
               {glm::vec3(-1.0f, 3.0f, 0.0f), glm::vec2(0.0f)}};
  upload();
  glUseProgram(program_.id());
  glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace hl
