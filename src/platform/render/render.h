// Rendering models: cameras, materials, mesh renderers, lights and particle systems.
// Headless runs keep their state; the window draws them.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace hl {

// A material: colour, emission colour ("_EmissionColor"), texture and its offset
// ("_MainTex"). Shared by every renderer that lists it, until a renderer asks for its
// own copy.
struct Material {
  std::string name;
  glm::vec4 color{1.0f};
  glm::vec4 emission{0.0f};
  std::string texture;
  glm::vec2 offset{0.0f};
  glm::vec2 tiling{1.0f};
};

using MaterialRef = std::shared_ptr<Material>;

// Scene data: "$Name" names a material of the scene file's "materials" table, or of
// data/materials.json; an object gives one inline.
template <>
struct FieldTraits<MaterialRef> {
  static constexpr const char* name = "material";
  static void load(MaterialRef& v, const Json& j, LoadContext& c);
};

class Camera : public Component {
  HL_CLASS(Camera, Component)
 public:
  float field_of_view = 60.0f;
  float depth = 0.0f;  // the enabled camera with the highest depth renders the world
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  std::string target_texture;  // renders into this texture name instead of the screen
  glm::vec4 background{0.53f, 0.75f, 0.92f, 1.0f};
  // The enabled camera with the highest depth that renders to the screen.
  static Camera* main();
};

class MeshRenderer : public Component {
  HL_CLASS(MeshRenderer, Component)
 public:
  std::string mesh = "box";  // box, cylinder, sphere, capsule, plane, ramp, wheel, or a .gltf/.glb file
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  std::vector<MaterialRef> materials;
  bool cast_shadows = true;
  // This renderer's own copy of material `slot`, made on first use (shared ones stay).
  Material& material(std::size_t slot = 0);
  Material* shared_material(std::size_t slot = 0) const;

 private:
  std::vector<bool> owned_;
};

class Light : public Component {
  HL_CLASS(Light, Component)
 public:
  std::string kind = "spot";  // "sun", "spot", "point"
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 30.0f;
  float spot_angle = 45.0f;
};

class ParticleSystem : public Component {
  HL_CLASS(ParticleSystem, Component)
 public:
  bool play_on_awake = false;
  float rate = 20.0f;  // particles a second
  float lifetime = 1.5f;
  float speed = 1.0f;
  float start_size = 0.4f;
  glm::vec4 color{0.6f, 0.6f, 0.6f, 0.5f};

  void play();
  void stop();
  bool is_playing() const { return playing_; }
  void on_enabled_changed() override;

 private:
  bool playing_ = false;
};

}  // namespace hl
