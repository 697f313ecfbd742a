#include "frontend/scene_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "frontend/gltf_loader.h"
#include "frontend/meshes.h"
#include "frontend/sky_outline.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace hl {

namespace {

// Taken while the program loads, so that the first frame's delay counts from launch.
const auto kLaunch = std::chrono::steady_clock::now();

// No quality level may ask for more lights than this: it sizes the arrays in render_view, and
// init() checks that the largest shader variant has as many slots.
constexpr int kMaxLights = 8;
// Objects smaller than this radius on screen, in pixels, would not show; they are skipped.
constexpr float kVisiblePixels = 0.75f;

// The world's shaders come in variants: lit per pixel with fog and a fixed number of point and
// spot lights (LIGHTS), or per vertex by the sun and sky alone (the cheap one for software
// renderers), each with and without a texture, so that untextured meshes never sample one. A
// software renderer pays for a loop over a uniform light count as if every light were there,
// so the count is built into each variant and a view without lights runs no loop at all.
// u_tint stands for see-through pictures over the whole window; it is mixed in after clamping,
// as the framebuffer clamps a colour before anything is blended over it. A model's baked
// ambient occlusion dims the sky's and ground's light only: a face in the sun stays bright, a
// recess or an underside in shade gets darker.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;  // alpha: the share of the sky's light that reaches the vertex
layout(location = 4) in mat4 i_model;
layout(location = 8) in mat3 i_normal;
layout(location = 11) in vec4 i_color;
layout(location = 12) in vec4 i_emission;  // alpha 1: a screen, shown at its own brightness
layout(location = 13) in vec4 i_uv;
uniform mat4 u_view_projection;
out vec2 v_uv;
flat out vec4 v_color;  // a model's colours change only between triangles
#ifdef PER_VERTEX
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
out vec3 v_light;
flat out vec3 v_glow;
out vec3 v_from_eye;  // interpolated exactly, unlike a distance, so a large plane hazes right
#else
uniform mat4 u_light;           // the world to the sun's shadow map
uniform float u_shadow_offset;  // metres along the normal, against a surface shadowing itself
out vec3 v_world;
out vec3 v_normal;
out vec3 v_shadow;
out float v_sky_share;
flat out vec4 v_emission;
#endif
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_uv = a_uv * i_uv.zw + i_uv.xy;
  v_color = vec4(a_color.rgb, 1.0) * i_color;
#ifdef PER_VERTEX
  vec3 n = normalize(i_normal * a_normal);
  vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * a_color.a + u_sun_color * max(dot(n, -u_sun_dir), 0.0);
  v_light = mix(light, vec3(1.0), i_emission.a);
  v_glow = i_emission.rgb;
  v_from_eye = world.xyz - u_eye;
#else
  v_world = world.xyz;
  v_normal = i_normal * a_normal;
  v_shadow = (u_light * vec4(world.xyz + normalize(v_normal) * u_shadow_offset, 1.0)).xyz;
  v_sky_share = a_color.a;
  v_emission = i_emission;
#endif
  gl_Position = u_view_projection * world;
}
)";

const char* kSceneFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
#ifdef TEXTURED
uniform sampler2D u_texture;
#endif
uniform vec4 u_tint;
out vec4 frag;
uniform vec3 u_fog_color;
uniform float u_fog_density;
// Haze thickening with the square of the distance: clear near the eye, whole at the far clip,
// where the world ends in the sky's horizon colour.
vec3 hazed(vec3 c, vec3 from_eye) {
  float f = u_fog_density * length(from_eye);
  return mix(c, u_fog_color, 1.0 - exp(-f * f));
}
#ifdef PER_VERTEX
in vec3 v_light;
flat in vec3 v_glow;
in vec3 v_from_eye;
#else
in vec3 v_world;
in vec3 v_normal;
in vec3 v_shadow;
in float v_sky_share;
flat in vec4 v_emission;
uniform sampler2DShadow u_shadow_map;
// The share of the sun's light that reaches the pixel: the sampler's own blend of the four
// nearest texels' comparisons, an edge a texel wide (more taps cost a software renderer more
// than the rest of the pixel's shading); all of it toward the map's edge and beyond, so that the
// shadows fade out rather than end on a line.
float sunlit() {
  vec3 p = vec3(v_shadow.xy, min(v_shadow.z, 1.0));
  vec2 e = abs(p.xy - 0.5) * 2.0;
  return mix(texture(u_shadow_map, p), 1.0, smoothstep(0.8, 1.0, max(e.x, e.y)));
}
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
#if LIGHTS > 0
uniform vec4 u_light_pos[LIGHTS];    // xyz position, w one over the range squared
uniform vec4 u_light_dir[LIGHTS];    // xyz direction, w cosine of the cone's edge (-2 for a point light)
uniform vec4 u_light_color[LIGHTS];  // rgb colour times intensity (black in unused slots), w one over the cone's soft width
#endif
#endif
void main() {
#ifdef TEXTURED
  vec4 base = v_color * texture(u_texture, v_uv);
#else
  vec4 base = v_color;
#endif
#ifdef PER_VERTEX
  frag = vec4(mix(hazed(min(base.rgb * v_light + v_glow, 1.0), v_from_eye), u_tint.rgb, u_tint.a), base.a);
#else
  vec3 n = normalize(v_normal);
  vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * v_sky_share + u_sun_color * (max(dot(n, -u_sun_dir), 0.0) * sunlit());
#if LIGHTS > 0
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 to = u_light_pos[i].xyz - v_world;
    float reach = 1.0 - dot(to, to) * u_light_pos[i].w;
    if (reach <= 0.0) continue;
    vec3 l = to * inversesqrt(max(dot(to, to), 1e-8));
    float cone = clamp((dot(-l, u_light_dir[i].xyz) - u_light_dir[i].w) * u_light_color[i].w, 0.0, 1.0);
    light += u_light_color[i].rgb * (max(dot(n, l), 0.0) * reach * cone);
  }
#endif
  vec3 c = base.rgb * mix(light, vec3(1.0), v_emission.a) + v_emission.rgb;
  frag = vec4(mix(hazed(min(c, 1.0), v_world - u_eye), u_tint.rgb, u_tint.a), base.a);
#endif
}
)";

// The four corners come from gl_VertexID alone: 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1), the
// order a triangle strip needs. They are scaled by half the edge length because they lie two units
// apart.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 i_center;  // xyz centre, w edge length
layout(location = 1) in vec4 i_color;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 world = i_center.xyz + (u_right * corner.x + u_up * corner.y) * (0.5 * i_center.w);
  v_corner = corner;
  v_color = i_color;
  v_world = world;
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec4 u_tint;
out vec4 frag;
void main() {
  float puff = 1.0 - smoothstep(0.55, 1.0, length(v_corner));
  float f = u_fog_density * length(v_world - u_eye);
  vec3 c = mix(min(v_color.rgb, 1.0), u_fog_color, 1.0 - exp(-f * f));
  frag = vec4(mix(c, u_tint.rgb, u_tint.a), v_color.a * puff);
}
)";

// The world drawn below the window's size, stretched over the window with a single triangle:
// cheaper on a software renderer than a framebuffer blit. It is filtered, as its pixels taken as
// they are show every edge as a staircase.
const char* kUpscaleVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
  v_uv = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0;
  gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is written as 1, whatever the small frame holds there.
const char* kUpscaleFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_frame;
out vec4 frag;
void main() {
  frag = vec4(texture(u_frame, v_uv).rgb, 1.0);
}
)";

