/*
 * Draws the scene with one lit shader and a fixed set of primitive meshes. init() compiles the
 * shader and uploads the meshes once; draw() then works out the camera and sun, sends opaque
 * objects to submit() as it meets them, and holds transparent ones back to draw last. Both calls
 * and the destructor need the GL context to be current.
 */
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/render.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/window/meshes.h"

namespace hl {

namespace {

// The two attribute locations must match the indices init() passes to glVertexAttribPointer.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat3 u_normal;
out vec3 v_normal;
void main() {
  v_normal = u_normal * a_normal;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// The sun direction is the way the light travels, so it is negated to point at the sun: a face
// turned straight towards it gets 1, one turned away gets 0 and keeps only ambient light and
// emission. The normal is normalised again because interpolation and scaling change its length.
const char* kFragment = R"(#version 330 core
in vec3 v_normal;
uniform vec4 u_color;
uniform vec4 u_emission;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
out vec4 frag;
void main() {
  vec3 n = normalize(v_normal);
  float lambert = max(dot(n, -u_sun_dir), 0.0);
  vec3 lit = u_color.rgb * (u_ambient + u_sun_color * lambert) + u_emission.rgb;
  frag = vec4(lit, u_color.a);
}
)";

// These names are both the argument to build_primitive() and the keys that a MeshRenderer's mesh
// is looked up by.
const char* kPrimitives[] = {"box", "cylinder", "sphere", "capsule", "plane", "ramp", "wheel"};

// The scene's camera looks along +Z with +X to its right; GL's eye space looks along -Z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
}

std::string SceneRenderer::init() {
  if (std::string err = program_.build(kVertex, kFragment); !err.empty()) return err;
  u_mvp_ = program_.uniform("u_mvp");
  u_normal_ = program_.uniform("u_normal");
  u_color_ = program_.uniform("u_color");
  u_emission_ = program_.uniform("u_emission");
  u_sun_dir_ = program_.uniform("u_sun_dir");
  u_sun_color_ = program_.uniform("u_sun_color");
  u_ambient_ = program_.uniform("u_ambient");
  for (const char* name : kPrimitives) {
    MeshData data = build_primitive(name);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    // The vertex array is bound first so that it records the index buffer and attribute layout
    // below; submit() then has to bind nothing else.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    m.count = static_cast<GLsizei>(data.indices.size());
    meshes_.emplace(name, m);
  }
  glBindVertexArray(0);
  return {};
}

void SceneRenderer::submit(const Draw& d, const glm::mat4& view_projection) {
  glm::mat4 mvp = view_projection * d.model;
  // The inverse transpose keeps normals perpendicular to their surface when the model is scaled
  // unevenly.
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniformMatrix3fv(u_normal_, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4fv(u_color_, 1, glm::value_ptr(d.color));
  glUniform4fv(u_emission_, 1, glm::value_ptr(d.emission));
  glBindVertexArray(d.mesh->vao);
  glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::draw(const World& world, int width, int height) {
  // A window of zero height would otherwise divide by zero.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  glm::mat4 view, projection;
  glm::vec3 eye;
  glm::vec4 background{0.53f, 0.75f, 0.92f, 1.0f};
  if (Camera* cam = Camera::main()) {
    SceneObject& o = cam->scene_object();
    eye = o.position();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(o.rotation());
    // The inverse pose brings the world into camera space, and the flip then turns a point 5 units
    // ahead from z = 5 into z = -5, as GL expects.
    view = kFlipZ * glm::inverse(pose);
    projection = glm::perspective(glm::radians(cam->field_of_view), aspect, cam->near_clip, cam->far_clip);
    background = cam->background;
  } else {
    eye = {0.0f, 6.0f, -12.0f};
    view = glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
  }
  const glm::mat4 view_projection = projection * view;

  glm::vec3 sun_dir = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f));
  glm::vec3 sun_color{1.0f, 0.97f, 0.9f};
  for (Light* light : world.find_all<Light>())
    if (light->kind == "sun" && light->active_and_enabled()) {
      sun_dir = light->scene_object().forward();
      sun_color = glm::vec3(light->color) * light->intensity;
      // The first active sun wins; the values above serve a scene that has none.
      break;
    }

  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // The flip in the camera's view reverses triangle winding, so culling by winding would drop the
  // wrong faces.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glUseProgram(program_.id());
  glUniform3fv(u_sun_dir_, 1, glm::value_ptr(sun_dir));
  glUniform3fv(u_sun_color_, 1, glm::value_ptr(sun_color));
  glUniform3f(u_ambient_, 0.38f, 0.42f, 0.48f);

  transparent_.clear();
  for (SceneObject* o : world.objects()) {
    if (!o->active_in_hierarchy()) continue;
    auto* r = o->get<MeshRenderer>();
    if (!r || !r->enabled()) continue;
    auto it = meshes_.find(r->mesh);
    if (it == meshes_.end()) {
      // insert() reports true only for a new name, so each unknown mesh is printed once and not in
      // every frame.
      if (reported_.insert(r->mesh).second)
        std::fprintf(stderr, "haulage: the window cannot draw the mesh '%s' yet (object '%s')\n", r->mesh.c_str(),
                     o->name().c_str());
      continue;
    }
    const Material* m = r->shared_material(0);
    // The size is applied before the offset, so the offset is not scaled by it: a vertex at 0.5
    // with size 2 and offset 1 lands at 2 in object space. The mesh pointer stays valid because
    // draw() never changes the map.
    Draw d{&it->second,
           o->world_matrix() * glm::translate(glm::mat4(1.0f), r->offset) * glm::scale(glm::mat4(1.0f), r->size),
           m ? m->color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), m ? m->emission : glm::vec4(0.0f), 0.0f};
    if (d.color.a < 0.999f) {
      // Column 3 of the model matrix is the mesh's origin in the world, so depth is one distance
      // per object, not per triangle.
      d.depth = glm::length(glm::vec3(d.model[3]) - eye);
      transparent_.push_back(d);
    } else {
      submit(d, view_projection);
    }
  }
  if (!transparent_.empty()) {
    // Blending needs the farthest first. Depth is still tested, so opaque objects hide what is
    // behind them, but not written, so transparent ones do not cut each other out.
    std::sort(transparent_.begin(), transparent_.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Draw& d : transparent_) submit(d, view_projection);
    // glClear obeys the depth mask and runs in draw() before the mask is set, so leaving it off
    // would carry old depth into the next frame.
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
}

}  // namespace hl
