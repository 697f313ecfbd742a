/*
 * Sets up the menu from stored preferences and turns text commands into panel changes, mode
 * choices and level starts. on_enable resets the showroom to truck 0 and reads the unlocked
 * levels; start applies the stored settings; update then carries coins and slider volumes across
 * each frame. MenuSelection cleans up a command, tries it as a level, then looks it up in a table
 * of steps. Level and mode are left in static members, which load_Loading and the level lists
 * read.
 */
#include "menu/main_menu.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/keys.h"
#include "core/level_table.h"
#include "core/services.h"
#include "menu/panels.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_system.h"

// 0 means that no level has been chosen; real levels count from 1.
int MainMenu::levelNo = 0;
MainMenu::mode MainMenu::myMode = MainMenu::mode::parking;
int MainMenu::carNumber = 0;
hl::Ref<MainMenu> MainMenu::Instance;

// Lists the members under the names they are declared by. Renaming a C++ member leaves its quoted
// name as it is, and members left out, such as async, SelectCar and load_Loading, are reached from
// code alone.
HL_DECLARE(MainMenu) {
  return hl::declare<MainMenu>("MainMenu")
      .static_field("levelNo", &MainMenu::levelNo)
      .static_field("myMode", &MainMenu::myMode)
      .static_field("carNumber", &MainMenu::carNumber)
      .static_field("Instance", &MainMenu::Instance)
      .field("SoundOn", &MainMenu::SoundOn)
      .field("SoundOff", &MainMenu::SoundOff)
      .field("MusicOn", &MainMenu::MusicOn)
      .field("MusicOff", &MainMenu::MusicOff)
      .field("VehicleCamera", &MainMenu::VehicleCamera)
      .field("MusicSound", &MainMenu::MusicSound)
      .field("MainMenu1", &MainMenu::MainMenu1)
      .field("MainMenu2", &MainMenu::MainMenu2)
      .field("ButtonsSound", &MainMenu::ButtonsSound)
      .field("SoundSlider", &MainMenu::SoundSlider)
      .field("MusicSlider", &MainMenu::MusicSlider)
      .field("totalCoins", &MainMenu::totalCoins)
      .field("TotalScore", &MainMenu::TotalScore)
      .field("CutSceneEnvironment", &MainMenu::CutSceneEnvironment)
      .field("unlocklevelindex", &MainMenu::unlocklevelindex)
      .field("loadingSlider", &MainMenu::loadingSlider)
      .field("loadingCountText", &MainMenu::loadingCountText)
      .field("TotalCars", &MainMenu::TotalCars)
      .field("TotalCarPrice", &MainMenu::TotalCarPrice)
      .field("VSPlay", &MainMenu::VSPlay)
      .field("Buy", &MainMenu::Buy)
      .field("CarReward", &MainMenu::CarReward)
      .field("Lock", &MainMenu::Lock)
      .field("CoinsCars", &MainMenu::CoinsCars)
      .field("successMsg", &MainMenu::successMsg)
      .field("notEnoughMsg", &MainMenu::notEnoughMsg)
      .field("GiveRewardAdNo", &MainMenu::GiveRewardAdNo)
      .field("RewardAdText", &MainMenu::RewardAdText)
      .field("CongrtsCarUnlockText", &MainMenu::CongrtsCarUnlockText)
      .field("InternetPanel", &MainMenu::InternetPanel)
      .field("AdnotavailPanel", &MainMenu::AdnotavailPanel)
      .field("volumeSlider", &MainMenu::volumeSlider)
      .field("volumeTextUI", &MainMenu::volumeTextUI)
      .field("QIndex", &MainMenu::QIndex)
      .field("CIndex", &MainMenu::CIndex)
      .field("SIndex", &MainMenu::SIndex)
      .field("LowBG", &MainMenu::LowBG)
      .field("MediumBG", &MainMenu::MediumBG)
      .field("HighBG", &MainMenu::HighBG)
      .field("TouchControl", &MainMenu::TouchControl)
      .field("SteeringControl", &MainMenu::SteeringControl)
      .field("GyroControl", &MainMenu::GyroControl)
      .field("SoundOnImg", &MainMenu::SoundOnImg)
      .field("SoundOffImg", &MainMenu::SoundOffImg)
      .field("SettingsPanel", &MainMenu::SettingsPanel)
      .field("FpsIndex", &MainMenu::FpsIndex)
      .op("MenuSelection", &MainMenu::MenuSelection)
      .op("Afterload_Loading", &MainMenu::Afterload_Loading)
      .op("StartGame", &MainMenu::StartGame)
      .op("CarNumberIncrease", &MainMenu::CarNumberIncrease)
      .op("CarNumberDecrease", &MainMenu::CarNumberDecrease)
      .op("BuyMethod", &MainMenu::BuyMethod)
      .op("CheckCarPurchase", &MainMenu::CheckCarPurchase)
      .op("OnCarRewardAd", &MainMenu::OnCarRewardAd)
      .op("OnFreeRewardAd", &MainMenu::OnFreeRewardAd)
      .op("VSGiveCarReward", &MainMenu::VSGiveCarReward)
      .op("GiveFreeReward", &MainMenu::GiveFreeReward)
      .op("RewardFail", &MainMenu::RewardFail)
      .op("Ad", &MainMenu::Ad)
      .op("UpdateSound", &MainMenu::UpdateSound)
      .op("UpdateMusic", &MainMenu::UpdateMusic)
      .op("VolumeSlider", &MainMenu::VolumeSlider)
      .op("SaveVolumeButn", &MainMenu::SaveVolumeButn)
      .op("LoadValues", &MainMenu::LoadValues)
      .op("GameQuality", &MainMenu::GameQuality)
      .op("GameControls", &MainMenu::GameControls)
      .op("SoundControl", &MainMenu::SoundControl)
      .op("SettingSave", &MainMenu::SettingSave)
      .op("SettingOffBtn", &MainMenu::SettingOffBtn)
      .op("CarSimulator", &MainMenu::CarSimulator)
      .op("FpsOn", &MainMenu::FpsOn);
}

