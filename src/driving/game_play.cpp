/*
 * Runs a level attempt from the first frame to the scene change that ends it. Pausing stops game
 * time, and every way out of a pause or a result sets it running again before starting a sequence,
 * because the loading bar, the scene load and the advert delay all count game time. Restart, Menu
 * and Next meet in one method that picks the advert or the plain load. Complete and fail share a
 * flag, so the first to arrive decides the attempt, and both freeze the truck before their panel
 * opens.
 */
#include "driving/game_play.h"

#include "core/keys.h"
#include "core/level_table.h"
#include "core/progress_load.h"
#include "core/services.h"
#include "driving/best_times.h"
#include "driving/ghost_run.h"
#include "driving/timer_test.h"
#include "menu/level_stars.h"
#include "menu/main_menu.h"
#include "platform/ads/ad_service.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<GamePlay> GamePlay::Instance;

// SpeedArrowAnim is also started by its name, through the delayed calls of the speed panel, so the
// string here and the strings there have to change together.
HL_DECLARE(GamePlay) {
  return hl::declare<GamePlay>("GamePlay")
      .static_field("Instance", &GamePlay::Instance)
      .field("LoadingPanel", &GamePlay::LoadingPanel)
      .field("pausePanel", &GamePlay::pausePanel)
      .field("levelFailPanel", &GamePlay::levelFailPanel)
      .field("levelCompletePanel", &GamePlay::levelCompletePanel)
      .field("rewardText", &GamePlay::rewardText)
      .field("timeTakenText", &GamePlay::timeTakenText)
      .field("bestTimeText", &GamePlay::bestTimeText)
      .field("newBestText", &GamePlay::newBestText)
      .field("starsText", &GamePlay::starsText)
      .field("ControlBtns", &GamePlay::ControlBtns)
      .field("loadingSlider", &GamePlay::loadingSlider)
      .field("loadingCountText", &GamePlay::loadingCountText)
      .field("CarCameraComponent", &GamePlay::CarCameraComponent)
      .field("controlindex", &GamePlay::controlindex)
      .field("headlightindex", &GamePlay::headlightindex)
      .field("headlight", &GamePlay::headlight)
      .field("Speed", &GamePlay::Speed)
      .field("animspeedbase", &GamePlay::animspeedbase)
      .field("SpeedArrow", &GamePlay::SpeedArrow)
      .field("speedtext", &GamePlay::speedtext)
      .field("fillbar", &GamePlay::fillbar)
      .field("Music", &GamePlay::Music)
      .field("musicbase", &GamePlay::musicbase)
      .field("MusicArrow", &GamePlay::MusicArrow)
      .field("MusicSound", &GamePlay::MusicSound)
      .field("Music1", &GamePlay::Music1)
      .field("Music2", &GamePlay::Music2)
      .field("Music3", &GamePlay::Music3)
      .field("Music4", &GamePlay::Music4)
      .field("musicbtncounter", &GamePlay::musicbtncounter)
      .field("MusicLeftBtn", &GamePlay::MusicLeftBtn)
      .field("MusicRightBtn", &GamePlay::MusicRightBtn)
      .field("MusicPlay", &GamePlay::MusicPlay)
      .field("MusicPause", &GamePlay::MusicPause)
      .field("MusicStatus", &GamePlay::MusicStatus)
      .field("playpause", &GamePlay::playpause)
      .op("Pause", &GamePlay::Pause)
      .op("Resume", &GamePlay::Resume)
      .op("Restart", &GamePlay::Restart)
      .op("Menu", &GamePlay::Menu)
      .op("Next", &GamePlay::Next)
      .op("LevelComplete", &GamePlay::LevelComplete)
      .op("LevelFail", &GamePlay::LevelFail)
      .op("OnAdInit", &GamePlay::OnAdInit)
      .op("ActiveInterstitial", &GamePlay::ActiveInterstitial)
      .op("ActiveInterstitialResume", &GamePlay::ActiveInterstitialResume)
      .op("ChangeControl", &GamePlay::ChangeControl)
      .op("SwitchControls", &GamePlay::SwitchControls)
      .op("MeshBrakeControlDown", &GamePlay::MeshBrakeControlDown)
      .op("MeshBrakeControlUp", &GamePlay::MeshBrakeControlUp)
      .op("HandBreakDown", &GamePlay::HandBreakDown)
      .op("HandBreakUp", &GamePlay::HandBreakUp)
      .op("ChangeHeadight", &GamePlay::ChangeHeadight)
      .op("SPeedHandlingButnON", &GamePlay::SPeedHandlingButnON)
      .op("SpeedBarWapis", &GamePlay::SpeedBarWapis)
      .op("speediNCRZ", &GamePlay::speediNCRZ)
      .op("speedDecrz", &GamePlay::speedDecrz)
      .op("SpeedArrowAnim", &GamePlay::SpeedArrowAnim)
      .op("OnDrivingButtonPress", &GamePlay::OnDrivingButtonPress)
      .op("OnHeadlights", &GamePlay::OnHeadlights)
      .op("OnLeftIndicator", &GamePlay::OnLeftIndicator)
      .op("OnRightIndicator", &GamePlay::OnRightIndicator)
      .op("OnGearUp", &GamePlay::OnGearUp)
      .op("OnGearDown", &GamePlay::OnGearDown)
      .op("OnGearLever", &GamePlay::OnGearLever)
      .op("OnCamera", &GamePlay::OnCamera)
      .op("MusicHandlerBtn", &GamePlay::MusicHandlerBtn)
      .op("MusicBarWapis", &GamePlay::MusicBarWapis)
      .op("MusicArrowAnim", &GamePlay::MusicArrowAnim)
      .op("MusicNextBtn", &GamePlay::MusicNextBtn)
      .op("MusicPreviousBtn", &GamePlay::MusicPreviousBtn)
      .op("MusicPlayBtn", &GamePlay::MusicPlayBtn)
      .op("MusicPauseBtn", &GamePlay::MusicPauseBtn)
      .op("SongPlay", &GamePlay::SongPlay);
}

