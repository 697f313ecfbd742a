// The soft patches under things standing on the ground: what casts one, and where it lies.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "frontend/contact_shadows.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "runtime_fixture.h"

namespace hl::test {
namespace {

// Checks two steps of contact shadows on objects built in the fixture's world. The first two tests
// ask caster_of which object stands for a given part, comparing addresses, with a null pointer
// meaning that nothing casts. The last passes an object's ground_frame and a local box to
// footprint and measures the patch that results.
class ContactShadowCasters : public RuntimeTest {};

TEST_F(ContactShadowCasters, APartCastsAsTheThingItBelongsTo) {
  World& w = engine.world;
  SceneObject& truck = w.create("Truck0");
  truck.add<RigidBody>();
  // The tyre hangs two levels below the truck, so the search has to climb past FrontLeft to the
  // object with the rigid body.
  SceneObject& tyre = w.create("Tyre", ObjectRef(w.create("FrontLeft", ObjectRef(truck.id())).id()));
  SceneObject& tree = w.create("Tree12");
  SceneObject& crown = w.create("Crown", ObjectRef(tree.id()));
  SceneObject& house = w.create("House3");
  house.set_tag("Building");
  // Tree12, CraneBase and Road are given no body, tag or mesh here, so only their names can set
  // them apart.
  SceneObject& crane = w.create("CraneBase");
  SceneObject& road = w.create("Road");

  EXPECT_EQ(ContactShadows::caster_of(tyre, false), &truck);
  EXPECT_EQ(ContactShadows::caster_of(truck, true), &truck);
  EXPECT_EQ(ContactShadows::caster_of(crown, false), &tree);
  EXPECT_EQ(ContactShadows::caster_of(house, true), &house);
  EXPECT_EQ(ContactShadows::caster_of(crane, true), &crane);
  EXPECT_EQ(ContactShadows::caster_of(road, false), nullptr);
}

TEST_F(ContactShadowCasters, TheModelsOnAShownModelCastWithIt) {
  World& w = engine.world;
  // This root gets neither a mesh nor a rigid body, so the answer for the tyre stops at Dancer,
  // the highest object above it with a mesh.
  SceneObject& show = w.create("Truck3");
  SceneObject& body = w.create("Dancer", ObjectRef(show.id()));
  body.add<MeshRenderer>().mesh = "truck.gltf";
  SceneObject& tyre = w.create("Tyre0L", ObjectRef(body.id()));
  tyre.add<MeshRenderer>().mesh = "tyre.gltf";
  SceneObject& beacon = w.create("Beacon", ObjectRef(show.id()));
  beacon.add<MeshRenderer>().mesh = "cone.gltf";

  EXPECT_EQ(ContactShadows::caster_of(tyre, true), &body);
  EXPECT_EQ(ContactShadows::caster_of(body, true), &body);
  EXPECT_EQ(ContactShadows::caster_of(beacon, true), &beacon) << "beside the truck, not on it";
}

TEST_F(ContactShadowCasters, ThePatchLiesLevelUnderTheBoxAndReachesBeyondIt) {
  SceneObject& truck = engine.world.create("Truck0");
  truck.set_position({10.0f, 2.0f, -5.0f});
  // Heading along +X and pitched nose up: the patch turns with the heading only.
  truck.set_euler_angles({-20.0f, 90.0f, 0.0f});
  const ContactShadows::Footprint f =
      ContactShadows::footprint(ContactShadows::ground_frame(truck), {-1.25f, -0.5f, -4.0f}, {1.25f, 3.0f, 4.0f});
  // The box's bottom is at 2.0 - 0.5 = 1.5, and the patch lies 0.03 above it. Any pitch left in
  // the frame would give the corners different heights.
  for (const glm::vec3& c : f.corners) EXPECT_NEAR(c.y, 1.53f, 1e-4f);
  // 2.5 m wide, 8 m long, each side 0.3 m + a tenth of the width beyond the box.
  float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
  for (const glm::vec3& c : f.corners) {
    min_x = std::min(min_x, c.x), max_x = std::max(max_x, c.x);
    min_z = std::min(min_z, c.z), max_z = std::max(max_z, c.z);
  }
  // The 90 degree heading turns the box's 8 m length onto world X and its 2.5 m width onto Z; the
  // margin is 0.3 + 0.25 = 0.55 a side.
  EXPECT_NEAR(max_x - min_x, 8.0f + 2 * 0.55f, 1e-3f);
  EXPECT_NEAR(max_z - min_z, 2.5f + 2 * 0.55f, 1e-3f);
  EXPECT_NEAR(f.center.x, 10.0f, 1e-3f);
  EXPECT_NEAR(f.center.z, -5.0f, 1e-3f);
  // Half the diagonal of the widened 9.1 by 3.6 patch, about 4.89, so the circle passes through
  // its corners.
  EXPECT_NEAR(f.radius, 0.5f * std::hypot(9.1f, 3.6f), 1e-3f);
}

}  // namespace
}  // namespace hl::test
#endif
