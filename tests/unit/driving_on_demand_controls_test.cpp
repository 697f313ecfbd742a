// The on-screen driving controls on demand: keys or a pad put their pictures and texts out and
// leave the buttons where they are; a pointer's press brings back exactly what was put out.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "driving/on_demand_controls.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

class OnDemand : public BuiltSceneTest {
 protected:
  ~OnDemand() override { hl::input().keys_last = false; }
};

TEST_F(OnDemand, KeysPutTheControlsOutAndAPressBringsThemBack) {
  hl::SceneObject& pedals = make("Pedals");
  hl::SceneObject& gas = make("Gas", true, hl::ObjectRef(&pedals));
  hl::Image& face = gas.add<hl::Image>();
  hl::Button& button = gas.add<hl::Button>();
  hl::Text& label = make("Label", true, hl::ObjectRef(&gas)).add<hl::Text>();
  label.text = "Gas";
  // A picture something else had put out stays out when the controls come back.
  hl::Text& spare = make("Spare", true, hl::ObjectRef(&gas)).add<hl::Text>();
  spare.set_enabled(false);
  auto& on_demand = make_with<OnDemandControls>("Driving display");
  on_demand.Controls = {hl::ObjectRef(&pedals)};
  frames(1);
  EXPECT_TRUE(face.enabled());

  hl::input().keys_last = true;
  frames(1);
  EXPECT_FALSE(face.enabled());
  EXPECT_FALSE(label.enabled());
  EXPECT_TRUE(gas.active_in_hierarchy()) << "the controls' objects stay as missions and control types left them";
  EXPECT_TRUE(button.press()) << "a press on the put-out pedal still drives";
  button.release();

  hl::input().keys_last = false;
  frames(1);
  EXPECT_TRUE(face.enabled());
  EXPECT_TRUE(label.enabled());
  EXPECT_FALSE(spare.enabled());
}

}  // namespace
}  // namespace game::test