using namespace haulage;

// Reports the first broken rule, or an empty string when the lists fit together. The showroom and
// reward code index these lists by carNumber with at(), which throws when a list is too short.
std::string MainMenu::content_error() const {
  if (TotalCars.empty()) return "TotalCars needs at least one truck";
  if (TotalCarPrice.size() < TotalCars.size()) return "TotalCarPrice needs a price for every truck of TotalCars";
  // CheckCarAdNo reads entries 0 to 2 however many trucks there are: two trucks still need three
  // counts, five trucks need five.
  if (GiveRewardAdNo.size() < std::max<std::size_t>(3, TotalCars.size()))
    return "GiveRewardAdNo needs an advert count for trucks 0 to 2 and for every truck of TotalCars";
  return {};
}

// Panels are found by their position under the menu object, so reordering its children means
// changing the constants in panels.h too.
hl::SceneObject& MainMenu::panel(int index) const { return scene_object().child(index); }

void MainMenu::awake() { Instance = hl::Ref<MainMenu>(this); }

// carNumber goes back to 0 before SelectCar, which reads it to choose the buttons. CheckCarAdNo
// fills the stored advert counters here, ahead of the first step through the trucks, which reads
// them back. unlocklevelindex is the limit load_Loading compares levelNo with.
void MainMenu::on_enable() {
  CutSceneEnvironment->set_active(true);
  carNumber = 0;
  TotalCars.at(0)->set_active(true);
  CheckCarAdNo();
  SelectCar();
  unlocklevelindex = haulage::key::unlocked_levels();
}

