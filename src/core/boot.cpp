/*
 * Moves the game from its entry scene through the splash and loading screens, each component
 * acting from its own start(). DummySplash and SceneLoad open a scene at once, while FixSplash and
 * the two loading screens wait first. Splash opens nothing; it resets the clock scale and settles
 * the starting grant in the saved preferences.
 */
#include "core/boot.h"

#include "core/keys.h"
#include "platform/scene/context.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

HL_DECLARE(DummySplash) { return hl::declare<DummySplash>("DummySplash"); }
HL_DECLARE(SceneLoad) { return hl::declare<SceneLoad>("SceneLoad"); }
HL_DECLARE(FixSplash) { return hl::declare<FixSplash>("FixSplash"); }
HL_DECLARE(Splash) { return hl::declare<Splash>("Splash"); }
HL_DECLARE(LoadingScreen1) {
  return hl::declare<LoadingScreen1>("LoadingScreen1")
      .op("MoveToMainMenu", &LoadingScreen1::MoveToMainMenu)
      .op("ScenLoading", &LoadingScreen1::ScenLoading);
}
HL_DECLARE(LoadingScreen) {
  return hl::declare<LoadingScreen>("LoadingScreen")
      .op("MoveToGameplay", &LoadingScreen::MoveToGameplay)
      .op("ScenAaana", &LoadingScreen::ScenAaana);
}

void DummySplash::start() { context().scenes.open("SplashScene"); }

void SceneLoad::start() { context().scenes.open(1); }

void FixSplash::start() { start_sequence(UpdateSplash()); }

hl::Task FixSplash::UpdateSplash() {
  // The wait counts game time, so the clock's scale stretches or shortens it. The active index is
  // read after the wait: from position 0, position 1 opens.
  co_await hl::game_seconds(7);
  context().scenes.open(context().scenes.active_index() + 1);
}

void Splash::start() {
  context().clock.set_scale(1.0);
  hl::Prefs& prefs = context().prefs;
  // The key steps from 0 through 1 to 2. The second test reads the store again, so a first run
  // passes both tests and is paid in the same call, and a stored 2 passes neither.
  if (prefs.get_int(haulage::key::give_reward) == 0) prefs.set_int(haulage::key::give_reward, 1);
  if (prefs.get_int(haulage::key::give_reward) == 1) {
    haulage::key::add(haulage::key::coins, 500);
    prefs.set_int(haulage::key::give_reward, 2);
  }
}

void LoadingScreen1::start() {
  context().prefs.set_float(haulage::key::master_volume, 1.0f);
  context().scenes.prepare("MainMenu");
  MoveToMainMenu();
}

// The string is the operation name declared above, so the two must be renamed together.
void LoadingScreen1::MoveToMainMenu() { invoke("ScenLoading", 6); }

void LoadingScreen1::ScenLoading() { context().scenes.open("MainMenu"); }

void LoadingScreen::start() {
  context().scenes.prepare("GamePlay");
  MoveToGameplay();
}

void LoadingScreen::MoveToGameplay() { invoke("ScenAaana", 3); }

void LoadingScreen::ScenAaana() { context().scenes.open("GamePlay"); }
