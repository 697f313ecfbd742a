/*
 * Takes the menu from a chosen level to the loading screen. load_Loading checks levelNo against
 * the unlocked count, swaps the panels and hands over to Afterload_Loading, which starts the scene
 * load and its progress display, by way of ActiveInterstitial when online. levelNo and
 * unlocklevelindex must be set before the sequence starts.
 */
#include "core/keys.h"
#include "core/progress_load.h"
#include "core/services.h"
#include "menu/level_lock_images.h"
#include "menu/main_menu.h"
#include "menu/panels.h"
#include "platform/ads/ad_service.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"

using namespace haulage;

hl::Task MainMenu::load_Loading() {
  // The last unlocked level passes: with unlocklevelindex 3, level 3 loads and level 4 opens the
  // lock panel and ends here.
  if (levelNo > unlocklevelindex) {
    LevelLockImages::instance->LockPanel->set_active(true);
    co_return;
  }
  co_await hl::real_seconds(0);
  LevelLockImages::instance->LockPanel->set_active(false);
  panel(kLevelPanel).set_active(false);
  panel(kSelectionPanel).set_active(false);
  panel(kLoadingPanel).set_active(true);
  Afterload_Loading();
  haulage::log_event("LevelSelect", std::to_string(levelNo), "");
  haulage::log_event("SelectVehicle", std::to_string(carNumber), "");
}

void MainMenu::Afterload_Loading() {
  if (haulage::online()) {
    start_sequence(ActiveInterstitial());
    return;
  }
  start_sequence(haulage::LoadSceneName(async, 4, "GamePlay"));
  start_sequence(haulage::LoadingProgress(loadingSlider, loadingCountText, 4));
}

hl::Task MainMenu::ActiveInterstitial() {
  // The load starts before the wait, so the advert comes two seconds into it and does not hold it
  // back.
  start_sequence(haulage::LoadSceneName(async, 4, "GamePlay"));
  start_sequence(haulage::LoadingProgress(loadingSlider, loadingCountText, 4));
  co_await hl::game_seconds(2);
  hl::AdService::Instance->show_interstitial();
}

void MainMenu::StartGame() {
  context().prefs.set_int(haulage::key::start_panel, 1);
  panel(kStartPanel).set_active(false);
  panel(kHomePanel).set_active(true);
}
