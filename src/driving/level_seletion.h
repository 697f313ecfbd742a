// Level set-up: builds the copy of level `levelNo` at the anchor, applies the saved control
// type and button volume, and routes rewarded adverts to the current level's mission. A level
// whose template cannot be read fails alone: a message names the file and the menu comes back.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_loader.h"

namespace hl {
class Image;
class Slider;
}  // namespace hl

class LevelSeletion : public hl::Behaviour {
  HL_CLASS(LevelSeletion, hl::Behaviour)
 public:
  static hl::Ref<LevelSeletion> Instance;

  // Only the played level's template is read, when the scene loads.
  std::vector<hl::PrefabFile> levels;
  hl::ObjectRef GameManager;
  hl::ObjectRef Environment;
  hl::Ref<hl::Slider> SoundSlider;
  hl::Ref<hl::SoundSource> ButtonsSound;
  hl::ObjectRef internetpanel;
  hl::ObjectRef adnotavailpanel;
  hl::Ref<hl::Image> Headlights;
  hl::ObjectRef RightBlink, LeftBlink;
  hl::ObjectRef drag;
  // The intro's camera, set behind the level's spawn looking along its road.
  hl::ObjectRef introCamera;

  void preload() override;
  void awake() override;
  void start() override;
  void update() override;
  std::string content_error() const override;

  void selectLevel();
  void RewardAd();
  void ABC();
  void RewardFail();

  // The level copy built at the anchor.
  hl::ObjectRef level() const { return level_; }
  void aim_intro_camera();

 private:
  hl::ObjectRef level_;
};
