// The truck's own behaviours on the game's trucks: exhaust smoke by speed, the drag switch,
// the random paint, and which truck the single instances point at.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "driving/truck_load.h"
#include "effects/player_collision_control.h"
#include "effects/player_texture.h"
#include "effects/silencer_smoke.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "missions/cutscene.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game::test {
namespace {

class TruckParts : public GameTest {
 protected:
  ~TruckParts() override {
    MainMenu::levelNo = 0;
    MainMenu::carNumber = 0;
  }
  // Level 1 with truck `truck` handed over by the intro.
  hl::SceneObject& drive(int truck) {
    MainMenu::levelNo = 1;
    MainMenu::carNumber = truck;
    open("GamePlay");
    frames(1);
    Cutscene::instance->Khtm();
    frames(1);
    return *TruckLoad::Instance->Player;
  }
};

TEST_F(TruckParts, TheInstancesArePartsOfTheTruckTheIntroShowed) {
  for (int truck : {0, 2}) {
    hl::SceneObject& player = drive(truck);
    EXPECT_EQ(PlayerCollisionControl::Instance.object(), hl::ObjectRef(&player));
    EXPECT_EQ(SilencerSmoke::instance.object(), hl::ObjectRef(&player));
    EXPECT_EQ(PlayerCollisionControl::Instance->BrakeMesh.object()->parent(), hl::ObjectRef(&player));
    EXPECT_EQ(SilencerSmoke::instance->SpotLights->parent(), hl::ObjectRef(&player));
  }
}

// The truck moves along +z at about `kmh`, exactly where a float velocity allows (5 and the
// next float above it do); the smoke is judged before a physics step changes the speed.
void roll_at(hl::VehicleController& truck, float kmh) {
  float v = kmh / 3.6f;
  truck.body().set_velocity({0, 0, v});
  while (truck.speed() < kmh) truck.body().set_velocity({0, 0, v = std::nextafter(v, 1e9f)});
  while (truck.speed() > kmh) truck.body().set_velocity({0, 0, v = std::nextafter(v, -1e9f)});
}

TEST_F(TruckParts, SmokePlaysAboveFiveAndStopsAtFiveOrBelow) {
  drive(1);
  SilencerSmoke& exhaust = *SilencerSmoke::instance;
  ASSERT_EQ(exhaust.Smoke.size(), 2u);
  const struct {
    float kmh;
    bool playing;
  } steps[] = {{30.0f, true}, {5.0f, false}, {0.0f, false}, {std::nextafter(5.0f, 6.0f), true}, {5.0f, false}};
  for (const auto& step : steps) {
    roll_at(*exhaust.Player, step.kmh);
    if (std::fabs(step.kmh - 5.0f) < 1e-3f) {
      ASSERT_EQ(exhaust.Player->speed(), step.kmh);
    }
    exhaust.update();
    for (auto& smoke : exhaust.Smoke) EXPECT_EQ(smoke->is_playing(), step.playing) << step.kmh;
  }
}

TEST_F(TruckParts, DragFollowsTheLastPressOrRelease) {
  enum Call { Down, Up };
  const struct {
    std::vector<Call> calls;
    float drag;
  } cases[] = {{{}, 0.01f},           {{Down}, 0.05f},     {{Down, Up}, 1.0f},
               {{Down, Down}, 0.05f}, {{Up, Down}, 0.05f}, {{Up}, 1.0f}};
  for (const auto& c : cases) {
    hl::SceneObject& truck = drive(0);
    PlayerCollisionControl& parts = *PlayerCollisionControl::Instance;
    for (Call call : c.calls) (call == Down ? parts.DragforceDown() : parts.DragforceUp());
    EXPECT_FLOAT_EQ(truck.get<hl::RigidBody>()->drag, c.drag) << c.calls.size();
  }
}

// The drag switch is a driving control: it lies among the others, so that whatever hides them
// (a mission holding the truck, a film, a finish) hides it too, and it switches the drag of the
// truck on the road, whichever of the three it is.
TEST_F(TruckParts, TheDragSwitchGoesWithTheDrivingControls) {
  for (int truck : {0, 1, 2}) {
    hl::SceneObject& player = drive(truck);
    hl::SceneObject* controls = engine.world.find_by_name("DriveControls");
    ASSERT_NE(controls, nullptr);
    hl::ObjectRef low = controls->find_child("LowDrag");
    ASSERT_TRUE(low) << truck;
    hl::Button& button = *low->get<hl::Button>();
    ASSERT_TRUE(button.press());
    EXPECT_FLOAT_EQ(player.get<hl::RigidBody>()->drag, 0.05f) << truck;
    ASSERT_TRUE(button.release());
    EXPECT_FLOAT_EQ(player.get<hl::RigidBody>()->drag, 1.0f) << truck;
    controls->set_active(false);
    EXPECT_FALSE(low->active_in_hierarchy()) << truck;
    controls->set_active(true);
  }
}

TEST_F(TruckParts, EveryPaintIsPickedOverManyTrucksForTheFirstTwoSlotsOnly) {
  open("GamePlay");
  hl::PrefabAsset truck{"prefabs/trucks/Truck0.json", engine.scenes->builder().document("prefabs/trucks/Truck0.json")};
  std::vector<hl::ObjectRef> copies;
  for (int i = 0; i < 60; ++i) {
    copies.push_back(engine.scenes->instantiate(truck, {12.0f * i, 0, -200}, glm::quat(1, 0, 0, 0)));
    copies.back()->set_active(true);
  }
  frames(1);
  std::set<int> picked;
  for (hl::ObjectRef copy : copies) {
    hl::SceneObject& body = *copy->find_child("Body");
    const PlayerTexture& paint = *body.get<PlayerTexture>();
    const auto& slots = body.get<hl::MeshRenderer>()->materials;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], slots[1]);
    EXPECT_TRUE(slots[0] == paint.mat1 || slots[0] == paint.mat2 || slots[0] == paint.mat3);
    EXPECT_NE(slots[2], paint.mat1);
    EXPECT_EQ(slots, paint.Mat);
    picked.insert(slots[0] == paint.mat1 ? 1 : slots[0] == paint.mat2 ? 2 : 3);
  }
  EXPECT_EQ(picked.size(), 3u);
}

}  // namespace
}  // namespace game::test