namespace {

// Given to both the bar and the scene load: with the same wait, started in the same frame, the
// load opens just after the full bar has been drawn.
constexpr float kSceneLoadWait = 4.0f;
// Half of the loading wait, so the advert is asked for when the bar stands near 50%, about two
// seconds before the new scene is opened.
constexpr double kInterstitialDelay = 2.0;
constexpr int kCompletionReward = 1000;

void set_time_scale(double scale) { hl::engine().clock.set_scale(scale); }

std::string level_text() { return std::to_string(MainMenu::levelNo); }

// The countdown's object first becomes active when the intro hands the truck over; before
// that there is no countdown to stop or restart.
void run_countdown(bool on) {
  if (TimerTest* t = TimerTest::Instance.get()) t->TimerStart = on;
}

// Before the intro hands the truck over there is no player vehicle; the panels still open.
hl::VehicleController* player() { return hl::VehicleController::player(); }

}  // namespace

void GamePlay::awake() {
  Instance = hl::Ref<GamePlay>(this);
  // The driving banner has tips for particular levels (the plaza's shop only stands in level 1),
  // set before any start shows the banner.
  if (hl::AdService::Instance) hl::AdService::Instance->set_card_context("level" + level_text());
}

// The time scale belongs to the engine and not to this scene, so it is set here whatever value was
// left behind. The touch controls are switched on again because a finished level switches them
// off.
void GamePlay::start() {
  Speed = false;
  Music = false;
  playpause = false;
  ControlBtns->set_active(true);
  set_time_scale(1.0);
  scene_object().get<hl::MobileControls>()->set_enabled(true);
  scene_object().get<hl::Dashboard>()->set_enabled(true);
}