// The sky, the part of the window above the horizon just short of the far plane (a fan of up
// to five corners), drawn after the opaque world so that only the pixels it left show it: the
// camera's background at the horizon, deepening to the zenith. Below the horizon it would be
// the background, the colour the view is cleared to. The view's direction at the far plane is
// linear across the window, so the corners' directions interpolate exactly.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
uniform vec3 u_eye;
uniform vec2 u_corners[5];
out vec3 v_direction;
void main() {
  vec2 corner = u_corners[gl_VertexID];
  vec4 far = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
  v_direction = far.xyz / far.w - u_eye;
  gl_Position = vec4(corner, 0.99999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 v_direction;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec4 u_tint;
out vec4 frag;
void main() {
  float up = max(normalize(v_direction).y, 0.0);
  vec3 c = mix(u_horizon, u_zenith, sqrt(up));
  frag = vec4(mix(c, u_tint.rgb, u_tint.a), 1.0);
}
)";

// How much deeper than the horizon the sky is overhead, by channel: blue holds, red and green fall.
constexpr glm::vec3 kZenith{0.55f, 0.72f, 0.92f};

// Of the far clip's distance: the haze is nearly whole there and a quarter at half of it.
constexpr float kHaze = 2.6f;

// The built-in mesh names. init() uploads them into meshes_ under these names, so resolve_mesh
// finds them before it looks for a model file.
const char* kPrimitives[] = {"box", "cylinder", "sphere", "capsule", "plane", "ramp", "wheel"};

// The scene's camera looks along +Z with +X to its right; GL's eye space looks along -Z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

using GpuVertex = SurfaceVertex;

// Meshes larger than this, in metres along any side as drawn, are drawn in parts of about this
// size where the world has point or spot lights: a light's pool covers a few of them. At most
// kMostCells a side, so that a huge plane does not turn into thousands of draws.
constexpr float kCellSize = 10.0f;
constexpr int kMostCells = 16;

// A box projection in the mesh's own space, so that a plane or a box side shows the
// whole texture once before tiling.
glm::vec2 projected_uv(glm::vec3 p, glm::vec3 n, glm::vec3 lo, glm::vec3 extent) {
  // The lower limit on the extent keeps a flat mesh from dividing by zero, as a plane has no
  // height. On a top face 4 wide that starts at x = -2, a vertex at x = -1 gets u = 1 / 4 = 0.25.
  glm::vec3 t = (p - lo) / glm::max(extent, glm::vec3(1e-4f));
  glm::vec3 a = glm::abs(n);
  // The normal's largest component picks the axis to drop; ties go to y first, then to x, so a
  // slanted face still gets one definite projection.
  if (a.y >= a.x && a.y >= a.z) return {t.x, t.z};
  if (a.x >= a.z) return {t.z, t.y};
  return {t.x, t.y};
}

bool has_suffix(const std::string& s, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool sphere_outside_frustum(const glm::mat4& vp, glm::vec3 c, float r) {
  const glm::mat4 t = glm::transpose(vp);
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      glm::vec4 plane = t[3] + sign * t[i];
      if (glm::dot(glm::vec3(plane), c) + plane.w < -r * glm::length(glm::vec3(plane))) return true;
    }
  return false;
}

// 16 floats of model matrix, 9 of normal matrix, and 4 each for colour, emission and texture
// transform: 16 + 9 + 12 = 37. The offsets in set_instance_attributes follow from the same sum,
// and upload() checks it against sizeof(Instance).
constexpr std::size_t kInstanceFloats = 37;

// In metres each side of the focus, the square the sun's shadow map covers: a truck and its
// trailer with room around them for what the driving camera sees near them.
constexpr float kShadowReach = 30.0f;
// Lower than this, a thing's shadow would hardly show beside it: the ground, roads, kerbs and
// markings cast nothing, and the shadow pass skips them.
constexpr float kShadowLowest = 0.3f;
// Of the corner warm-up draws cover, in pixels: blocks whole and edges.
constexpr int kWarmSide = 16;

}  // namespace

// What each quality level of the settings spends on a frame. Low fits a frame in 16 ms on two
// cores without a GPU: sun and sky light only, screens in the world every fourth frame.
// It draws the whole window's pixels: on a software renderer the world lit per vertex at full
// size costs about what half size stretched over the window does, without its staircases.
// Its things stand on contact patches alone; medium and high add the sun's shadow map, which
// high draws sharper. High is the full look.
SceneRenderer::Quality SceneRenderer::quality_of(int level) {
  if (level <= 0) return {1.0f, 0, 4, true, 0};
  if (level == 1) return {0.75f, 4, 2, false, 512};
  return {1.0f, kMaxLights, 2, false, 1024};
}

namespace {

// Points attributes 4 to 13 at the instances from `first` on.
void set_instance_attributes(std::size_t first) {
  // Changes the bound vertex array and takes the buffer bound to GL_ARRAY_BUFFER, so both must be
  // bound before the call. GL 3.3 has no draw call that starts at a given instance; moving the
  // pointers does that job.
  const auto stride = static_cast<GLsizei>(sizeof(float) * kInstanceFloats);
  auto at = [&](std::size_t floats) {
    // GL takes a byte offset dressed as a pointer. For the colour of instance 10 it is (10 * 37 +
    // 25) * 4 = 1580.
    return reinterpret_cast<void*>((first * kInstanceFloats + floats) * sizeof(float));
  };
  // A matrix attribute takes one location per column, hence 4 to 7 for the model and 8 to 10 for
  // the normals.
  for (int c = 0; c < 4; ++c) glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
  for (int c = 0; c < 3; ++c) glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + 3 * c));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(25));
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(29));
  glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(33));
}

}  // namespace

void SceneRenderer::Histogram::add(double ms) {
  // Buckets are 0.05 ms wide: 16.67 ms lands in bucket 333. Longer times than the table covers
  // share the last bucket, and negative ones the first, while the total keeps the true value, so
  // the mean is not affected by the clamp.
  const auto bucket = static_cast<std::size_t>(std::clamp(ms / 0.05, 0.0, static_cast<double>(counts.size() - 1)));
  ++counts[bucket];
  total += ms;
  ++frames;
}

double SceneRenderer::Histogram::percentile(double p) const {
  // Walks up the buckets until the share p of the frames has been seen and returns that bucket's
  // upper edge, so bucket 333 reads as 16.7 ms. An empty histogram gives 0.
  const double wanted = p * frames;
  double seen = 0.0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    seen += counts[i];
    // The second condition skips empty buckets, which would otherwise satisfy p = 0 at once.
    if (seen >= wanted && counts[i]) return (static_cast<double>(i) + 1.0) * 0.05;
  }
  return 0.0;
}

SceneRenderer::~SceneRenderer() {
  if (stats_) report_stats();
  release_scaled_target();
  const auto release = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  };
  for (auto* meshes : {&meshes_, &mid_meshes_, &coarse_meshes_})
    for (auto& [name, m] : *meshes) release(m);
  for (auto& [key, parts] : cells_)
    for (GpuMesh& m : parts) release(m);
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteBuffers(1, &shadow_instance_buffer_);
  glDeleteBuffers(1, &particle_buffer_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteVertexArrays(1, &upscale_vao_);
  free_draw_target(warm_.target);
  glDeleteTextures(1, &warm_.screen);
  glDeleteTextures(4, warm_.frame);
}

