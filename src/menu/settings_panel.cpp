/*
 * Applies and stores the player's settings. Quality and master volume are written as soon as they
 * change, while the control type, the sound switch and the two slider volumes reach storage in
 * SettingSave. SettingOffBtn rereads stored keys instead. QIndex, CIndex and SIndex hold the
 * current choices between the taps and the save, and start fills them when the menu opens.
 */
#include <cmath>
#include <cstdio>

#include "core/frame_rate.h"
#include "core/keys.h"
#include "core/services.h"
#include "menu/main_menu.h"
#include "menu/panels.h"
#include "platform/device/device.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_system.h"

using namespace haulage;

namespace {

const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kSoundWhite{1.0f, 1.0f, 1.0f, 1.0f};

// "0.0": one digit after the point, halves rounded away from zero.
std::string one_decimal(float value) {
  char text[32];
  // Rounding to tenths first settles the halves: 0.25 becomes 2.5, then 3, and prints "0.3", where
  // printf alone may round the exact half to "0.2".
  std::snprintf(text, sizeof text, "%.1f", std::round(static_cast<double>(value) * 10.0) / 10.0);
  return text;
}

void tint(const hl::ObjectRef& face, const glm::vec4& color) { face->get<hl::Image>()->color = color; }

}  // namespace

void MainMenu::UpdateSound() { ButtonsSound->volume = SoundSlider->value(); }

void MainMenu::UpdateMusic() { MusicSound->volume = MusicSlider->value(); }

// The label shows the value passed in, while the stored value is read from volumeSlider itself.
void MainMenu::VolumeSlider(float volume) {
  volumeTextUI->set_text(one_decimal(volume));
  SaveVolumeButn();
}

void MainMenu::SaveVolumeButn() {
  context().prefs.set_float(haulage::key::master_volume, volumeSlider->value());
  // Reading the key straight back gives the slider, the master volume and storage one value.
  LoadValues();
}

void MainMenu::LoadValues() {
  float v = context().prefs.get_float(haulage::key::master_volume, 0.0f);
  volumeSlider->set_value(v);
  hl::audio().master_volume = v;
}

// Stored at once, so a quality choice lasts without SettingSave.
void MainMenu::GameQuality(int QNum) {
  QIndex = QNum;
  show_one_of({LowBG, MediumBG, HighBG}, QIndex);
  context().device.quality_level = QIndex;
  context().prefs.set_int(haulage::key::quality_index, QIndex);
}

// Moves the marks and remembers the choice; the driving controls change when SettingSave applies
// CIndex.
void MainMenu::GameControls(int CNum) {
  CIndex = CNum;
  show_one_of({TouchControl, SteeringControl, GyroControl}, CIndex);
}

void MainMenu::SoundControl(int SoundIndex) {
  SIndex = SoundIndex;
  // An index outside 0 and 1 is remembered in SIndex but changes neither volume nor images.
  if (SIndex != 0 && SIndex != 1) return;
  hl::audio().master_volume = SIndex == 0 ? 1.0f : 0.0f;
  SoundOnImg->set_active(SIndex == 1);
  SoundOffImg->set_active(SIndex == 0);
}

void MainMenu::SettingSave() {
  hl::Prefs& prefs = context().prefs;
  prefs.set_float(haulage::key::sound_volume, SoundSlider->value());
  prefs.set_float(haulage::key::music_volume, MusicSlider->value());
  prefs.set_int(haulage::key::quality_index, QIndex);
  prefs.set_int(haulage::key::control_index, CIndex);
  prefs.set_int(haulage::key::sound_setting, SIndex);
  context().device.quality_level = QIndex;
  // The index is stored as it is, but applied just when control_type_of has a type for it.
  if (CIndex >= 0 && CIndex <= 2) hl::set_control_type(control_type_of(CIndex));
  SettingsPanel->set_active(false);
  panel(kSettingsPanel).set_active(false);
  panel(kHomePanel).set_active(true);
  haulage::change_banner(haulage::kBannerHome);
}

// Closing without saving puts the sound switch, the control marks and the quality back
// to the stored keys; the sliders keep where they were moved.
void MainMenu::SettingOffBtn() {
  hl::Prefs& prefs = context().prefs;
  SettingsPanel->set_active(false);
  bool off = prefs.get_int(haulage::key::sound_setting) == 1;
  hl::audio().master_volume = off ? 0.0f : 1.0f;
  tint(SoundOn, off ? kBlue : kSoundWhite);
  tint(SoundOff, off ? kSoundWhite : kBlue);
  GameControls(prefs.get_int(haulage::key::control_index));
  GameQuality(prefs.get_int(haulage::key::quality_index));
  haulage::change_banner(haulage::kBannerHome);
}

void MainMenu::CarSimulator() { context().device.open_url(haulage::web_address("cross_promotion")); }

// Every sixth call shows the frame-rate text and restarts the count: calls 1 to 5 hide it, call 6
// shows it and call 7 hides it again. The count runs on even when there is no FpsChecker.
void MainMenu::FpsOn() {
  ++FpsIndex;
  bool show = FpsIndex >= 6;
  if (FpsChecker::instance) FpsChecker::instance->fpsText->scene_object().set_active(show);
  if (show) FpsIndex = 0;
}
