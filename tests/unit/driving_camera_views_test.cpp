// The game's own driving scene seen through the camera button: every view it reaches shows
// the truck from close by or looks ahead from its cab, and the presses come round to the chase
// view again.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game::test {
namespace {

class CameraViews : public GameTest {
 protected:
  ~CameraViews() override { MainMenu::levelNo = 0; }
  // Level 1 with the intro's Start pressed and the truck settled.
  void drive_level_one() {
    MainMenu::levelNo = 1;
    engine.device.internet_reachable = false;
    open("GamePlay");
    frames(2);
    hl::SceneObject* start = engine.world.find_by_name("Start");
    ASSERT_TRUE(start && start->get<hl::Button>());
    start->get<hl::Button>()->click();
    frames(60);
    ASSERT_NE(hl::VehicleController::player(), nullptr);
  }
  void press_camera() {
    engine.input.keys_held.insert("camera");
    frames(2);
    engine.input.keys_held.erase("camera");
    frames(30);
  }
};

TEST_F(CameraViews, EveryViewShowsTheTruckAndTheLastPressComesBackToTheChaseView) {
  drive_level_one();
  hl::ChaseCamera& chase = *engine.world.find<hl::ChaseCamera>();
  int views = 0;
  do {
    hl::Camera* eye = hl::Camera::main();
    ASSERT_NE(eye, nullptr);
    glm::vec3 from = eye->scene_object().position();
    glm::vec3 truck = hl::VehicleController::player()->scene_object().position() + glm::vec3(0, 1.5f, 0);
    SCOPED_TRACE("view " + std::to_string(views) + " from " + eye->scene_object().name());
    EXPECT_LT(glm::distance(from, truck), 20.0f);
    // The truck lies within the view's cone, or, from the cab, the view looks ahead along its
    // heading; either looks no higher than the horizon.
    glm::vec3 forward = eye->scene_object().forward();
    if (chase.position == 1)
      EXPECT_GT(glm::dot(forward, hl::VehicleController::player()->scene_object().forward()),
                std::cos(glm::radians(15.0f)));
    else
      EXPECT_GT(glm::dot(forward, glm::normalize(truck - from)), std::cos(glm::radians(40.0f)));
    EXPECT_LT(forward.y, 0.05f);
    press_camera();
    ++views;
  } while (chase.position != 0 && views < hl::ChaseCamera::kPositions);
  EXPECT_GE(views, 3);
  EXPECT_EQ(chase.position, 0);
  hl::SceneObject& eye = hl::Camera::main()->scene_object();
  EXPECT_TRUE(&eye == &chase.scene_object() || eye.parent().get() == &chase.scene_object()) << eye.name();
}

// Level 20's road runs across the world's axes: the intro still looks down it from its start.
TEST_F(CameraViews, TheIntroLooksAlongTheRouteOfEveryLevel) {
  engine.device.internet_reachable = false;
  for (int level : {1, 7, 20}) {
    SCOPED_TRACE("level " + std::to_string(level));
    MainMenu::levelNo = level;
    open("GamePlay");
    frames(2);
    hl::Camera* eye = hl::Camera::main();
    ASSERT_NE(eye, nullptr);
    hl::SceneObject* spawn = engine.world.find_by_name("Spawn");
    ASSERT_NE(spawn, nullptr);
    glm::vec3 from = eye->scene_object().position();
    glm::vec3 forward = eye->scene_object().forward();
    glm::vec3 road = spawn->forward();
    EXPECT_GT(
        glm::dot(glm::normalize(glm::vec3(forward.x, 0, forward.z)), glm::normalize(glm::vec3(road.x, 0, road.z))),
        0.95f);
    // The road ahead of the spawn is in the middle of the picture.
    glm::vec3 ahead = spawn->position() + road * 20.0f;
    EXPECT_GT(glm::dot(forward, glm::normalize(ahead - from)), std::cos(glm::radians(20.0f)));
  }
}

}  // namespace
}  // namespace game::test