std::string SceneRenderer::init() {
  static_assert(kLightSlots[kPerVertex - 1] == kMaxLights, "the largest variant takes every light");
  for (std::size_t lighting = 0; lighting < kLighting; ++lighting)
    for (int textured = 0; textured < 2; ++textured) {
      std::string defines = "#version 330 core\n";
      if (lighting == kPerVertex)
        defines += "#define PER_VERTEX\n";
      else
        defines += "#define LIGHTS " + std::to_string(kLightSlots[lighting]) + "\n";
      if (textured) defines += "#define TEXTURED\n";
      WorldShader& w = shaders_[lighting][textured];
      const std::string vertex = defines + kSceneVertex, fragment = defines + kSceneFragment;
      if (std::string err = w.program.build(vertex.c_str(), fragment.c_str()); !err.empty()) return err;
      w.view_projection = w.program.uniform("u_view_projection");
      w.sun_dir = w.program.uniform("u_sun_dir");
      w.sun_color = w.program.uniform("u_sun_color");
      w.sky = w.program.uniform("u_sky");
      w.ground = w.program.uniform("u_ground");
      w.eye = w.program.uniform("u_eye");
      w.fog_color = w.program.uniform("u_fog_color");
      w.fog_density = w.program.uniform("u_fog_density");
      w.light_pos = w.program.uniform("u_light_pos");
      w.light_dir = w.program.uniform("u_light_dir");
      w.light_color = w.program.uniform("u_light_color");
      w.texture = w.program.uniform("u_texture");
      w.tint = w.program.uniform("u_tint");
      w.slots = lighting == kPerVertex ? 0 : static_cast<GLsizei>(kLightSlots[lighting]);
      w.light = w.program.uniform("u_light");
      w.shadow_offset = w.program.uniform("u_shadow_offset");
      glUseProgram(w.program.id());
      glUniform1i(w.program.uniform("u_shadow_map"), 1);
    }
  glUseProgram(0);
  if (std::string err = particle_program_.build(kParticleVertex, kParticleFragment); !err.empty()) return err;
  if (std::string err = upscale_program_.build(kUpscaleVertex, kUpscaleFragment); !err.empty()) return err;
  if (std::string err = sky_program_.build(kSkyVertex, kSkyFragment); !err.empty()) return err;
  if (std::string err = contact_shadows_.init(); !err.empty()) return err;
  if (std::string err = sun_shadow_.init(); !err.empty()) return err;
  glGenVertexArrays(1, &upscale_vao_);
  s_inverse_view_projection_ = sky_program_.uniform("u_inverse_view_projection");
  s_eye_ = sky_program_.uniform("u_eye");
  s_corners_ = sky_program_.uniform("u_corners");
  s_horizon_ = sky_program_.uniform("u_horizon");
  s_zenith_ = sky_program_.uniform("u_zenith");
  s_tint_ = sky_program_.uniform("u_tint");
  p_view_projection_ = particle_program_.uniform("u_view_projection");
  p_right_ = particle_program_.uniform("u_right");
  p_up_ = particle_program_.uniform("u_up");
  p_eye_ = particle_program_.uniform("u_eye");
  p_fog_color_ = particle_program_.uniform("u_fog_color");
  p_fog_density_ = particle_program_.uniform("u_fog_density");
  p_tint_ = particle_program_.uniform("u_tint");

  glGenBuffers(1, &instance_buffer_);
  glGenBuffers(1, &shadow_instance_buffer_);
  glGenBuffers(1, &particle_buffer_);
  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                        reinterpret_cast<void*>(offsetof(Billboard, position)));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                        reinterpret_cast<void*>(offsetof(Billboard, color)));
  glVertexAttribDivisor(1, 1);
  for (const char* name : kPrimitives) {
    GpuMesh& m = meshes_.emplace(name, upload(build_primitive(name), false)).first->second;
    m.ground = std::string_view(name) == "plane";
    if (std::string_view(name) == "sphere" || std::string_view(name) == "capsule" ||
        std::string_view(name) == "cylinder" || std::string_view(name) == "wheel") {
      GpuMesh& mid = mid_meshes_.emplace(name, upload(build_primitive(name, 14), false)).first->second;
      m.coarse = &mid;
      m.coarse_below = 100.0f;
      mid.coarse = &coarse_meshes_.emplace(name, upload(build_primitive(name, 8), false)).first->second;
      mid.coarse_below = 25.0f;
    }
  }
  glBindVertexArray(0);
  textures_.init();

  drawables_.reserve(1024);
  items_.reserve(1024);
  instances_.reserve(1024);
  lights_.reserve(64);
  particle_systems_.reserve(64);
  texture_cameras_.reserve(4);
  const char* stats = std::getenv("HAULAGE_RENDER_STATS");
  stats_ = stats && *stats && std::string(stats) != "0";
  return {};
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& data, bool model) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const MeshVertex& v : data.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  Surface surface;
  surface.vertices.reserve(data.vertices.size());
  for (std::size_t i = 0; i < data.vertices.size(); ++i) {
    const MeshVertex& v = data.vertices[i];
    // A model's see-through is its renderer's material's, so the colour's alpha carries the occlusion.
    const glm::vec4 color = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
    surface.vertices.push_back({v.position, v.normal, projected_uv(v.position, v.normal, lo, hi - lo),
                                glm::vec4(glm::vec3(color), i < data.occlusion.size() ? data.occlusion[i] : 1.0f)});
  }
  // Every triangle winds counter-clockwise about its normals, so that back faces can be culled.
  surface.indices = data.indices;
  std::vector<std::uint32_t>& indices = surface.indices;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const MeshVertex &a = data.vertices[indices[i]], &b = data.vertices[indices[i + 1]],
                     &c = data.vertices[indices[i + 2]];
    if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal) < 0.0f)
      std::swap(indices[i + 1], indices[i + 2]);
  }
  return upload(surface, model);
}

SceneRenderer::GpuMesh SceneRenderer::upload(const Surface& surface, bool model) {
  static_assert(sizeof(Instance) == kInstanceFloats * sizeof(float), "the instance layout is packed floats");
  static_assert(sizeof(GpuVertex) == 12 * sizeof(float), "the vertex layout is packed floats");
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const GpuVertex& v : surface.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  GpuMesh m;
  m.model = model;
  m.center = (lo + hi) * 0.5f;
  m.lo = lo;
  m.hi = hi;
  for (const GpuVertex& v : surface.vertices) m.radius = std::max(m.radius, glm::length(v.position - m.center));
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(surface.vertices.size() * sizeof(GpuVertex)),
               surface.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(surface.indices.size() * sizeof(std::uint32_t)),
               surface.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  for (GLuint a = 4; a <= 13; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  set_instance_attributes(0);
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(surface.indices.size());
  m.vertices = static_cast<GLsizei>(surface.vertices.size());
  return m;
}

const std::vector<SceneRenderer::GpuMesh>& SceneRenderer::cells_of(const GpuMesh& mesh, glm::ivec3 cells) {
  const auto key = std::make_tuple(&mesh, cells.x, cells.y, cells.z);
  if (auto it = cells_.find(key); it != cells_.end()) return it->second;
  // Read back from the mesh's own buffers, so that no mesh keeps a copy in memory for this.
  Surface whole;
  whole.vertices.resize(static_cast<std::size_t>(mesh.vertices));
  whole.indices.resize(static_cast<std::size_t>(mesh.count));
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(whole.vertices.size() * sizeof(GpuVertex)),
                     whole.vertices.data());
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(whole.indices.size() * sizeof(std::uint32_t)),
                     whole.indices.data());
  glBindVertexArray(0);
  std::vector<GpuMesh>& parts = cells_[key];
  for (const Surface& part : cut_into_cells(whole, mesh.lo, mesh.hi, cells)) {
    parts.push_back(upload(part, mesh.model));
    parts.back().ground = mesh.ground;
  }
  return parts;
}

LightReach SceneRenderer::reach_of(const Light& l) {
  const SceneObject& o = l.scene_object();
  const float half = glm::radians(std::clamp(l.spot_angle, 1.0f, 179.0f) * 0.5f);
  return {o.position(), o.forward(), std::max(l.range, 0.01f), l.kind == "spot" ? half : 0.0f};
}

void SceneRenderer::split_large_drawables() {
  world_lights_.clear();
  for (const LightSlot& s : lights_) world_lights_.push_back(reach_of(*s.light));
  const std::size_t whole = drawables_.size();
  for (std::size_t i = 0; i < whole; ++i) {
    const Drawable d = drawables_[i];
    const glm::mat3 axes(d.model);
    glm::ivec3 cells;
    for (int k = 0; k < 3; ++k) {
      const float side = (d.mesh->hi[k] - d.mesh->lo[k]) * glm::length(axes[k]);
      cells[k] = std::clamp(static_cast<int>(std::ceil(side / kCellSize)), 1, kMostCells);
    }
    // Parts of a mesh no light reaches would only be more draws of the same shader.
    if (cells == glm::ivec3(1) || !reaching_lights(world_lights_, d.model, d.mesh->lo, d.mesh->hi)) continue;
    const std::vector<GpuMesh>& parts = cells_of(*d.mesh, cells);
    if (parts.empty()) continue;
    const float scale = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const Drawable part{&parts[p],
                          d.material,
                          d.model,
                          glm::vec3(d.model * glm::vec4(parts[p].center, 1.0f)),
                          parts[p].radius * scale,
                          d.casts};
      if (p == 0)
        drawables_[i] = part;
      else
        drawables_.push_back(part);
    }
  }
}

