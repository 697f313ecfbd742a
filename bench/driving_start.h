// A level of the driving scene opened headless with the player's truck handed over, its
// countdown out of the way and the truck under full throttle in a turn: where the driving
// benchmarks start.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/timer_test.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"

struct DrivingStart {
  hl::SceneObject& truck;
  glm::vec3 spawn;  // the level's props stop a truck that drives long: it starts again here
  glm::quat heading;
};

inline DrivingStart start_driving(hl::Engine& engine, int level) {
  MainMenu::levelNo = level;
  engine.scenes->open_now("GamePlay");
  engine.run_frame(1.0 / 60);
  TruckLoad::Instance->TruckSelectionMethod();
  hl::SceneObject& truck = *TruckLoad::Instance->Player;
  // A benchmark outlasts any level's countdown, and a failed level would stop the truck.
  TimerTest::Instance->timer = 1e9;
  engine.input.throttle = 1.0f;
  engine.input.steer = 0.2f;
  return {truck, truck.position(), truck.rotation()};
}
