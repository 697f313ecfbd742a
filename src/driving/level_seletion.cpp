#include "driving/level_seletion.h"

#include <algorithm>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/keys.h"
#include "core/level_table.h"
#include "core/services.h"
#include "menu/main_menu.h"
#include "platform/ads/ad_service.h"
#include "platform/scene/context.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_system.h"

hl::Ref<LevelSeletion> LevelSeletion::Instance;

HL_DECLARE(LevelSeletion) {
  return hl::declare<LevelSeletion>("LevelSeletion")
      .static_field("Instance", &LevelSeletion::Instance)
      .field("levels", &LevelSeletion::levels)
      .field("GameManager", &LevelSeletion::GameManager)
      .field("Environment", &LevelSeletion::Environment)
      .field("SoundSlider", &LevelSeletion::SoundSlider)
      .field("ButtonsSound", &LevelSeletion::ButtonsSound)
      .field("internetpanel", &LevelSeletion::internetpanel)
      .field("adnotavailpanel", &LevelSeletion::adnotavailpanel)
      .field("Headlights", &LevelSeletion::Headlights)
      .field("RightBlink", &LevelSeletion::RightBlink)
      .field("LeftBlink", &LevelSeletion::LeftBlink)
      .field("drag", &LevelSeletion::drag)
      .field("introCamera", &LevelSeletion::introCamera)
      .op("selectLevel", &LevelSeletion::selectLevel)
      .op("RewardAd", &LevelSeletion::RewardAd)
      .op("ABC", &LevelSeletion::ABC)
      .op("RewardFail", &LevelSeletion::RewardFail);
}

// Both preload and selectLevel fall back to entry 0, so they depend on the list holding at least
// one template.
std::string LevelSeletion::content_error() const {
  if (levels.empty()) return "levels needs a template for level 1 at least";
  return {};
}

namespace {

// Converts levelNo to an index into levels, or -1 when it has no entry. With 20 templates, level
// 20 gives 19, while levels 0 and 21 give -1.
int played_index(const std::vector<hl::PrefabFile>& levels) {
  const int index = MainMenu::levelNo - 1;
  return index < 0 || index >= static_cast<int>(levels.size()) ? -1 : index;
}

}  // namespace

// Behind the loading bar, the played level's template is read, so that awake only builds it.
// A file that cannot be read is left for awake to report.
void LevelSeletion::preload() {
  try {
    context().scenes.builder().document(levels[std::max(0, played_index(levels))].file);
  } catch (const hl::ContentError&) {
  }
}

void LevelSeletion::awake() {
  // Set before the level is built, so code that runs during instantiation can already reach this
  // object through Instance.
  Instance = hl::Ref<LevelSeletion>(this);
  selectLevel();
}

void LevelSeletion::selectLevel() {
  Environment->set_active(true);
  int index = played_index(levels);
  if (index < 0) {
    // A driving scene opened without a level chosen (or with one the build lacks) still plays.
    std::fprintf(stderr, "warning: LevelSeletion: levelNo %d has no template; building level 1\n", MainMenu::levelNo);
    index = 0;
  }
  try {
    level_ = context().scenes.instantiate(levels[index], GameManager->position(), GameManager->rotation());
    aim_intro_camera();
  } catch (const hl::ContentError& e) {
    std::fprintf(stderr, "haulage: level %d cannot be played: %s; back to the menu\n", index + 1, e.what());
    context().scenes.open("MainMenu");
  }
}

// Whichever way a level's road runs, the intro shows it from behind and above its start,
// looking down the road.
void LevelSeletion::aim_intro_camera() {
  constexpr float kBack = 16.0f, kHeight = 10.0f, kAhead = 60.0f;
  hl::SceneObject* camera = introCamera.get();
  hl::SceneObject* level = level_.get();
  hl::ObjectRef route = level ? level->find_child("Route") : hl::ObjectRef();
  hl::SceneObject* spawn = route ? route->find_child("Spawn").get() : nullptr;
  // Without a camera, or without a Spawn found through Route, the camera keeps the pose it already
  // has.
  if (!camera || !spawn) return;
  glm::vec3 ahead = spawn->forward();
  // Dropping the vertical part keeps the offsets level on a sloping start. A spawn facing straight
  // up or down then has almost no length left, and normalizing it would divide by about zero,
  // hence the exit below.
  ahead.y = 0.0f;
  if (glm::length(ahead) < 1e-4f) return;
  ahead = glm::normalize(ahead);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // For a spawn at the origin facing +z, the camera sits at (0, 10, -16) and looks at (0, 0, 60):
  // 10 down over 76 along, about 7.5 degrees below level.
  glm::vec3 from = spawn->position() - ahead * kBack + up * kHeight;
  glm::vec3 forward = glm::normalize(spawn->position() + ahead * kAhead - from);
  // The cross order matters: up +y with forward +z gives right +x. Crossing forward with right
  // then yields an up vector tilted with the view, so the three columns are perpendicular unit
  // vectors, as quat_cast needs for a pure rotation.
  glm::vec3 right = glm::normalize(glm::cross(up, forward));
  camera->set_pose(from, glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward)));
}

void LevelSeletion::start() {
  // The desktop cards have tips for particular levels (how coupling works, before level 1's).
  if (hl::AdService::Instance) hl::AdService::Instance->set_card_context("level" + std::to_string(MainMenu::levelNo));
  hl::Prefs& prefs = context().prefs;
  SoundSlider->set_value(prefs.get_float(haulage::key::sound_volume, ButtonsSound->volume));
  switch (prefs.get_int(haulage::key::control_index)) {
    case 0:
      hl::set_control_type(hl::ControlType::TouchButtons);
      break;
    case 1:
      hl::set_control_type(hl::ControlType::SteeringWheel);
      break;
    case 2:
      hl::set_control_type(hl::ControlType::Tilt);
      break;
    default:
      break;
  }
}

void LevelSeletion::update() { ButtonsSound->volume = SoundSlider->value(); }

void LevelSeletion::RewardAd() {
  if (!haulage::online()) {
    internetpanel->set_active(true);
    return;
  }
  hl::AdService::Instance->show_rewarded(hl::ad_action(*this, &LevelSeletion::ABC, "Free service"),
                                         hl::ad_action(*this, &LevelSeletion::RewardFail));
}

// The level's receiver lives above the driving scene: the level table names its class (checked
// when the table is read) and that class's table says what a reward continues there. A receiver absent from the level,
// or already destroyed, gets nothing.
void LevelSeletion::ABC() {
  const haulage::LevelRow* row = haulage::level_row(MainMenu::levelNo);
  if (!row || row->receiver.empty()) return;
  hl::ClassRegistry::get().find(row->receiver)->on_reward();
}

void LevelSeletion::RewardFail() { adnotavailpanel->set_active(true); }