// The body is kinematic just while the engine stops and the panel opens. From then on the zero
// time scale holds the truck, and with the flag already cleared Resume has no body state to put
// back.
void GamePlay::Pause() {
  run_countdown(false);
  hl::VehicleController* vehicle = player();
  if (vehicle) {
    vehicle->body().kinematic = true;
    vehicle->stop_engine();
  }
  pausePanel->set_active(true);
  set_time_scale(0.0);
  if (vehicle) vehicle->body().kinematic = false;
  haulage::log_event("LevelPause", level_text(), "");
  haulage::change_banner(haulage::kBannerPanel);
}

// Offline the pause panel closes at once. Online it stays up behind the loading panel until
// ActiveInterstitialResume has shown the advert and closes both.
void GamePlay::Resume() {
  run_countdown(true);
  // Has to come before the sequence below: that one waits in game seconds, which do not pass at
  // scale 0, so the loading panel would never close.
  set_time_scale(1.0);
  if (hl::VehicleController* vehicle = player()) vehicle->start_engine();
  haulage::change_banner(haulage::kBannerHome);
  if (!haulage::online()) {
    pausePanel->set_active(false);
    return;
  }
  LoadingPanel->set_active(true);
  start_sequence(ActiveInterstitialResume());
}

// The common way out of the scene. Callers set the time scale to 1 and open the loading panel
// first; at scale 0 neither the bar nor the load would advance. Both branches run the same bar and
// load with the same wait, and being online adds the advert in the middle.
void GamePlay::leave_for(const std::string& scene) {
  if (haulage::online()) {
    start_sequence(ActiveInterstitial(scene));
  } else {
    start_sequence(haulage::LoadSceneName(async, kSceneLoadWait, scene));
    start_sequence(haulage::LoadingProgress(loadingSlider, loadingCountText, kSceneLoadWait));
  }
  haulage::change_banner(haulage::kBannerHome);
}

void GamePlay::Restart() {
  set_time_scale(1.0);
  LoadingPanel->set_active(true);
  leave_for("GamePlay");
}

void GamePlay::Menu() {
  set_time_scale(1.0);
  LoadingPanel->set_active(true);
  leave_for("MainMenu");
}

// The level number is static, so it outlives this scene: Next changes it and opens the driving
// scene again, which then starts with the new level.
void GamePlay::Next() {
  set_time_scale(1.0);
  LoadingPanel->set_active(true);
  // The table says where each level leads; a number below the first (the scene opened
  // without a level) counts up towards it, and one past the last goes back to the menu.
  const haulage::LevelRow* row = haulage::level_row(MainMenu::levelNo);
  // Zero stands for no next level. With no row in the table, level 0 gives 1 and the driving scene
  // opens again; a number past the last level gives 0, so the menu opens and the level number
  // stays as it was.
  const int next = row ? row->next : MainMenu::levelNo < 1 ? MainMenu::levelNo + 1 : 0;
  if (next != 0) MainMenu::levelNo = next;
  leave_for(next != 0 ? "GamePlay" : "MainMenu");
}

// Unlike Pause, this holds the truck by leaving its body kinematic and keeps game time running, so
// that the sequences started from the result panel can count their waits.
void GamePlay::freeze_player_for_result() {
  run_countdown(false);
  set_time_scale(1.0);
  scene_object().get<hl::MobileControls>()->set_enabled(false);
  if (hl::VehicleController* vehicle = player()) vehicle->body().kinematic = true;
}

