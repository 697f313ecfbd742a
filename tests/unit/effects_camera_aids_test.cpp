// The orbit camera in mouse and touch modes, and buildings that turn see-through in a volume.
#include <gtest/gtest.h>

#include <cmath>

#include "built_scene_fixture.h"
#include "effects/camera_rotate.h"
#include "effects/camera_transparent_trigger.h"
#include "platform/render/render.h"

namespace game::test {
namespace {

// Runs the orbit camera and the see-through volume against values worked out in the tests
// themselves. An Orbit test writes mouse, touch and last-device state into engine.input, runs a
// frame, then reads the turning rate in orbit->x, the angle from yaw() and the field of view. The
// rate carries over from frame to frame, so a test saves the old value before each frame it
// checks. SeeThrough tests call the trigger handlers directly with tagged colliders and look at
// the material colours and at the list the volume keeps.
class Orbit : public BuiltSceneTest {
 protected:
  Orbit() {
    pivot = &make("Vehicle root");
    hl::SceneObject& rig = make("Camera");
    rig.set_position({0, 2, -10});
    cam = &rig.add<hl::Camera>();
    orbit = &rig.add<CameraRotate>();
    orbit->vehicleRoot = hl::ObjectRef(pivot);
    frames(1);
  }
  // The weight is held to 0..1, so a long frame would end on b and not beyond it.
  float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
  float dt() const { return static_cast<float>(kFrame); }
  // The angle is taken around the world origin, in degrees from -180 to 180. The rig at z = -10
  // starts right on the wrap, at 180.
  float yaw() const {
    glm::vec3 p = orbit->scene_object().position();
    return std::atan2(p.x, p.z) * 180.0f / 3.14159265f;
  }
  hl::SceneObject* pivot = nullptr;
  hl::Camera* cam = nullptr;
  CameraRotate* orbit = nullptr;
};

// Mouse mode: the rate eases towards the drag (at most 2 axis units count) while the button is
// held, towards the idle drift otherwise; the field of view is 40 or 60 in every frame.
TEST_F(Orbit, MouseDragsOrbitAndSetTheFieldOfView) {
  orbit->checkbutton = true;
  const struct {
    bool held;
    float mouse_x;
    float target;
    float fov;
  } steps[] = {{true, 1.0f, 5.0f, 40.0f},   {true, 7.0f, 10.0f, 40.0f}, {true, -9.0f, -10.0f, 40.0f},
               {false, 3.0f, 0.05f, 60.0f}, {true, 2.0f, 10.0f, 40.0f}, {false, 0.0f, 0.05f, 60.0f}};
  // Held rows aim for five times the axis, limited to 2 either way: 1 gives 5, 7 gives 10 and -9
  // gives -10. Released rows drift to 0.05 even with the mouse at 3. Each step starts from the
  // rate the last one left, and a frame of 1/60 s closes 5/60 of the gap.
  for (const auto& s : steps) {
    engine.input.mouse_buttons[0] = s.held;
    engine.input.mouse_x = s.mouse_x;
    engine.input.touches = {{0, hl::TouchPhase::Moved, {}, {50, 0}}};  // never read in mouse mode
    float before = orbit->x;
    float yaw_before = yaw();
    frames(1);
    EXPECT_FLOAT_EQ(orbit->x, lerp(before, s.target, dt() * 5.0f)) << s.mouse_x;
    EXPECT_EQ(cam->field_of_view, s.fov);
    // remainder folds the wrap away: going from 179.9 to -179.9 is a raw change of -359.8, which
    // counts as 0.2.
    EXPECT_NEAR(std::remainder(yaw() - yaw_before - orbit->x, 360.0f), 0.0f, 1e-3f) << "degrees per frame";
  }
}

TEST_F(Orbit, TouchModeFollowsOneMovingFingerAndCoastsWhileItRests) {
  orbit->checkbutton = false;
  cam->field_of_view = 30.0f;
  engine.input.mouse_buttons[0] = true;  // never read in touch mode
  engine.input.mouse_x = 2.0f;
  const hl::Touch moving{0, hl::TouchPhase::Moved, {}, {6, 0}};
  const hl::Touch resting{0, hl::TouchPhase::Stationary, {}, {0, 0}};
  const hl::Touch other{1, hl::TouchPhase::Moved, {}, {-6, 0}};

  engine.input.touches = {moving};
  float x = orbit->x;
  frames(1);
  // The assignment inside the check moves x on to the expected new rate, which the resting frames
  // below are then compared with.
  EXPECT_FLOAT_EQ(orbit->x, x = lerp(x, 10.0f, dt() * 3.0f)) << "a drag of 6 px counts as 2";
  // The starting 30 is first raised to 40, then moves 1/60 of the way to 60, to about 40.33.
  EXPECT_FLOAT_EQ(cam->field_of_view, lerp(40.0f, 60.0f, dt())) << "limited to 40..60, then eased";

  engine.input.touches = {resting};
  float fov = cam->field_of_view;
  frames(5);
  EXPECT_EQ(orbit->x, x) << "a resting finger keeps the rate";
  EXPECT_EQ(cam->field_of_view, fov);

  // No finger and two fingers must act alike: the rate drifts to 0.1, not to the 0.05 of mouse
  // mode, and the view widens towards 60.
  for (const auto& touches : {std::vector<hl::Touch>{}, std::vector<hl::Touch>{moving, other}}) {
    engine.input.touches = touches;
    x = orbit->x;
    fov = cam->field_of_view;
    frames(1);
    EXPECT_FLOAT_EQ(orbit->x, lerp(x, 0.1f, dt() * 3.0f)) << touches.size() << " touches drift";
    EXPECT_FLOAT_EQ(cam->field_of_view, lerp(fov, 60.0f, dt()));
  }
}

// The scene's mode holds until the player picks up a device; then the mode follows the device
// used last, both ways, and a finger drives the orbit at once.
TEST_F(Orbit, TheModeFollowsTheDeviceUsedLast) {
  const struct {
    bool scene_mode;
    hl::Pointer last;
    bool mode;
  } cases[] = {{true, hl::Pointer::None, true},   {false, hl::Pointer::None, false},  {true, hl::Pointer::Touch, false},
               {false, hl::Pointer::Mouse, true}, {false, hl::Pointer::Touch, false}, {true, hl::Pointer::Mouse, true}};
  for (const auto& c : cases) {
    orbit->checkbutton = c.scene_mode;
    engine.input.last_pointer = c.last;
    frames(1);
    EXPECT_EQ(orbit->checkbutton, c.mode) << static_cast<int>(c.last);
  }

  orbit->checkbutton = true;
  engine.input.last_pointer = hl::Pointer::Touch;
  engine.input.touches = {{0, hl::TouchPhase::Moved, {}, {2, 0}}};
  float x = orbit->x;
  frames(1);
  // Easing at 3 per second, where mouse mode uses 5, shows that the mode switches before the orbit
  // step of the same frame.
  EXPECT_FLOAT_EQ(orbit->x, lerp(x, 10.0f, dt() * 3.0f)) << "the first touch frame already orbits by touch";
}

class SeeThrough : public BuiltSceneTest {
 protected:
  // The material pointers stay shared with the caller, so a test sees a fade through its own
  // handle, and two buildings can hold the same material.
  hl::Collider& building(const std::string& tag, std::vector<hl::MaterialRef> materials) {
    hl::Collider& c = body(tag);
    c.scene_object().add<hl::MeshRenderer>().materials = std::move(materials);
    return c;
  }
};

TEST_F(SeeThrough, BuildingsFadeInsideTheVolumeAndReturnOpaqueWhite) {
  auto tinted = std::make_shared<hl::Material>();
  tinted->color = {0.8f, 0.2f, 0.2f, 1.0f};
  auto shared = std::make_shared<hl::Material>();
  auto left_see_through = std::make_shared<hl::Material>();
  left_see_through->color = {1, 1, 1, 0.3f};
  auto& volume = make_with<CameraTransparentTrigger>("Camera volume");
  // The list is filled before the first frame, because that frame is expected to reset these
  // materials.
  volume.startMat = {left_see_through};
  frames(1);
  EXPECT_EQ(left_see_through->color, glm::vec4(1.0f)) << "start-of-scene materials are opaque white";

  hl::Collider& house = building("Building", {tinted, shared});
  hl::Collider& neighbour = building("Building", {shared});
  // The truck has a material of its own, so a fade of the building's shared one cannot reach it.
  hl::Collider& truck = building("Player", {std::make_shared<hl::Material>()});

  volume.on_trigger_enter(house);
  EXPECT_EQ(tinted->color, glm::vec4(1, 1, 1, 0.3f));
  EXPECT_EQ(shared->color.a, 0.3f) << "every user of a shared material fades with the building";
  EXPECT_EQ(volume.myMaterials, house.scene_object().get<hl::MeshRenderer>()->materials);

  volume.on_trigger_enter(truck);
  volume.on_trigger_exit(truck);
  EXPECT_EQ(truck.scene_object().get<hl::MeshRenderer>()->materials[0]->color, glm::vec4(1.0f));
  EXPECT_EQ(volume.myMaterials.size(), 2u) << "other tags are ignored";

  volume.on_trigger_exit(house);
  EXPECT_EQ(tinted->color, glm::vec4(1.0f)) << "opaque white, not the old tint";
  // The neighbour never entered, yet its exit replaces the remembered list: two materials from the
  // house become one.
  volume.on_trigger_exit(neighbour);
  EXPECT_EQ(volume.myMaterials.size(), 1u);
}

}  // namespace
}  // namespace game::test