void MainMenu::start() {
  hl::Prefs& prefs = context().prefs;
  hl::Device& device = context().device;
  // A reference, so each assignment to master below changes the playing volume itself.
  float& master = hl::audio().master_volume;
  // Three stored values set the master volume and the last that applies wins, so this order
  // matters. With 0.4 stored as master_volume, a sound_setting of 0 raises it to 1, and a sound
  // value of 1 then brings it down to 0.
  LoadValues();
  device.cursor_visible = true;
  device.cursor_locked = false;
  context().clock.set_scale(1.0);
  // Until a volume has been saved, the slider takes the level its sound source was set up with;
  // update copies the slider back to the source, so a slider left unset would change that level.
  SoundSlider->set_value(prefs.get_float(haulage::key::sound_volume, ButtonsSound->volume));
  MusicSlider->set_value(prefs.get_float(haulage::key::music_volume, MusicSound->volume));

  QIndex = prefs.get_int(haulage::key::quality_index);
  device.quality_level = QIndex;
  show_one_of({LowBG, MediumBG, HighBG}, QIndex);

  SIndex = prefs.get_int(haulage::key::sound_setting);
  // A value other than 0 or 1 leaves the volume from LoadValues and both images as they are.
  if (SIndex == 0 || SIndex == 1) {
    master = SIndex == 0 ? 1.0f : 0.0f;
    SoundOnImg->set_active(SIndex == 1);
    SoundOffImg->set_active(SIndex == 0);
  }

  CIndex = prefs.get_int(haulage::key::control_index);
  // control_type_of covers 0 to 2, so another stored index keeps the current control type and
  // marks.
  if (CIndex >= 0 && CIndex <= 2) {
    hl::set_control_type(control_type_of(CIndex));
    show_one_of({TouchControl, SteeringControl, GyroControl}, CIndex);
  }

  int sound = prefs.get_int(haulage::key::sound);
  if (sound == 1) master = 0.0f;
  if (sound == 2) master = 1.0f;
  // Exact comparison works because the branches above assign exactly 0 or 1. A volume in between,
  // kept from LoadValues, leaves both faces unchanged.
  if (master == 0.0f || master == 1.0f) {
    SoundOn->set_active(master == 1.0f);
    SoundOff->set_active(master == 0.0f);
  }

  haulage::change_banner(haulage::kBannerHome);
  haulage::log_event("MainMenu");
}

// Coins are read from storage every frame, so code that pays out has just to write the key, as
// GiveFreeReward does. BuyMethod checks prices against this TotalScore. The sliders are followed
// here as well, which makes a volume change audible before it is saved.
void MainMenu::update() {
  TotalScore = context().prefs.get_int(haulage::key::coins);
  totalCoins->set_text(std::to_string(TotalScore) + "$");
  ButtonsSound->volume = SoundSlider->value();
  MusicSound->volume = MusicSlider->value();
}

