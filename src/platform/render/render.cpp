/*
 * Declares the render components' scene fields, operations and console properties, turns scene
 * data into materials and picks the camera that draws the screen. A named material resolves to one
 * shared Material per file and name, kept in the load context's asset slots, so renderers naming
 * it see the same object. A renderer leaves that sharing slot by slot, when material() swaps in
 * its own copy; shared_material() and the console properties only read.
 */
#include "platform/render/render.h"

#include <nlohmann/json.hpp>

#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace hl {

namespace {
// A colour or offset of the renderer's first material, for the console.
template <class T>
std::optional<std::string> material_text(const MeshRenderer& r, T Material::*member) {
  // Reads through shared_material, because material() would give the renderer its own copy just
  // for being looked at. Without a first material the property has no value.
  const Material* m = r.shared_material(0);
  if (!m) return std::nullopt;
  return FieldTraits<T>::to_text(m->*member);
}
}  // namespace

HL_DECLARE(Camera) {
  return hl::declare<Camera>("Camera")
      .field("field_of_view", &Camera::field_of_view)
      .field("depth", &Camera::depth)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("target_texture", &Camera::target_texture)
      .field("background", &Camera::background)
      .kind("camera")
      .prop("camera.fov", PropShape::number(), [](Camera& c) { return detail::format_float(c.field_of_view); });
}

HL_DECLARE(MeshRenderer) {
  return hl::declare<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("size", &MeshRenderer::size)
      .field("offset", &MeshRenderer::offset)
      .field("materials", &MeshRenderer::materials)
      .field("cast_shadows", &MeshRenderer::cast_shadows)
      .prop("material.color", PropShape::any(), [](MeshRenderer& r) { return material_text(r, &Material::color); })
      .prop("material.emission", PropShape::any(),
            [](MeshRenderer& r) { return material_text(r, &Material::emission); })
      .prop("material.offset", PropShape::numbers(2),
            [](MeshRenderer& r) { return material_text(r, &Material::offset); });
}

HL_DECLARE(Light) {
  return hl::declare<Light>("Light")
      .field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spot_angle", &Light::spot_angle);
}

HL_DECLARE(ParticleSystem) {
  return hl::declare<ParticleSystem>("ParticleSystem")
      .field("play_on_awake", &ParticleSystem::play_on_awake)
      .field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("start_size", &ParticleSystem::start_size)
      .field("color", &ParticleSystem::color)
      .op("Play", &ParticleSystem::play)
      .op("Stop", &ParticleSystem::stop)
      .prop("particles.playing", PropShape::any(),
            [](ParticleSystem& p) { return FieldTraits<bool>::to_text(p.is_playing()); });
}

namespace {

MaterialRef make_material(const std::string& name, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("material '" + name + "' must be a JSON object");
  auto m = std::make_shared<Material>();
  m->name = name;
  // Keys left out keep Material's defaults, such as a tiling of 1,1. An unknown key is an error,
  // so a misspelt one does not pass unnoticed.
  for (auto& [key, value] : j.items()) {
    if (key == "color")
      FieldTraits<glm::vec4>::load(m->color, value, c);
    else if (key == "emission")
      FieldTraits<glm::vec4>::load(m->emission, value, c);
    else if (key == "texture")
      m->texture = detail::json_text(value, c);
    else if (key == "offset")
      FieldTraits<glm::vec2>::load(m->offset, value, c);
    else if (key == "tiling")
      FieldTraits<glm::vec2>::load(m->tiling, value, c);
    else
      c.fail("material '" + name + "': unknown key '" + key + "'");
  }
  return m;
}

}  // namespace

void FieldTraits<MaterialRef>::load(MaterialRef& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  // An inline object makes a new, unnamed material and takes no asset slot, so two equal inline
  // objects are not shared.
  if (j.is_object()) {
    v = make_material("", j, c);
    return;
  }
  std::string text = detail::json_text(j, c);
  if (text.empty() || text[0] != '$') c.fail("material reference '" + text + "' must start with '$'");
  std::string name = text.substr(1);
  // The scene's own table first, then the shared one.
  for (const std::string& file : {c.file(), std::string("materials.json")}) {
    std::shared_ptr<const Json> doc = file == c.file() ? c.document(file) : nullptr;
    if (!doc) {
      if (!std::filesystem::exists(c.data_dir() / file)) continue;
      doc = c.document(file);
    }
    auto table = doc->find("materials");
    if (table == doc->end() || !table->is_object()) continue;
    auto entry = table->find(name);
    if (entry == table->end()) continue;
    // The key holds the file as well as the name, so a Road in the scene file and one in
    // materials.json get separate slots, the second being materials.json$Road. The cast below
    // checks no type, so keys of this form must hold nothing but a Material.
    auto& slot = c.asset_slot(file + "$" + name);
    if (!slot) slot = make_material(name, *entry, c);
    v = std::static_pointer_cast<Material>(slot);
    return;
  }
  c.fail("unknown material '" + text + "'");
}

// Disabled cameras, those on inactive objects and those drawing to a texture don't count. The
// comparison is strict, so of two cameras at equal depth the one visited first stays. Null when
// none qualifies.
Camera* Camera::main() {
  Camera* best = nullptr;
  world().for_each_object([&best](SceneObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (auto& c : o.components())
      if (auto* cam = component_cast<Camera>(c.get()))
        if (cam->enabled() && cam->target_texture.empty() && (!best || cam->depth > best->depth)) best = cam;
  });
  return best;
}

Material& MeshRenderer::material(std::size_t slot) {
  // With one material listed, asking for slot 2 grows the list to three and leaves slot 1 null.
  // The flags are then resized to match, since scene data fills materials without touching owned_;
  // new flags start as not owned.
  if (slot >= materials.size()) materials.resize(slot + 1);
  owned_.resize(materials.size(), false);
  if (!owned_[slot]) {
    materials[slot] = std::make_shared<Material>(materials[slot] ? *materials[slot] : Material{});
    owned_[slot] = true;
  }
  return *materials[slot];
}

Material* MeshRenderer::shared_material(std::size_t slot) const {
  return slot < materials.size() ? materials[slot].get() : nullptr;
}

void ParticleSystem::play() { playing_ = true; }
void ParticleSystem::stop() { playing_ = false; }

// Disabling leaves playing_ as it is; enabling restarts a system with play_on_awake even after
// stop().
void ParticleSystem::on_enabled_changed() {
  if (active_and_enabled() && play_on_awake) playing_ = true;
}

}  // namespace hl