const SceneRenderer::GpuMesh* SceneRenderer::resolve_mesh(const std::string& name, const std::string& object) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
  if (reported_.count(name)) return nullptr;
  if (has_suffix(name, ".gltf") || has_suffix(name, ".glb")) {
    MeshData data;
    const std::filesystem::path file = data_dir_ / "models" / name;
    if (std::string err = load_gltf(file, data_dir_, data); !err.empty()) {
      std::fprintf(stderr, "haulage: cannot load the model '%s' (object '%s'): %s\n", file.c_str(), object.c_str(),
                   err.c_str());
    } else {
      return &meshes_.emplace(name, upload(data, true)).first->second;
    }
  } else {
    std::fprintf(stderr, "haulage: there is no mesh '%s' (object '%s')\n", name.c_str(), object.c_str());
  }
  reported_.insert(name);
  return nullptr;
}

// Gives a usable texture in each case, with white standing for no picture, so callers need no
// check. A name such as rt:rear means the target called rear, which counts as white until it has
// been made.
GLuint SceneRenderer::resolve_texture(const Material* m, GLuint excluded) {
  if (!m || m->texture.empty()) return textures_.white();
  if (m->texture.rfind("rt:", 0) == 0) {
    GLuint t = targets_.texture(std::string_view(m->texture).substr(3));
    // The excluded texture is the one being drawn into. Sampling it in the same pass would be a
    // feedback loop, whose result GL leaves undefined.
    return t && t != excluded ? t : textures_.white();
  }
  return textures_.get(textures_dir_, m->texture);
}

void SceneRenderer::gather(const World& world) {
  drawables_.clear();
  lights_.clear();
  particle_systems_.clear();
  texture_cameras_.clear();
  contact_shadows_.clear();
  sun_dir_ = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f));
  sun_color_ = {1.0f, 0.97f, 0.9f};
  bool sun_found = false;
  world.for_each_object([&](SceneObject& object) {
    SceneObject* o = &object;
    if (!o->active_in_hierarchy()) return;
    if (auto* r = o->get<MeshRenderer>(); r && r->enabled())
      if (const GpuMesh* mesh = resolve_mesh(r->mesh, o->name())) {
        glm::mat4 model =
            o->world_matrix() * glm::translate(glm::mat4(1.0f), r->offset) * glm::scale(glm::mat4(1.0f), r->size);
        const glm::mat3 axes(model);
        const float scale = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
        const Material* material = r->shared_material(0);
        drawables_.push_back({mesh, material, model, glm::vec3(model * glm::vec4(mesh->center, 1.0f)),
                              mesh->radius * scale,
                              r->cast_shadows && !mesh->ground && (!material || material->color.a >= 0.999f)});
        contact_shadows_.add(*o, mesh->model, model, mesh->lo, mesh->hi);
      }
    if (auto* l = o->get<Light>(); l && l->enabled()) {
      if (l->kind == "sun") {
        if (!sun_found) {
          sun_dir_ = o->forward();
          sun_color_ = glm::vec3(l->color) * l->intensity;
          sun_found = true;
        }
      } else {
        lights_.push_back({l, 0.0f});
      }
    }
    if (auto* p = o->get<ParticleSystem>(); p && p->enabled()) particle_systems_.push_back(p);
    if (auto* c = o->get<Camera>(); c && c->enabled() && !c->target_texture.empty()) texture_cameras_.push_back(c);
  });
  if (!lights_.empty() && !quality_.per_vertex) split_large_drawables();
}

// Models and textures of a new scene are loaded with it, hidden objects' too, so that a panel
// or camera that shows them later does not stall its first frame.
void SceneRenderer::prepare(const World& world) {
  world.for_each_object([&](SceneObject& o) { prepare_object(o); });
}

void SceneRenderer::prepare_object(const SceneObject& o) {
  // Called for the caches it fills, so the results are dropped. Passing 0 excludes no texture, as
  // nothing is being drawn here.
  if (auto* r = o.get<MeshRenderer>())
    if (resolve_mesh(r->mesh, o.name())) resolve_texture(r->shared_material(0), 0);
}

void SceneRenderer::prepare_staged(const World& world) {
  const std::vector<ObjectId>& staged = staged_.begin(world);
  // take() has already moved next() past the object it grants, hence the index minus one. An id
  // whose object is gone is skipped but still counts as taken.
  while (staged_.take())
    if (const SceneObject* o = world.get(staged[staged_.next() - 1])) prepare_object(*o);
}

// Classifies a texture the way warm-up keys its pipelines. In sides, bit 0 stands for the width
// and bit 1 for the height being a power of two; white reports 0, because the untextured shader
// does not sample it.
SceneRenderer::Pipeline::Sampled SceneRenderer::sampled_by(GLuint texture, std::uint8_t& sides) const {
  sides = 0;
  if (texture == textures_.white()) return Pipeline::Sampled::Nothing;
  // Screens in the world are square powers of two.
  sides = 3;
  if (targets_.holds(texture)) return Pipeline::Sampled::Screen;
  sides = textures_.sides(texture);
  return Pipeline::Sampled::Texture;
}

void SceneRenderer::used(const Pipeline& p) {
  if (used_.insert(p).second && (scene_warmed_ || boot_ready_)) ++warm_misses_;
}

