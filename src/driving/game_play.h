// The driving scene's controller: the level attempt's panels and transitions, the extra
// driving controls with the game's part of the vehicle package's buttons, and the in-drive
// music player.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/sequence.h"

namespace hl {
class Animator;
class ChaseCamera;
class Image;
class Slider;
class Text;
}  // namespace hl

class GamePlay : public hl::Behaviour {
  HL_CLASS(GamePlay, hl::Behaviour)
 public:
  static hl::Ref<GamePlay> Instance;

  // Level attempt.
  hl::ObjectRef LoadingPanel, pausePanel, levelFailPanel, levelCompletePanel;
  // The complete panel's reward and the time the level took; the level's best in this mode,
  // a line that says when this run is it, and the stars the best earned.
  hl::Ref<hl::Text> rewardText, timeTakenText;
  hl::Ref<hl::Text> bestTimeText, newBestText, starsText;
  hl::ObjectRef ControlBtns;
  std::shared_ptr<hl::AsyncLoad> async;
  hl::Ref<hl::Slider> loadingSlider;
  hl::Ref<hl::Text> loadingCountText;
  hl::ObjectRef CarCameraComponent;

  // Driving controls panel.
  hl::Ref<hl::Image> headlight;
  bool Speed = false;
  hl::Ref<hl::Animator> animspeedbase;
  hl::Ref<hl::Image> SpeedArrow;
  hl::Ref<hl::Text> speedtext;
  hl::Ref<hl::Image> fillbar;

  // Music player.
  bool Music = false;
  hl::Ref<hl::Animator> musicbase;
  hl::Ref<hl::Image> MusicArrow;
  hl::Ref<hl::SoundSource> MusicSound;
  hl::AudioClip Music1, Music2, Music3, Music4;
  hl::ObjectRef MusicLeftBtn, MusicRightBtn;
  hl::ObjectRef MusicPlay, MusicPause;
  bool playpause = false;

  void awake() override;
  void start() override;
  void update() override;

  // Level attempt.
  void Pause();
  void Resume();
  void Restart();
  void Menu();
  void Next();
  void LevelComplete();
  void LevelFail();
  void OnAdInit();
  hl::Task ActiveInterstitial(std::string sceneName);
  hl::Task ActiveInterstitialResume();

  // Driving controls panel.
  void ChangeControl();
  void SwitchControls();
  void MeshBrakeControlDown();
  void MeshBrakeControlUp();
  void HandBreakDown();
  void HandBreakUp();
  void ChangeHeadight();
  void SPeedHandlingButnON();
  void SpeedBarWapis();
  void speediNCRZ();
  void speedDecrz();
  void SpeedArrowAnim();

  // The game's part of the vehicle package's buttons, bound to their hooks: every press of
  // a pedal or steering button, and the state each dashboard button led to.
  void OnDrivingButtonPress();
  void OnHeadlights(int state);
  void OnLeftIndicator(int state);
  void OnRightIndicator(int state);
  void OnGearUp(int gear);
  void OnGearDown(int gear);
  void OnGearLever(int position);
  void OnCamera(int position);

  // Music player.
  void MusicHandlerBtn();
  void MusicBarWapis();
  void MusicArrowAnim();
  void MusicNextBtn();
  void MusicPreviousBtn();
  void MusicPlayBtn();
  void MusicPauseBtn();
  void SongPlay();

 private:
  void leave_for(const std::string& scene);
  void freeze_player_for_result();
  void show_finish();
  void show_top_speed();
  void rear_view(bool on);
  hl::ChaseCamera* chase_camera() const;
  void MusicState();

  int controlindex = 0;
  int headlightindex = 0;
  int musicbtncounter = 0;
  bool MusicStatus = true;
  // A level attempt has one result: whichever of complete and fail comes first.
  bool result_given_ = false;
};
