// The main menu's controller: command dispatch, the run-wide values handed to the driving
// scene, level start, the truck showroom, rewarded unlocks and the settings panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/sequence.h"

namespace hl {
class Slider;
class Text;
}  // namespace hl

class MainMenu : public hl::Behaviour {
  HL_CLASS(MainMenu, hl::Behaviour)
 public:
  enum class mode { parking = 0, pickDrop = 1, free = 2 };

  // Run-wide values: they outlive scene loads and reset when the program restarts.
  static int levelNo;
  static mode myMode;
  static int carNumber;
  static hl::Ref<MainMenu> Instance;

  // Dispatcher and life cycle.
  hl::ObjectRef SoundOn, SoundOff, MusicOn, MusicOff;
  hl::ObjectRef VehicleCamera;
  hl::Ref<hl::SoundSource> MusicSound;
  hl::AudioClip MainMenu1, MainMenu2;
  hl::Ref<hl::SoundSource> ButtonsSound;
  hl::Ref<hl::Slider> SoundSlider, MusicSlider;
  hl::Ref<hl::Text> totalCoins;
  int TotalScore = 0;
  hl::ObjectRef CutSceneEnvironment;
  int unlocklevelindex = 0;

  // Delayed scene load with progress.
  std::shared_ptr<hl::AsyncLoad> async;
  hl::Ref<hl::Slider> loadingSlider;
  hl::Ref<hl::Text> loadingCountText;

  // Showroom.
  std::vector<hl::ObjectRef> TotalCars;
  std::vector<int> TotalCarPrice;
  hl::ObjectRef VSPlay, Buy, CarReward, Lock;
  hl::Ref<hl::Text> CoinsCars;
  hl::ObjectRef successMsg, notEnoughMsg;

  // Rewarded unlocks and free coins.
  std::vector<int> GiveRewardAdNo;
  hl::Ref<hl::Text> RewardAdText;
  hl::ObjectRef CongrtsCarUnlockText, InternetPanel, AdnotavailPanel;

  // Settings.
  hl::Ref<hl::Slider> volumeSlider;
  hl::Ref<hl::Text> volumeTextUI;
  int QIndex = 0, CIndex = 0, SIndex = 0;
  hl::ObjectRef LowBG, MediumBG, HighBG;
  hl::ObjectRef TouchControl, SteeringControl, GyroControl;
  hl::ObjectRef SoundOnImg, SoundOffImg;
  hl::ObjectRef SettingsPanel;
  int FpsIndex = 0;

  void awake() override;
  std::string content_error() const override;
  void on_enable() override;
  void start() override;
  void update() override;

  void MenuSelection(std::string command);

  // Level start.
  hl::Task load_Loading();
  void Afterload_Loading();
  hl::Task ActiveInterstitial();
  void StartGame();

  // Showroom.
  void CarNumberIncrease();
  void CarNumberDecrease();
  void BuyMethod();
  void SelectCar();
  void CheckCarPurchase();
  void SetOffCars();
  hl::Task successLoad();
  hl::Task NotEnoughLoad();

  // Rewarded unlocks and free coins.
  void CheckCarAdNo();
  void CheckRewardADNo();
  void OnCarRewardAd();
  void OnFreeRewardAd();
  void VSGiveCarReward();
  void GiveFreeReward();
  void RewardFail();
  void Ad(std::string address);
  hl::Task SetOffCongPanel();

  // Settings.
  void UpdateSound();
  void UpdateMusic();
  void VolumeSlider(float volume);
  void SaveVolumeButn();
  void LoadValues();
  void GameQuality(int QNum);
  void GameControls(int CNum);
  void SoundControl(int SoundIndex);
  void SettingSave();
  void SettingOffBtn();
  void CarSimulator();
  void FpsOn();

 private:
  hl::SceneObject& panel(int index) const;
  void show_car_as_owned();
  void step_car(int delta);
};
