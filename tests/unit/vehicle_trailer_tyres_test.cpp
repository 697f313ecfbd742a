// The game's trailers on their own tyres: every type's model leaves its wheels out, and each of
// its tyres, carried by a physics wheel or rolling by itself, turns as far as the towed trailer
// rolls, and not at all while it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#if HAULAGE_HAS_WINDOW
#include "frontend/gltf_loader.h"
#endif
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "missions/cutscene.h"
#include "platform/render/render.h"
#include "platform/scene/object.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game::test {
namespace {

// The nine trailers of a coupling point (level 11 has one), with how many tyres each type's
// model stands on.
const struct {
  const char* name;
  int tyres;
} kTrailers[] = {{"T0White", 6},     {"T1Green", 6},   {"T2Red", 6},     {"T3Bed", 6},    {"T4CarTrailer", 6},
                 {"T5OilTanker", 6}, {"T6CLoader", 4}, {"T7Hloader", 6}, {"T8D_Truck", 6}};

// One drawn tyre and how far it has turned about its trailer's X axis, counted frame by frame
// so that whole turns add up.
struct Tyre {
  hl::SceneObject* object;
  float radius;
  float last = 0.0f;
  float turned = 0.0f;
};

class TrailerTyres : public GameTest {
 protected:
  ~TrailerTyres() override {
    MainMenu::levelNo = 0;
    engine.driving.report(hl::DriveSource::Console, {});
  }

  // Level 11 past its intro, with trailer `name` shown behind the truck and settled there.
  hl::SceneObject& tow(const std::string& name) {
    MainMenu::levelNo = 11;
    open("GamePlay");
    frames(1);
    Cutscene::instance->Khtm();
    frames(1);
    hl::SceneObject* trailer = engine.world.find_by_name(name);
    if (!trailer) throw std::runtime_error("level 11 has no trailer " + name);
    trailer->set_active(true);
    frames(60);
    return *trailer;
  }

  static float angle_of(const hl::SceneObject& trailer, const hl::SceneObject& tyre) {
    const glm::vec3 up = glm::inverse(trailer.rotation()) * (tyre.rotation() * glm::vec3(0, 1, 0));
    return std::atan2(up.z, up.y);
  }

  static void collect(hl::SceneObject& o, const hl::SceneObject& trailer, std::vector<Tyre>& out) {
    if (const auto* r = o.get<hl::MeshRenderer>(); r && r->mesh == "tyre.gltf")
      out.push_back({&o, 0.5f * r->size.y, angle_of(trailer, o)});
    for (int i = 0; i < o.child_count(); ++i) collect(o.child(i), trailer, out);
  }

  // Runs `n` frames with `throttle` held; returns how far the trailer went along its forward.
  float roll(hl::SceneObject& trailer, std::vector<Tyre>& tyres, float throttle, int n) {
    engine.driving.report(hl::DriveSource::Console, {throttle, 0.0f, false, false});
    float distance = 0.0f;
    for (int i = 0; i < n; ++i) {
      const glm::vec3 from = trailer.position();
      frames(1);
      distance += glm::dot(trailer.position() - from, trailer.forward());
      for (Tyre& t : tyres) {
        const float now = angle_of(trailer, *t.object);
        t.turned += std::remainder(now - t.last, 2.0f * static_cast<float>(M_PI));
        t.last = now;
      }
    }
    engine.driving.report(hl::DriveSource::Console, {});
    return distance;
  }
};

TEST_F(TrailerTyres, EachTyreTurnsByTheDistanceTowedOverItsRadiusAndStillWhileTheTrailerStands) {
  for (const auto& c : kTrailers) {
    SCOPED_TRACE(c.name);
    hl::SceneObject& trailer = tow(c.name);
    ASSERT_TRUE(trailer.get<hl::Trailer>()->coupled());
    std::vector<Tyre> tyres;
    collect(trailer, trailer, tyres);
    ASSERT_EQ(static_cast<int>(tyres.size()), c.tyres);

    const float standing = roll(trailer, tyres, 0.0f, 60);
    ASSERT_LT(std::abs(standing), 0.01f);
    // Settling on its springs, it creeps by millimetres: the tyres by as much, no more.
    for (const Tyre& t : tyres) EXPECT_NEAR(t.turned, standing / t.radius, 0.005f) << t.object->name();

    for (Tyre& t : tyres) t.turned = 0.0f;
    const float towed = roll(trailer, tyres, 1.0f, 90);
    ASSERT_GT(towed, 1.0f);
    for (const Tyre& t : tyres) EXPECT_NEAR(t.turned, towed / t.radius, 0.03f * towed / t.radius) << t.object->name();
  }
}

#if HAULAGE_HAS_WINDOW
// The models are read by the window's loader, which a build without the window lacks.
TEST(TrailerModels, StandOnTyresOfTheirOwnWithNoWheelsInTheModel) {
  // A model's wheel reaches the ground; the lowest thing left (a landing leg's foot) does not.
  for (const char* model : {"trailer_box", "trailer_flatbed", "trailer_tanker", "trailer_car_carrier",
                            "trailer_low_loader", "trailer_tipper"}) {
    SCOPED_TRACE(model);
    hl::MeshData mesh;
    ASSERT_EQ(hl::load_gltf(kGameData / "models" / (std::string(model) + ".gltf"), kGameData, mesh), "");
    ASSERT_FALSE(mesh.vertices.empty());
    float lowest = 1e9f;
    for (const hl::MeshVertex& v : mesh.vertices) lowest = std::min(lowest, v.position.y);
    EXPECT_GT(lowest, 0.01f);
  }
}
#endif

}  // namespace
}  // namespace game::test
