// Start-up: the entry components, the splash with the one-time starting grant, and the
// loading screens that open the menu and the driving scene after a fixed wait.
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

// Opens "SplashScene".
class DummySplash : public hl::Behaviour {
  HL_CLASS(DummySplash, hl::Behaviour)
 public:
  void start() override;
};

// Opens the scene at build position 1.
class SceneLoad : public hl::Behaviour {
  HL_CLASS(SceneLoad, hl::Behaviour)
 public:
  void start() override;
};

// Holds the splash for 7 seconds of game time, then opens the next scene of the build.
class FixSplash : public hl::Behaviour {
  HL_CLASS(FixSplash, hl::Behaviour)
 public:
  void start() override;
  hl::Task UpdateSplash();
};

// Sets the game-time scale to 1 and pays the starting grant of 500 coins, once per
// installation.
class Splash : public hl::Behaviour {
  HL_CLASS(Splash, hl::Behaviour)
 public:
  void start() override;
};

// The menu loading screen: master volume back to 1.0, "MainMenu" after 6 seconds.
class LoadingScreen1 : public hl::Behaviour {
  HL_CLASS(LoadingScreen1, hl::Behaviour)
 public:
  void start() override;
  void MoveToMainMenu();
  void ScenLoading();
};

// The driving loading screen: "GamePlay" after 3 seconds.
class LoadingScreen : public hl::Behaviour {
  HL_CLASS(LoadingScreen, hl::Behaviour)
 public:
  void start() override;
  void MoveToGameplay();
  void ScenAaana();
};