// A second call, or a call after LevelFail, returns before anything is paid or written, so one
// attempt cannot earn the reward twice.
void GamePlay::LevelComplete() {
  if (result_given_) return;
  result_given_ = true;
  if (MainMenu::myMode == MainMenu::mode::parking) {
    hl::Prefs& prefs = context().prefs;
    // The stored number is raised and never lowered. Finishing level 3 with 3 stored writes 4;
    // playing level 1 again with 4 stored changes nothing. Other modes leave it alone.
    if (prefs.get_int(haulage::key::levels) < MainMenu::levelNo + 1)
      prefs.set_int(haulage::key::levels, MainMenu::levelNo + 1);
  }
  // Stops the countdown before show_finish reads the time taken from it.
  freeze_player_for_result();
  haulage::key::add(haulage::key::coins, kCompletionReward);
  if (hl::VehicleController* vehicle = player()) vehicle->stop_engine();
  if (rewardText) rewardText->set_text("+" + std::to_string(kCompletionReward) + "$");
  show_finish();
  levelCompletePanel->set_active(true);
  haulage::change_banner(haulage::kBannerPanel);
  haulage::log_event("LevelComplete", level_text(), "");
}

// The best time and its stars are written in the frame that pays the reward, so that the save
// file never holds one without the other.
void GamePlay::show_finish() {
  TimerTest* t = TimerTest::Instance.get();
  const haulage::Finish finish =
      haulage::record_finish(MainMenu::levelNo, static_cast<int>(MainMenu::myMode), t ? t->seconds_taken() : 0.0);
  // The ghost is replaced just when the best time is, so the kept run and the stored time belong
  // to the same finish. It gets this run's time in double, not the float read back from the store.
  if (finish.new_best)
    if (GhostRun* ghost = GhostRun::Instance.get()) ghost->keep_as_best(finish.seconds);
  if (timeTakenText) timeTakenText->set_text(t ? "Time taken " + t->time_taken() : "");
  if (bestTimeText) bestTimeText->set_text("Best " + haulage::minutes_seconds(finish.best));
  // Written on both outcomes, so that text already in the widget does not claim a new best after a
  // slower run.
  if (newBestText) newBestText->set_text(finish.new_best ? "New best" : "");
  if (starsText) starsText->set_text(haulage::star_row(finish.stars));
}

// Takes the same flag as LevelComplete, so a truck that fails after finishing keeps its finish. No
// coins, progress or times are touched here.
void GamePlay::LevelFail() {
  if (result_given_) return;
  result_given_ = true;
  freeze_player_for_result();
  if (hl::VehicleController* vehicle = player()) vehicle->stop_engine();
  levelFailPanel->set_active(true);
  haulage::change_banner(haulage::kBannerPanel);
  haulage::log_event("LevelFail", level_text(), "");
}

// The scene name is taken by value because this sequence goes on over many frames, after the
// caller's string may be gone. The bar and the load start together before the wait, so the advert
// does not hold back the four-second count.
hl::Task GamePlay::ActiveInterstitial(std::string sceneName) {
  start_sequence(haulage::LoadingProgress(loadingSlider, loadingCountText, kSceneLoadWait));
  start_sequence(haulage::LoadSceneName(async, kSceneLoadWait, sceneName));
  co_await hl::game_seconds(kInterstitialDelay);
  hl::AdService::Instance->show_interstitial();
}

// Nothing is loaded here: the bar just fills the time before the advert. The panels close after 2
// of its 4 seconds, so it is seen to reach about half.
hl::Task GamePlay::ActiveInterstitialResume() {
  start_sequence(haulage::LoadingProgress(loadingSlider, loadingCountText, kSceneLoadWait));
  co_await hl::game_seconds(kInterstitialDelay);
  hl::AdService::Instance->show_interstitial();
  loadingCountText->set_text("0");
  loadingSlider->set_value(0.0f);
  pausePanel->set_active(false);
  LoadingPanel->set_active(false);
}

// Takes the same advert route as Resume but leaves the countdown, the engine and the time scale as
// they are, so game time must already be running for the panel to close again.
void GamePlay::OnAdInit() {
  if (!haulage::online()) {
    LoadingPanel->set_active(false);
    return;
  }
  LoadingPanel->set_active(true);
  start_sequence(ActiveInterstitialResume());
}