// A software renderer compiles a program's drawing code when a draw first uses it with a new
// kind of texture, blending or framebuffer format: tens of milliseconds each on a first launch,
// a few even when its shader cache has them, and it readies a texture the first time one is
// drawn with. Each pipeline is drawn with once before any frame needs it: on the boot's splash
// and loading screens every pipeline of the saved quality level, then, while they come cheap,
// the other levels', so that a change of quality in the settings finds them too; behind a
// loading screen the staged scene's textures and whatever its plan finds that the boot's has
// not reached yet.
void SceneRenderer::warm_up(const World& world) {
  // A frame without a world shows a still picture (a splash, a loading screen): it may spend
  // a compile or two; one drawing the world spends little, and only on steps that cost little.
  constexpr auto kStillBudget = std::chrono::milliseconds(12);
  constexpr auto kWorldBudget = std::chrono::milliseconds(3);
  const bool still = drawables_.empty();
  const int now = std::clamp(engine_running() ? engine().device.quality_level : 2, 0, 2);
  if (!boot_planned_ || boot_level_ != now) plan_boot(now);
  if (staged_.round() != scene_round_) {
    scene_round_ = staged_.round();
    scene_queue_ = {};
    scene_planned_ = false;
  }
  // The textures it shows are loaded first.
  if (!scene_planned_ && staged_.done()) {
    plan_scene(world, now);
    scene_planned_ = true;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kWarmSide, kWarmSide);
  // The world's per-pixel shaders sample the sun's map, or its stand-in of the same kind.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sun_shadow_.sampled());
  glActiveTexture(GL_TEXTURE0);
  Clock::duration spent{};
  for (int steps = 0;;) {
    WarmQueue* q = scene_planned_ && !scene_queue_.done() ? &scene_queue_ : &boot_queue_;
    if (q->done()) break;
    // Drawn with by now, by a frame or the other queue.
    if (!q->items[q->next].texture && used_.count(q->items[q->next].pipeline)) {
      ++q->next;
      continue;
    }
    // What the scene behind a loading screen needs is warmed at least a step a frame, and so is
    // the quality drawn now while a still picture shows, as long as its steps stay shorter than
    // the longest frame the window passes to the game whole (0.1 s): longer ones would slow the
    // splash's clock, and are left to the loading screens of the scenes that need them. The rest only while a step
    // fits the budget, as when the driver finds it in its shader cache: compiled, the many-light
    // variants take a few hundred milliseconds each, a stall for a level the player may never
    // choose.
    constexpr auto kLongest = std::chrono::milliseconds(90);
    const bool needed = q == &scene_queue_ || (still && q->next < boot_whole_ && last_compile_ < kLongest);
    const Clock::duration budget = still ? kStillBudget : kWorldBudget;
    if (steps > 0 ? spent + last_compile_ > budget : !needed && last_compile_ > budget) break;
    const Warm& w = q->items[q->next++];
    const auto start = Clock::now();
    warm(w);
    // The driver does part of the work when it runs the draw: the step's cost is measured whole.
    glFinish();
    const Clock::duration cost = Clock::now() - start;
    spent += cost;
    // A scene texture's first draw costs little; what the next pipeline may cost is the last one's.
    if (!w.texture) last_compile_ = cost;
    ++steps;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  boot_ready_ = boot_queue_.next >= boot_whole_;
}

namespace {

// Makes a texture of zeroed pixels. Both filters are set because GL's default minifying filter
// expects mipmaps, and without them the texture would count as incomplete.
GLuint make_texture(int width, int height, GLint filter) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4, 0);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

void SceneRenderer::make_warm_targets() {
  if (warm_.target.framebuffer) return;
  // Of the formats of the low-resolution world and of screens, as a software renderer keys
  // its drawing code by them; textures standing in for a screen and the stretched world.
  make_draw_target(warm_.target, kWarmSide, kWarmSide, GL_NEAREST);
  warm_.screen = make_texture(1, 1, GL_LINEAR);
  for (std::uint8_t sides = 0; sides < 4; ++sides)
    warm_.frame[sides] = make_texture(sides & 1 ? 1 : 3, sides & 2 ? 1 : 3, GL_LINEAR);
}

// Everything a scene can show: each kind of texture opaque and see-through, every light slot
// filled, particles and screens.
void SceneRenderer::plan_boot(int now) {
  using Sampled = Pipeline::Sampled;
  make_warm_targets();
  Shows all{{}, kMaxLights, true, true};
  for (bool blended : {false, true}) {
    all.looks.insert({Sampled::Nothing, 0, blended});
    all.looks.insert({Sampled::Screen, 3, blended});
    for (std::uint8_t sides = 0; sides < 4; ++sides) all.looks.insert({Sampled::Texture, sides, blended});
  }
  boot_queue_ = {};
  queue_level(all, now, boot_queue_);
  boot_whole_ = boot_queue_.items.size();
  for (int level = 0; level <= 2; ++level)
    if (level != now) queue_level(all, level, boot_queue_);
  boot_level_ = now;
  boot_planned_ = true;
}

// What the staged scene shows, at the quality drawn now: its pipelines the boot's queue has not
// reached, then one draw with each of its textures.
void SceneRenderer::plan_scene(const World& world, int now) {
  using Sampled = Pipeline::Sampled;
  Shows shows{{{Sampled::Nothing, 0, false}}, 0, false, false};  // a screen's own camera sees it white
  std::set<GLuint> textures;
  for (ObjectId id : world.staged()) {
    const SceneObject* o = world.get(id);
    if (!o) continue;
    if (auto* r = o->get<MeshRenderer>()) {
      const Material* m = r->shared_material(0);
      const bool blended = m && m->color.a < 0.999f;
      if (m && m->texture.rfind("rt:", 0) == 0) {
        shows.looks.insert({Sampled::Screen, 3, blended});
      } else {
        const GLuint texture = m && !m->texture.empty() ? textures_.get(textures_dir_, m->texture) : textures_.white();
        std::uint8_t sides = 0;
        shows.looks.insert({sampled_by(texture, sides), sides, blended});
        if (texture != textures_.white()) textures.insert(texture);
      }
    }
    if (auto* l = o->get<Light>(); l && l->kind != "sun") ++shows.lights;
    if (o->get<ParticleSystem>()) shows.particles = true;
    if (auto* c = o->get<Camera>(); c && !c->target_texture.empty()) shows.screens = true;
  }
  queue_level(shows, now, scene_queue_);
  const Quality q = quality_of(now);
  const std::size_t lighting = q.per_vertex ? kPerVertex : 0;
  for (GLuint texture : textures) {
    std::uint8_t sides = 0;
    sampled_by(texture, sides);
    scene_queue_.items.push_back(
        {{shaders_[lighting][1].program.id(), Sampled::Texture, sides, false, q.scale < 1.0f, true}, texture});
  }
}

// The pipelines a scene showing `shows` draws with at a quality level, those neither drawn with
// nor queued yet.
void SceneRenderer::queue_level(const Shows& shows, int level, WarmQueue& queue) {
  using Sampled = Pipeline::Sampled;
  auto add = [&](const Pipeline& p) {
    if (used_.count(p)) return;
    for (const Warm& w : queue.items)
      if (w.pipeline == p) return;
    queue.items.push_back({p, 0});
  };
  const Quality q = quality_of(level);
  std::vector<std::size_t> lightings{kPerVertex};
  if (!q.per_vertex) {
    const std::size_t wanted = std::min(shows.lights, static_cast<std::size_t>(q.lights));
    lightings.assign(1, 0);
    while (kLightSlots[lightings.back()] < wanted) lightings.push_back(lightings.back() + 1);
  }
  std::set<bool> targets{q.scale < 1.0f};
  if (shows.screens) targets.insert(true);
  // The cheap programs first, then the world's variants by their number of lights, the dearest
  // to compile last.
  for (bool offscreen : targets) {
    add({sky_program_.id(), Sampled::Nothing, 0, false, offscreen});
    add({contact_shadows_.program(), Sampled::Nothing, 0, true, offscreen});
    if (shows.particles) add({particle_program_.id(), Sampled::Nothing, 0, true, offscreen});
  }
  if (q.shadow_map) add({sun_shadow_.program(), Sampled::Nothing, 0, false, true});
  if (q.scale < 1.0f)
    add({upscale_program_.id(), Sampled::Frame,
         texture_sides(std::max(1, static_cast<int>(std::lround(window_width_ * q.scale))),
                       std::max(1, static_cast<int>(std::lround(window_height_ * q.scale)))),
         false, false});
  for (std::size_t lighting : lightings)
    for (bool offscreen : targets)
      for (const Look& l : shows.looks)
        // Opaque meshes are culled, but for the ground's planes; see-through ones never are.
        for (bool culled : {false, true})
          if (!culled || !l.blended)
            add({shaders_[lighting][l.sampled != Sampled::Nothing].program.id(), l.sampled, l.sides, l.blended,
                 offscreen, culled});
}

// One draw over a corner of the target, kWarmSide pixels square: a software renderer builds
// part of its drawing code only when a triangle covers pixels, whole blocks of them and edges.
// In the window the frame's world is drawn over the corner afterwards, and a world drawn
// smaller is stretched over the whole window, so the draw never shows.
void SceneRenderer::warm(const Warm& w) {
  using Sampled = Pipeline::Sampled;
  const Pipeline& p = w.pipeline;
  used_.insert(p);
  glBindFramebuffer(GL_FRAMEBUFFER, p.offscreen ? warm_.target.framebuffer : 0);
  glViewport(0, 0, kWarmSide, kWarmSide);
  // Every draw meets an empty depth buffer, as the first of a frame would.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (p.culled) {
    glEnable(GL_CULL_FACE);
    // As the scene's cameras see it.
    glFrontFace(GL_CW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (p.blended) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  GLuint texture = textures_.white();
  if (p.sampled == Sampled::Texture) texture = w.texture ? w.texture : textures_.stand_in(p.sides);
  if (p.sampled == Sampled::Screen) texture = warm_.screen;
  if (p.sampled == Sampled::Frame) texture = warm_.frame[p.sides];
  glBindTexture(GL_TEXTURE_2D, texture);
  glUseProgram(p.program);
  if (p.program == upscale_program_.id()) {
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(upscale_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  } else if (p.program == contact_shadows_.program()) {
    glEnable(GL_DEPTH_TEST);
    contact_shadows_.warm();
  } else if (p.program == sky_program_.id()) {
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(upscale_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  } else if (p.program == particle_program_.id()) {
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    if (particle_capacity_ == 0) {
      particle_capacity_ = 64;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_capacity_ * sizeof(Billboard)), nullptr,
                   GL_STREAM_DRAW);
    }
    // A puff over the whole viewport; every view sets the uniforms again before it draws.
    glUniformMatrix4fv(p_view_projection_, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
    glUniform3f(p_right_, 1.0f, 0.0f, 0.0f);
    glUniform3f(p_up_, 0.0f, 1.0f, 0.0f);
    const Billboard cover{glm::vec3(0.0f), 4.0f, glm::vec4(1.0f)};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof cover, &cover);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
  } else {
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(meshes_.at("box").vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    if (instance_capacity_ == 0) {
      instance_capacity_ = 64;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_ * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    }
    // A box over the whole viewport, in front of the far plane: every view sets the matrix again
    // before it draws.
    for (auto& row : shaders_)
      for (WorldShader& s : row)
        if (s.program.id() == p.program)
          glUniformMatrix4fv(s.view_projection, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
    const Instance cover{glm::scale(glm::mat4(1.0f), glm::vec3(4.0f, 4.0f, 0.5f)),
                         {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)},
                         glm::vec4(1.0f, 1.0f, 1.0f, p.blended ? 0.5f : 1.0f),
                         glm::vec4(0.0f),
                         glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof cover, &cover);
    set_instance_attributes(0);
    if (p.program == sun_shadow_.program()) sun_shadow_.warm_bind();
    const GpuMesh& box = meshes_.at("box");
    glDrawElementsInstanced(GL_TRIANGLES, box.count, GL_UNSIGNED_INT, nullptr, 1);
    if (p.program == sun_shadow_.program()) sun_shadow_.end();
  }
  glDepthMask(GL_TRUE);
}

// Goes by the gathered objects, whether or not they are in view, so gather() must have run for
// this frame.
bool SceneRenderer::shown(const std::string& target) const {
  for (const Drawable& d : drawables_) {
    if (!d.material) continue;
    const std::string& t = d.material->texture;
    // Compares in place instead of building a string: the target rear, of 4 characters, matches
    // only the 7 characters of rt:rear.
    if (t.size() == target.size() + 3 && t.rfind("rt:", 0) == 0 && t.compare(3, std::string::npos, target) == 0)
      return true;
  }
  return false;
}

// Works out the matrices and the values that culling, fog and billboards need. Without a camera it
// falls back to a fixed view of the origin.
SceneRenderer::View SceneRenderer::camera_view(const Camera* cam, int width, int height) const {
  View v;
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const float fov = glm::radians(cam ? cam->field_of_view : 60.0f);
  // The number of pixels one unit covers at distance 1. With 720 rows and a field of 60 degrees it
  // is 360 / 0.577, about 624, so a radius of 1 at distance 10 shows as about 62 pixels.
  v.pixels_per_unit = 0.5f * static_cast<float>(height) / std::tan(0.5f * fov);
  glm::mat4 view, projection;
  if (cam) {
    const SceneObject& o = cam->scene_object();
    v.eye = o.position();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), v.eye) * glm::mat4_cast(o.rotation());
    // The pose leaves out the object's scale, so a scaled camera does not distort the view. The
    // flip turns +Z forward into GL's -Z.
    view = kFlipZ * glm::inverse(pose);
    projection = glm::perspective(fov, aspect, cam->near_clip, cam->far_clip);
    v.background = cam->background;
    v.far_clip = cam->far_clip;
    // The flip reverses the winding on screen; render_view reads this to choose which faces are
    // the front ones. The fallback view uses lookAt and has no flip.
    v.mirrored = true;
  } else {
    v.eye = {0.0f, 6.0f, -12.0f};
    view = glm::lookAt(v.eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    projection = glm::perspective(fov, aspect, 0.3f, 1000.0f);
    v.background = {0.53f, 0.75f, 0.92f, 1.0f};
    v.far_clip = 1000.0f;
    v.mirrored = false;
  }
  const glm::mat4 inverse = glm::inverse(view);
  // The first two columns of the inverse are the camera's right and up in the world, along which
  // draw_particles spreads its squares.
  v.right = glm::vec3(inverse[0]);
  v.up = glm::vec3(inverse[1]);
  v.view_projection = projection * view;
  return v;
}

void SceneRenderer::draw_items(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last;) {
    std::size_t j = i + 1;
    while (j < last && items_[j].mesh == items_[i].mesh && items_[j].texture == items_[i].texture &&
           items_[j].lights == items_[i].lights)
      ++j;
    // Planes are seen from both sides; see-through meshes show their far side too.
    const bool culled = !items_[i].mesh->ground && items_[i].depth < 0.0f;
    if (culled)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glBindVertexArray(items_[i].mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    set_instance_attributes(i);
    std::size_t lighting = lighting_;
    if (lighting != kPerVertex) {
      lighting = 0;
      while (kLightSlots[lighting] < static_cast<std::size_t>(std::popcount(items_[i].lights))) ++lighting;
    }
    WorldShader& shader = shaders_[lighting][items_[i].texture != textures_.white()];
    std::uint8_t sides = 0;
    const Pipeline::Sampled sampled = sampled_by(items_[i].texture, sides);
    used({shader.program.id(), sampled, sides, items_[i].depth >= 0.0f, offscreen_, culled});
    if (&shader != current_shader_) {
      current_shader_ = &shader;
      glUseProgram(shader.program.id());
    }
    set_lights(shader, items_[i].lights);
    glBindTexture(GL_TEXTURE_2D, items_[i].texture);
    glDrawElementsInstanced(GL_TRIANGLES, items_[i].mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++draw_calls_;
    i = j;
  }
}

void SceneRenderer::set_lights(WorldShader& shader, std::uint32_t mask) {
  if (shader.lights == mask || shader.slots == 0) return;
  shader.lights = mask;
  std::array<glm::vec4, kLightSlots[kPerVertex - 1]> pos{}, dir{}, color{};
  std::size_t slot = 0;
  for (std::size_t i = 0; i < view_lights_.size(); ++i)
    if (mask & (1u << i)) {
      pos[slot] = light_pos_[i];
      dir[slot] = light_dir_[i];
      color[slot++] = light_color_[i];
    }
  // Slots past the draw's own lights stay black and add nothing.
  glUniform4fv(shader.light_pos, shader.slots, glm::value_ptr(pos[0]));
  glUniform4fv(shader.light_dir, shader.slots, glm::value_ptr(dir[0]));
  glUniform4fv(shader.light_color, shader.slots, glm::value_ptr(color[0]));
}

void SceneRenderer::draw_particles(const View& v) {
  const auto& b = particles_.billboards();
  if (b.empty()) return;
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
  if (b.size() > particle_capacity_) {
    particle_capacity_ = std::max(b.size(), particle_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_capacity_ * sizeof(Billboard)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.size() * sizeof(Billboard)), b.data());
  used({particle_program_.id(), Pipeline::Sampled::Nothing, 0, true, offscreen_});
  glUseProgram(particle_program_.id());
  glUniformMatrix4fv(p_view_projection_, 1, GL_FALSE, glm::value_ptr(v.view_projection));
  glUniform3fv(p_right_, 1, glm::value_ptr(v.right));
  glUniform3fv(p_up_, 1, glm::value_ptr(v.up));
  glUniform3fv(p_eye_, 1, glm::value_ptr(v.eye));
  glUniform3fv(p_fog_color_, 1, glm::value_ptr(glm::vec3(v.background)));
  glUniform1f(p_fog_density_, kHaze / v.far_clip);
  glUniform4fv(p_tint_, 1, glm::value_ptr(v.tint));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.size()));
  ++draw_calls_;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::draw_sky(const View& v) {
  used({sky_program_.id(), Pipeline::Sampled::Nothing, 0, false, offscreen_});
  const glm::mat4 inverse = glm::inverse(v.view_projection);
  const std::vector<glm::vec2> corners = sky_outline(inverse, v.eye);
  if (corners.empty()) return;
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_.id());
  glUniformMatrix4fv(s_inverse_view_projection_, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform2fv(s_corners_, static_cast<GLsizei>(corners.size()), glm::value_ptr(corners[0]));
  glUniform3fv(s_eye_, 1, glm::value_ptr(v.eye));
  glUniform3fv(s_horizon_, 1, glm::value_ptr(glm::vec3(v.background)));
  glUniform3fv(s_zenith_, 1, glm::value_ptr(glm::vec3(v.background) * kZenith));
  glUniform4fv(s_tint_, 1, glm::value_ptr(v.tint));
  glBindVertexArray(upscale_vao_);
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
  ++draw_calls_;
  current_shader_ = nullptr;
}

void SceneRenderer::upload_instances(GLuint buffer, std::size_t& capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (instances_.size() > capacity) {
    capacity = std::max(instances_.size(), capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  }
  if (!instances_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                    instances_.data());
}

void SceneRenderer::draw_sun_shadow(const World& world) {
  sun_shadowed_ = false;
  sun_light_ = glm::mat4(0.0f);
  if (!quality_.shadow_map) {
    sun_shadow_.release();
    return;
  }
  if (sun_shadow_failed_) return;
  if (!sun_shadow_.acquire(quality_.shadow_map)) {
    std::fprintf(stderr, "haulage: the driver cannot draw the sun's shadows\n");
    sun_shadow_failed_ = true;
    return;
  }
  // The player's truck, which the driving camera follows; else what the main camera looks at,
  // a little ahead of it on the ground (the menu's show).
  glm::vec3 focus(0.0f);
  if (const SceneObject* player = world.find_with_tag("Player")) {
    focus = player->position();
  } else if (const Camera* cam = Camera::main()) {
    const SceneObject& o = cam->scene_object();
    const glm::vec3 forward = o.forward();
    const float ahead = forward.y < -1e-3f ? std::min(o.position().y / -forward.y, kShadowReach) : kShadowReach;
    focus = o.position() + forward * ahead;
  }
  const int size = sun_shadow_.size();
  const glm::mat4 light = SunShadow::fit(sun_dir_, focus, kShadowReach, size);
  const float pixels_per_unit = static_cast<float>(size) / (2.0f * kShadowReach);

  // The casters whose shadow can fall in the square, each mesh one instanced draw.
  items_.clear();
  for (std::size_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    if (!d.casts || sphere_outside_frustum(light, d.center, d.radius)) continue;
    const glm::vec3 extent = d.mesh->hi - d.mesh->lo;
    const float height =
        std::abs(d.model[0].y) * extent.x + std::abs(d.model[1].y) * extent.y + std::abs(d.model[2].y) * extent.z;
    if (height < kShadowLowest) continue;
    const float pixels = d.radius * pixels_per_unit;
    if (pixels < kVisiblePixels) continue;
    const GpuMesh* mesh = d.mesh;
    while (mesh->coarse && pixels < mesh->coarse_below) mesh = mesh->coarse;
    items_.push_back({mesh, 0, -1.0f, 0.0f, static_cast<std::uint32_t>(i), 0});
  }
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return a.mesh != b.mesh ? a.mesh < b.mesh : a.drawable < b.drawable; });
  instances_.clear();
  const glm::vec4 zero(0.0f);
  for (const Item& item : items_)
    instances_.push_back(
        {drawables_[item.drawable].model, {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)}, zero, zero, zero});
  upload_instances(shadow_instance_buffer_, shadow_instance_capacity_);

  used({sun_shadow_.program(), Pipeline::Sampled::Nothing, 0, false, true});
  sun_shadow_.begin(light);
  for (std::size_t i = 0; i < items_.size();) {
    std::size_t j = i + 1;
    while (j < items_.size() && items_[j].mesh == items_[i].mesh) ++j;
    glBindVertexArray(items_[i].mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_instance_buffer_);
    set_instance_attributes(i);
    glDrawElementsInstanced(GL_TRIANGLES, items_[i].mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++draw_calls_;
    i = j;
  }
  glBindVertexArray(0);
  sun_shadow_.end();
  current_shader_ = nullptr;
  sun_light_ = SunShadow::to_texture(light);
  sun_shadowed_ = true;
}

void SceneRenderer::render_view(const View& v, GLuint excluded_texture) {
  const glm::vec3 clear = glm::mix(glm::vec3(v.background), glm::vec3(v.tint), v.tint.a);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glFrontFace(v.mirrored ? GL_CW : GL_CCW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  // The lights nearest the eye that can reach what it sees, as the shader takes only a few.
  for (LightSlot& s : lights_) {
    const glm::vec3 at = s.light->scene_object().position();
    s.distance = sphere_outside_frustum(v.view_projection, at, s.light->range) ? 1e30f : glm::length(at - v.eye);
  }
  auto count = std::min<std::size_t>(lights_.size(), static_cast<std::size_t>(quality_.lights));
  std::partial_sort(lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(count), lights_.end(),
                    [](const LightSlot& a, const LightSlot& b) { return a.distance < b.distance; });
  while (count && lights_[count - 1].distance > 1e29f) --count;
  if (quality_.per_vertex) count = 0;
  view_lights_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const Light& l = *lights_[i].light;
    const SceneObject& o = l.scene_object();
    const float half = glm::radians(std::clamp(l.spot_angle, 1.0f, 179.0f) * 0.5f);
    const bool spot = l.kind == "spot";
    const float range = std::max(l.range, 0.01f);
    const float edge = std::cos(half), full = std::cos(half * 0.8f);
    light_pos_[i] = glm::vec4(o.position(), 1.0f / (range * range));
    light_dir_[i] = glm::vec4(o.forward(), spot ? edge : -2.0f);
    light_color_[i] = glm::vec4(glm::vec3(l.color) * l.intensity, spot ? 1.0f / std::max(full - edge, 1e-4f) : 1.0f);
    view_lights_.push_back(reach_of(l));
  }
  lighting_ = kPerVertex;
  if (!quality_.per_vertex) {
    lighting_ = 0;
    while (kLightSlots[lighting_] < count) ++lighting_;
  }

  // Opaque items first, sorted so that each mesh, texture and set of lights reaching it is one
  // instanced draw whose instances go front to back (the depth test then skips hidden pixels);
  // then see-through ones back to front. Each draw takes the shader with room for its own
  // lights alone: a part of the world that one light reaches pays for one.
  items_.clear();
  for (std::size_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    if (sphere_outside_frustum(v.view_projection, d.center, d.radius)) continue;
    const float alpha = d.material ? d.material->color.a : 1.0f;
    const float distance = glm::length(d.center - v.eye);
    const float pixels = d.radius * v.pixels_per_unit / std::max(distance, 1e-3f);
    if (pixels < kVisiblePixels) continue;
    const GpuMesh* mesh = d.mesh;
    while (mesh->coarse && pixels < mesh->coarse_below) mesh = mesh->coarse;
    items_.push_back({mesh, resolve_texture(d.material, excluded_texture), alpha < 0.999f ? distance : -1.0f, distance,
                      static_cast<std::uint32_t>(i), reaching_lights(view_lights_, d.model, d.mesh->lo, d.mesh->hi)});
  }
  const GLuint white = textures_.white();
  std::sort(items_.begin(), items_.end(), [white](const Item& a, const Item& b) {
    if ((a.depth < 0.0f) != (b.depth < 0.0f)) return a.depth < 0.0f;
    if (a.depth >= 0.0f) return a.depth > b.depth;
    if (a.mesh->ground != b.mesh->ground) return b.mesh->ground;
    if ((a.texture == white) != (b.texture == white)) return a.texture == white;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.lights != b.lights) return a.lights < b.lights;
    return a.distance < b.distance;
  });
  instances_.clear();
  for (const Item& item : items_) {
    const Drawable& d = drawables_[item.drawable];
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
    const Material* m = d.material;
    const glm::vec4 fallback = d.mesh->model ? glm::vec4(1.0f) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    const bool screen = m && m->texture.rfind("rt:", 0) == 0;
    instances_.push_back({d.model,
                          {n[0], n[1], n[2]},
                          m ? m->color : fallback,
                          glm::vec4(m ? glm::vec3(m->emission) : glm::vec3(0.0f), screen ? 1.0f : 0.0f),
                          m ? glm::vec4(m->offset, m->tiling) : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)});
  }
  drawn_objects_ += items_.size();

  glActiveTexture(GL_TEXTURE0);

  // Every variant the view's draws may take: the per-vertex one alone, or each with up to the
  // slots of all the view's lights.
  for (std::size_t lighting = lighting_ == kPerVertex ? kPerVertex : 0; lighting <= lighting_; ++lighting)
    for (WorldShader& w : shaders_[lighting]) {
      glUseProgram(w.program.id());
      glUniformMatrix4fv(w.view_projection, 1, GL_FALSE, glm::value_ptr(v.view_projection));
      glUniform3fv(w.sun_dir, 1, glm::value_ptr(sun_dir_));
      glUniform3fv(w.sun_color, 1, glm::value_ptr(sun_color_));
      glUniform3f(w.sky, 0.46f, 0.52f, 0.62f);
      glUniform3f(w.ground, 0.3f, 0.28f, 0.25f);
      glUniform3fv(w.eye, 1, glm::value_ptr(v.eye));
      glUniform3fv(w.fog_color, 1, glm::value_ptr(glm::vec3(v.background)));
      glUniform1f(w.fog_density, kHaze / v.far_clip);
      glUniform1i(w.texture, 0);
      glUniform4fv(w.tint, 1, glm::value_ptr(v.tint));
      if (lighting != kPerVertex) {
        glUniformMatrix4fv(w.light, 1, GL_FALSE, glm::value_ptr(sun_light_));
        // A texel and a half of the map, so that a lit surface clears its own rounded depth.
        glUniform1f(w.shadow_offset, 3.0f * kShadowReach / static_cast<float>(std::max(sun_shadow_.size(), 1)));
      }
      w.lights = ~0u;
    }
  current_shader_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sun_shadow_.sampled());
  glActiveTexture(GL_TEXTURE0);

  upload_instances(instance_buffer_, instance_capacity_);

  const auto opaque = static_cast<std::size_t>(
      std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.depth >= 0.0f; }) - items_.begin());
  draw_items(0, opaque);
  if (contact_shadows_.casters()) {
    used({contact_shadows_.program(), Pipeline::Sampled::Nothing, 0, true, offscreen_});
    // Where the sun's map darkens the ground, a patch keeps only the sky's share of its darkness.
    contact_shadows_.draw(v.view_projection, v.eye, kHaze / v.far_clip, v.tint, sun_light_,
                          sun_shadowed_ ? 0.4f : 1.0f);
    current_shader_ = nullptr;
  }
  draw_sky(v);
  if (opaque < items_.size()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_items(opaque, items_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  draw_particles(v);
  glBindVertexArray(0);
}

void SceneRenderer::draw(const World& world, int width, int height, glm::vec4 tint) {
  const auto start = std::chrono::steady_clock::now();
  if (engine_running() && engine().options.data_dir != data_dir_) {
    data_dir_ = engine().options.data_dir;
    textures_dir_ = data_dir_ / "textures";
  }
  quality_ = quality_of(engine_running() ? engine().device.quality_level : 2);
  window_width_ = width;
  window_height_ = height;
  if (const int scene = engine_running() ? engine().scenes->current_scene_index() : 0; scene != prepared_scene_) {
    prepared_scene_ = scene;
    scene_warmed_ = scene_planned_;
    prepare(world);
  }
  prepare_staged(world);
  warm_up(world);
  gather(world);
  particles_.update(particle_systems_, engine_running() ? engine().clock.game_time() : 0.0);
  draw_sun_shadow(world);

  // Screens in the world refresh every few frames: they are small, and the world pass
  // stays within budget on slow renderers.
  const bool refresh_screens = (frame_++ % static_cast<std::uint64_t>(quality_.screen_every)) == 0;
  for (const Camera* cam : texture_cameras_) {
    if (!shown(cam->target_texture)) continue;
    if (!refresh_screens && targets_.texture(cam->target_texture)) continue;
    const RenderTargets::Target* t = targets_.acquire(cam->target_texture);
    if (!t) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glViewport(0, 0, t->width, t->height);
    offscreen_ = true;
    render_view(camera_view(cam, t->width, t->height), t->color);
  }
  const int scaled_width = std::max(1, static_cast<int>(std::lround(width * quality_.scale)));
  const int scaled_height = std::max(1, static_cast<int>(std::lround(height * quality_.scale)));
  if (quality_.scale < 1.0f && scaled_target(scaled_width, scaled_height)) {
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
    glViewport(0, 0, scaled_width, scaled_height);
    View v = camera_view(Camera::main(), scaled_width, scaled_height);
    v.tint = tint;
    offscreen_ = true;
    render_view(v, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscale_program_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaled_.color);
    used({upscale_program_.id(), Pipeline::Sampled::Frame, texture_sides(scaled_width, scaled_height), false, false});
    glBindVertexArray(upscale_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    View v = camera_view(Camera::main(), width, height);
    v.tint = tint;
    offscreen_ = false;
    render_view(v, 0);
  }

  if (!gl_error_reported_)
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      std::fprintf(stderr, "haulage: GL error 0x%04x while drawing the scene\n", e);
      gl_error_reported_ = true;
    }
  if (stats_) {
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    if (first_frame_ms_ < 0.0) {
      first_frame_ms_ = ms(end - kLaunch);
    } else {
      frame_times_.add(ms(start - last_frame_));
    }
    render_times_.add(ms(end - start));
    last_frame_ = start;
  }
}

bool SceneRenderer::scaled_target(int width, int height) {
  if (scaled_.framebuffer && scaled_.width == width && scaled_.height == height) return true;
  if (scaled_failed_) return false;
  release_scaled_target();
  if (make_draw_target(scaled_, width, height, GL_LINEAR)) return true;
  // Drawn at the window's own size from then on.
  std::fprintf(stderr, "haulage: the driver cannot draw the world at a lower resolution\n");
  scaled_failed_ = true;
  return false;
}

void SceneRenderer::release_scaled_target() { free_draw_target(scaled_); }

void SceneRenderer::report_stats() const {
  // At least 1, so that a run without a measured frame does not divide by zero. Frame times are
  // averaged over their own count, which is one lower than that of the render times.
  const double frames = std::max<double>(render_times_.frames, 1.0);
  std::fprintf(stderr,
               "haulage: render stats: %u frames; frame %.2f ms mean, %.2f ms median, %.2f ms p99; scene drawing "
               "%.2f ms mean, %.2f ms median, %.2f ms p99; %.0f objects and %.1f draw calls a frame; first frame "
               "%.0f ms after launch; %zu pipelines drawn, %llu of them first in a scene whose warm-up missed them\n",
               render_times_.frames, frame_times_.frames ? frame_times_.total / frame_times_.frames : 0.0,
               frame_times_.percentile(0.5), frame_times_.percentile(0.99), render_times_.total / frames,
               render_times_.percentile(0.5), render_times_.percentile(0.99),
               static_cast<double>(drawn_objects_) / frames, static_cast<double>(draw_calls_) / frames, first_frame_ms_,
               used_.size(), static_cast<unsigned long long>(warm_misses_));
}

}  // namespace hl