namespace {

// Strips blanks at both ends and lowers the case, so " Level3 " becomes "level3"; blanks inside
// the text stay. The casts to unsigned char are needed because isspace and tolower are undefined
// for negative values.
std::string normalised(const std::string& text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(text.begin(), text.end(), blank);
  auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For text of nothing but blanks, first is the end and last the beginning; the check turns that
  // reversed range into an empty string.
  std::string out(first, first < last ? last : first);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "level1" up to the table's last level, written exactly so: "level05" and a number past the
// last are no commands.
int level_of(const std::string& command) {
  constexpr std::string_view prefix = "level";
  if (command.rfind(prefix, 0) != 0) return 0;
  std::string number = command.substr(prefix.size());
  // Comparing against each number as written rejects leading zeros, signs and trailing text
  // without parsing: "level7" gives 7, "level7a" gives 0, and so does "level" alone.
  for (int n = 1; n <= haulage::level_count(); ++n)
    if (number == std::to_string(n)) return n;
  return 0;
}

}  // namespace

// An unknown command does nothing. The table's names must be lower case and without outer blanks,
// since the text is normalised before the lookup and the names are not.
void MainMenu::MenuSelection(std::string command) {
  using Step = void (*)(MainMenu&);
  // The table is static and built once, so its steps capture nothing and get the menu as an
  // argument. The sound and music pairs all set the one master volume and differ in the faces they
  // switch: "soundon" and "musicon" set it to 0, "soundoff" and "musicoff" to 1.
  static const std::pair<std::string_view, Step> commands[] = {
      {"play",
       [](MainMenu& m) {
         m.panel(kHomePanel).set_active(false);
         m.panel(kSelectionPanel).set_active(true);
         m.VehicleCamera->set_active(true);
         m.MusicSound->scene_object().set_active(true);
         m.MusicSound->set_clip(m.MainMenu2);
         m.MusicSound->play();
       }},
      {"backfromselection",
       [](MainMenu& m) {
         m.panel(kSelectionPanel).set_active(false);
         m.panel(kHomePanel).set_active(true);
         m.VehicleCamera->set_active(false);
         m.MusicSound->set_clip(m.MainMenu1);
         m.MusicSound->play();
       }},
      {"parking",
       [](MainMenu& m) {
         // The mode is set before the panel is shown because LevelStars refreshes from myMode when
         // it is enabled; the other way round, a list could show the stars of the mode chosen
         // before. "pickdrop" keeps the same order.
         myMode = mode::parking;
         m.panel(kLevelPanel).set_active(true);
         m.panel(kSelectionPanel).set_active(false);
       }},
      {"pickdrop",
       [](MainMenu& m) {
         myMode = mode::pickDrop;
         m.panel(kSelectionPanel).set_active(false);
         m.panel(kPickDropPanel).set_active(true);
       }},
      {"free",
       [](MainMenu& m) {
         // Free driving skips the level list and goes straight to load_Loading, so the unlock
         // check there applies to it too.
         myMode = mode::free;
         m.panel(kQuitPanel).set_active(false);
         // No level chosen yet in this run: free driving starts on level 1.
         if (levelNo == 0) levelNo = 1;
         m.start_sequence(m.load_Loading());
       }},
      {"backfromlevel",
       [](MainMenu& m) {
         m.panel(kSelectionPanel).set_active(true);
         m.panel(kLevelPanel).set_active(false);
       }},
      {"backfrommode",
       [](MainMenu& m) {
         m.panel(kModePanel).set_active(true);
         m.panel(kSelectionPanel).set_active(false);
       }},
      {"setting",
       [](MainMenu& m) {
         m.panel(kSettingsPanel).set_active(true);
         m.panel(kHomePanel).set_active(false);
         haulage::change_banner(haulage::kBannerPanel);
         haulage::log_event("Setting");
       }},
      {"cont",
       [](MainMenu& m) {
         m.panel(kSettingsPanel).set_active(false);
         m.panel(kHomePanel).set_active(true);
         haulage::change_banner(haulage::kBannerHome);
         // Puts the stored quality back on the device and the marks.
         m.GameQuality(m.context().prefs.get_int(haulage::key::quality_index));
       }},
      {"missions", [](MainMenu& m) { m.panel(kSettingsPanel).set_active(true); }},
      {"agree",
       [](MainMenu& m) {
         m.panel(kHomePanel).set_active(true);
         m.panel(kSettingsPanel).set_active(false);
       }},
      {"exit",
       [](MainMenu& m) {
         // The quit panel opens from the home panel alone; the banner change and the log entry
         // happen either way.
         if (m.panel(kHomePanel).active_self()) {
           m.panel(kQuitPanel).set_active(true);
           m.panel(kHomePanel).set_active(false);
         }
         haulage::change_banner(haulage::kBannerPanel);
         haulage::log_event("Exit");
       }},
      {"yes", [](MainMenu& m) { m.context().device.quit(); }},
      {"no",
       [](MainMenu& m) {
         m.panel(kQuitPanel).set_active(false);
         m.panel(kHomePanel).set_active(true);
         haulage::change_banner(haulage::kBannerHome);
       }},
      {"soundon", [](MainMenu& m) { set_master_volume(0.0f, m.SoundOn, m.SoundOff); }},
      {"soundoff", [](MainMenu& m) { set_master_volume(1.0f, m.SoundOn, m.SoundOff); }},
      {"musicon", [](MainMenu& m) { set_master_volume(0.0f, m.MusicOn, m.MusicOff); }},
      {"musicoff", [](MainMenu& m) { set_master_volume(1.0f, m.MusicOn, m.MusicOff); }},
      {"touch", [](MainMenu&) { hl::set_control_type(hl::ControlType::TouchButtons); }},
      {"steer", [](MainMenu&) { hl::set_control_type(hl::ControlType::SteeringWheel); }},
      {"tilt", [](MainMenu&) { hl::set_control_type(hl::ControlType::Tilt); }},
      {"rateus", [](MainMenu& m) { m.context().device.open_url(haulage::web_address("store_page")); }},
      {"more", [](MainMenu& m) { m.context().device.open_url(haulage::web_address("developer_page")); }},
      {"policy", [](MainMenu& m) { m.context().device.open_url(haulage::web_address("privacy_policy")); }},
  };

  std::string text = normalised(command);
  // Levels are tried first; 0 means the text names no level and falls through to the table.
  if (int level = level_of(text)) {
    levelNo = level;
    start_sequence(load_Loading());
    return;
  }
  for (const auto& [name, step] : commands)
    if (name == text) return step(*this);
}
