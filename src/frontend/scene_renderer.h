// Draws the world's meshes, lights and particles from the main camera and texture cameras.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/contact_shadows.h"
#include "frontend/gl_program.h"
#include "frontend/light_reach.h"
#include "frontend/mesh_cells.h"
#include "frontend/particles.h"
#include "frontend/render_targets.h"
#include "frontend/staged_walk.h"
#include "frontend/sun_shadow.h"
#include "frontend/textures.h"

namespace hl {

class Camera;
class Light;
class ParticleSystem;
class SceneObject;
class World;
struct Material;
struct MeshData;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // What a quality level of the settings (the device's quality level) draws.
  struct Quality {
    float scale;       // of the window's width and height the world is drawn at, then stretched
    int lights;        // point and spot lights shaded besides the sun and sky
    int screen_every;  // screens in the world refresh every this many frames
    bool per_vertex;   // lit per vertex by the sun and sky alone, the others per pixel
    int shadow_map;    // texels across the sun's shadow map, 0 for none
  };
  static Quality quality_of(int level);

  // Needs a current GL context; returns an error text, empty on success.
  std::string init();
  // Draws at the device's quality level (high without an engine). `tint` (colour, amount) is laid
  // over the whole view as a flat picture in front of it would be (UiLayer::backdrop).
  void draw(const World& world, int width, int height, glm::vec4 tint = glm::vec4(0.0f));

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0, vertices = 0;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    glm::vec3 lo{0.0f}, hi{0.0f};     // the box around its vertices
    bool model = false;               // a glTF model keeps its own colours when no material tints it
    bool ground = false;              // drawn after the other opaque meshes, so that they hide it early
    const GpuMesh* coarse = nullptr;  // fewer segments, used below this radius on screen
    float coarse_below = 0.0f;        // in pixels
  };
  struct Drawable {
    const GpuMesh* mesh;
    const Material* material;
    glm::mat4 model;
    glm::vec3 center;
    float radius;
    bool casts;  // into the sun's shadow map
  };
  // Per-instance vertex data, laid out as the shader's attributes 4 to 13.
  struct Instance {
    glm::mat4 model;
    glm::vec3 normal[3];
    glm::vec4 color;
    glm::vec4 emission;
    glm::vec4 uv;  // offset, tiling
  };
  struct Item {
    const GpuMesh* mesh;
    GLuint texture;
    float depth;     // from the eye for see-through items, else -1
    float distance;  // from the eye
    std::uint32_t drawable;
    std::uint32_t lights;  // bit i: the view's light i reaches it
  };
  struct View {
    glm::mat4 view_projection;
    glm::vec3 eye, right, up;
    glm::vec4 background;
    float far_clip;
    float pixels_per_unit;  // at a distance of one unit
    bool mirrored;          // the view flips handedness, so front faces wind clockwise
    glm::vec4 tint{0.0f};   // colour and amount mixed into every pixel
  };
  struct LightSlot {
    const Light* light;
    float distance;
  };
  // Frame times in 0.05 ms steps up to 100 ms, so that the stats never allocate.
  struct Histogram {
    std::array<std::uint32_t, 2001> counts{};
    double total = 0.0;
    std::uint32_t frames = 0;
    void add(double ms);
    double percentile(double p) const;
  };

  GpuMesh upload(const MeshData& data, bool model);
  GpuMesh upload(const Surface& surface, bool model);
  // The parts of a mesh cut into that many cells a side, made on first use.
  const std::vector<GpuMesh>& cells_of(const GpuMesh& mesh, glm::ivec3 cells);
  // Drawables far larger than a light's pool that a light reaches are drawn as parts, each with
  // the lights that reach it.
  void split_large_drawables();
  // Where a point or spot light of the world adds to what it lights, as the shader has it.
  static LightReach reach_of(const Light& light);
  const GpuMesh* resolve_mesh(const std::string& name, const std::string& object);
  GLuint resolve_texture(const Material* m, GLuint excluded);
  void gather(const World& world);
  void prepare(const World& world);
  void prepare_object(const SceneObject& o);
  // Of a scene built behind a loading screen, the models and textures of a few objects a
  // frame, so that neither a loading frame nor its first frame stalls on them.
  void prepare_staged(const World& world);

  // What a software renderer compiles drawing code for, the first time it draws with it: a
  // program, the kind of texture it samples (the sides of a texture that are powers of two
  // count), blended or not, into the window or into a framebuffer of ours (all of ours have
  // the same formats), with back faces culled or not (its triangle set-up differs).
  struct Pipeline {
    enum class Sampled : std::uint8_t { Nothing, Texture, Screen, Frame };
    GLuint program = 0;
    Sampled sampled = Sampled::Nothing;
    std::uint8_t sides = 0;  // of the sampled texture: 1 its width, 2 its height a power of two
    bool blended = false;
    bool offscreen = false;
    bool culled = false;
    auto operator<=>(const Pipeline&) const = default;
  };
  // What drawing may meet: the kinds of texture, each opaque or see-through; the point and spot
  // lights besides the sun (switched on or not: a show may switch them on later); particles and
  // screens in the world.
  struct Look {
    Pipeline::Sampled sampled;
    std::uint8_t sides;
    bool blended;
    auto operator<=>(const Look&) const = default;
  };
  struct Shows {
    std::set<Look> looks;
    std::size_t lights = 0;
    bool particles = false, screens = false;
  };
  // A draw that readies a pipeline, with a texture of the scene's (0: one standing in for it).
  struct Warm {
    Pipeline pipeline;
    GLuint texture = 0;
  };
  struct WarmQueue {
    std::vector<Warm> items;
    std::size_t next = 0;
    bool done() const { return next >= items.size(); }
  };
  using Clock = std::chrono::steady_clock;
  // Draws with the pipelines frames will need before they need them, a few a frame, by draws
  // that cover no pixel.
  void warm_up(const World& world);
  void make_warm_targets();
  void plan_boot(int now);
  void plan_scene(const World& world, int now);
  void queue_level(const Shows& shows, int level, WarmQueue& queue);
  void warm(const Warm& w);
  // Notes a pipeline drawn with; one not warmed in a scene that was is a miss (stats).
  void used(const Pipeline& p);
  Pipeline::Sampled sampled_by(GLuint texture, std::uint8_t& sides) const;
  // Whether some drawn material shows the render target of that name.
  bool shown(const std::string& target) const;
  void render_view(const View& v, GLuint excluded_texture);
  void draw_items(std::size_t first, std::size_t last);
  void draw_particles(const View& v);
  void draw_sky(const View& v);
  // The sun's shadow map around the player's truck, or around what the main camera looks at.
  void draw_sun_shadow(const World& world);
  void upload_instances(GLuint buffer, std::size_t& capacity);
  View camera_view(const Camera* cam, int width, int height) const;
  // The framebuffer the world is drawn into below the window's size; false when the driver refuses it.
  bool scaled_target(int width, int height);
  void release_scaled_target();
  void report_stats() const;

  // A variant of the world's shader and its uniforms' locations.
  struct WorldShader {
    GlProgram program;
    GLint view_projection = -1, sun_dir = -1, sun_color = -1, sky = -1, ground = -1, eye = -1, fog_color = -1,
          fog_density = -1, light_pos = -1, light_dir = -1, light_color = -1, texture = -1, tint = -1, light = -1,
          shadow_offset = -1;
    GLsizei slots = 0;
    std::uint32_t lights = 0;  // the view's lights in its slots, in order; ~0 for none set in this view
  };
  // Per pixel with room for this many lights, then per vertex.
  static constexpr std::size_t kLightSlots[] = {0, 2, 4, 6, 8};
  static constexpr std::size_t kPerVertex = std::size(kLightSlots), kLighting = kPerVertex + 1;
  WorldShader shaders_[kLighting][2];  // by lighting, with a texture or without
  // The view's lights of `mask` into the first slots of the shader, unless they are there already.
  void set_lights(WorldShader& shader, std::uint32_t mask);
  std::size_t lighting_ = kPerVertex;  // of the view being drawn: the variant its lights all need
  const WorldShader* current_shader_ = nullptr;
  GlProgram particle_program_, upscale_program_, sky_program_;
  GLint s_inverse_view_projection_ = -1, s_eye_ = -1, s_corners_ = -1, s_horizon_ = -1, s_zenith_ = -1, s_tint_ = -1;
  GLint p_view_projection_ = -1, p_right_ = -1, p_up_ = -1, p_fog_color_ = -1, p_fog_density_ = -1, p_eye_ = -1,
        p_tint_ = -1;
  GLuint instance_buffer_ = 0, particle_vao_ = 0, particle_buffer_ = 0, upscale_vao_ = 0;
  // The shadow pass's instances have a buffer of their own, so that the view's do not wait for it.
  GLuint shadow_instance_buffer_ = 0;
  std::size_t instance_capacity_ = 0, particle_capacity_ = 0, shadow_instance_capacity_ = 0;

  std::filesystem::path data_dir_{"data"}, textures_dir_{"data/textures"};
  std::map<std::string, GpuMesh, std::less<>> meshes_, mid_meshes_, coarse_meshes_;
  std::map<std::tuple<const GpuMesh*, int, int, int>, std::vector<GpuMesh>> cells_;
  std::set<std::string, std::less<>> reported_;
  TextureCache textures_;
  RenderTargets targets_;
  ParticleSimulation particles_;
  ContactShadows contact_shadows_;
  SunShadow sun_shadow_;
  glm::mat4 sun_light_{0.0f};  // the world to the sun's map; zero puts everything outside it, in the sun
  bool sun_shadowed_ = false;  // the map was drawn this frame
  bool sun_shadow_failed_ = false;

  std::vector<Drawable> drawables_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;
  std::vector<LightSlot> lights_;
  std::vector<LightReach> world_lights_;  // every point and spot light gathered
  // Of the view being drawn, the lights it shades, in their slots' order.
  std::vector<LightReach> view_lights_;
  std::array<glm::vec4, kLightSlots[kPerVertex - 1]> light_pos_{}, light_dir_{}, light_color_{};
  std::vector<ParticleSystem*> particle_systems_;
  std::vector<const Camera*> texture_cameras_;
  glm::vec3 sun_dir_{0.0f}, sun_color_{0.0f};
  Quality quality_ = quality_of(2);
  DrawTarget scaled_;
  bool scaled_failed_ = false;
  int prepared_scene_ = -1;
  StagedWalk staged_{std::chrono::milliseconds(4)};  // the staged objects whose models are loaded
  bool offscreen_ = false;                           // the view drawn now goes into a framebuffer of ours
  int window_width_ = 1280, window_height_ = 720;    // of the last frame

  std::set<Pipeline> used_;     // drawn with or warmed
  WarmQueue boot_queue_;        // every pipeline of every quality level, the one drawn now first
  std::size_t boot_whole_ = 0;  // of boot_queue_, the quality level drawn now's
  int boot_level_ = -1;
  bool boot_planned_ = false;
  bool boot_ready_ = false;  // the quality drawn now has all its pipelines
  WarmQueue scene_queue_;    // of the staged scene
  std::uint64_t scene_round_ = 0;
  bool scene_planned_ = false;
  bool scene_warmed_ = false;       // the scene drawn now was being warmed behind a loading screen
  Clock::duration last_compile_{};  // the cost of the last pipeline warmed
  std::uint64_t warm_misses_ = 0;
  // Where warm-up draws go and what they sample in place of a screen or the stretched world.
  struct {
    DrawTarget target;
    GLuint screen = 0;
    GLuint frame[4] = {};  // by the sides that are powers of two
  } warm_;

  std::uint64_t frame_ = 0;
  bool gl_error_reported_ = false;
  bool stats_ = false;
  std::chrono::steady_clock::time_point last_frame_{};
  double first_frame_ms_ = -1.0;
  Histogram frame_times_, render_times_;
  std::uint64_t draw_calls_ = 0, drawn_objects_ = 0;
};

}  // namespace hl
