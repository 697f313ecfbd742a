// Finding a component by its type on an object: declared classes through the class tables, with
// the same answers a dynamic_cast gives for classes that only inherit a table, for interfaces
// and through const objects.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

// Inherits Image's table without declaring its own.
class Badge : public hl::Image {};

// A declared behaviour that also takes part in physics steps.
class Stepper : public hl::Behaviour, public hl::StepHandler {
  HL_CLASS(Stepper, hl::Behaviour)
 public:
  void before_step(float) override {}
  void after_step(float) override {}
};

HL_DECLARE(Stepper) { return hl::declare<Stepper>("ComponentTestStepper"); }

class ComponentLookup : public BuiltSceneTest {};

TEST_F(ComponentLookup, FindsTheFirstComponentOfAClassOrOfOneDerivedFromIt) {
  hl::SceneObject& label = make("Label");
  hl::Text& text = label.add<hl::Text>();
  hl::Button& button = label.add<hl::Button>();
  EXPECT_EQ(label.get<hl::Text>(), &text);
  EXPECT_EQ(label.get<hl::Button>(), &button);
  EXPECT_EQ(label.get<hl::Widget>(), &text);
  EXPECT_EQ(label.get<hl::Component>(), &text);
  EXPECT_EQ(label.get<hl::Slider>(), nullptr);
  EXPECT_EQ(label.get<hl::Behaviour>(), nullptr);

  const hl::SceneObject& seen = label;
  EXPECT_EQ(seen.get<const hl::Button>(), &button);
  EXPECT_EQ(hl::component_cast<hl::Widget>(static_cast<const hl::Component*>(&button)), &button);
  EXPECT_EQ(hl::component_cast<hl::Image>(static_cast<hl::Component*>(nullptr)), nullptr);
}

TEST_F(ComponentLookup, ClassesWithoutTablesOfTheirOwnAndInterfacesAreFoundByTheirType) {
  hl::SceneObject& plain = make("Plain");
  plain.add<hl::Image>();
  hl::SceneObject& badged = make("Badged");
  Badge& badge = badged.add<Badge>();
  // A Badge is an Image, but a plain Image is no Badge, though both answer with Image's table.
  EXPECT_EQ(badged.get<hl::Image>(), &badge);
  EXPECT_EQ(badged.get<Badge>(), &badge);
  EXPECT_EQ(plain.get<Badge>(), nullptr);

  hl::SceneObject& moving = make("Moving");
  moving.add<hl::Text>();
  Stepper& stepper = moving.add<Stepper>();
  EXPECT_EQ(moving.get<Stepper>(), &stepper);
  EXPECT_EQ(moving.get<hl::Behaviour>(), &stepper);
  EXPECT_EQ(moving.get<hl::StepHandler>(), static_cast<hl::StepHandler*>(&stepper));
  EXPECT_EQ(plain.get<hl::StepHandler>(), nullptr);
}

}  // namespace
}  // namespace game::test
