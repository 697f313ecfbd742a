// The smoke simulation: puffs rise and fade, and none is left hanging where an emitter was
// before it was hidden or put somewhere else. The simulation is the window's: a build without
// the window has none.
#if HAULAGE_HAS_WINDOW
#include <gtest/gtest.h>

#include "frontend/particles.h"
#include "platform/render/render.h"
#include "runtime_fixture.h"

namespace hl::test {
namespace {

class Particles : public RuntimeTest {
 protected:
  ParticleSystem& emitter() {
    SceneObject& o = engine.world.create("Stack");
    ParticleSystem& p = o.add<ParticleSystem>();
    p.rate = 20.0f;
    p.lifetime = 1.0f;
    p.speed = 1.5f;
    p.start_size = 0.2f;
    p.play();
    return p;
  }
  // Steps of 1/60 s up to `until` seconds, from `from`.
  void run(ParticleSimulation& sim, std::vector<ParticleSystem*> systems, double from, double until) {
    for (double t = from; t <= until + 1e-9; t += 1.0 / 60.0) sim.update(systems, t);
  }
};

TEST_F(Particles, PuffsRiseAndFadeAsTheyAge) {
  ParticleSystem& p = emitter();
  ParticleSimulation sim;
  run(sim, {&p}, 0.0, 2.0);
  ASSERT_FALSE(sim.billboards().empty());
  for (const Billboard& b : sim.billboards()) {
    EXPECT_GE(b.position.y, 0.0f);
    EXPECT_LE(b.position.y, 1.5f * 1.0f + 0.01f) << "no puff outlives its lifetime";
    EXPECT_LE(b.size, 2.0f * p.start_size + 1e-4f);
    EXPECT_LE(b.color.a, p.color.a);
  }
}

TEST_F(Particles, NoPuffIsLeftWhereTheEmitterWasPutFromOrHiddenAt) {
  const struct {
    const char* name;
    bool hide;  // hidden for a while, else put 50 m away in one frame
  } cases[] = {{"put elsewhere", false}, {"hidden and shown again", true}};
  for (const auto& c : cases) {
    ParticleSystem& p = emitter();
    ParticleSimulation sim;
    run(sim, {&p}, 0.0, 1.0);
    ASSERT_FALSE(sim.billboards().empty()) << c.name;
    if (c.hide) {
      p.scene_object().set_active(false);
      run(sim, {&p}, 1.0 + 1.0 / 60.0, 1.5);
      p.scene_object().set_active(true);
    }
    p.scene_object().set_position({50.0f, 0.0f, 0.0f});
    p.stop();
    sim.update({&p}, 1.6);
    for (const Billboard& b : sim.billboards()) EXPECT_GT(b.position.x, 40.0f) << c.name;
    p.play();
    run(sim, {&p}, 1.6 + 1.0 / 60.0, 2.0);
    EXPECT_FALSE(sim.billboards().empty()) << c.name;
    for (const Billboard& b : sim.billboards()) EXPECT_GT(b.position.x, 40.0f) << c.name;
    engine.world.destroy_now(ObjectRef(&p.scene_object()));
  }
}

// A truck driven fast keeps its trail: only a jump clears it.
TEST_F(Particles, ADrivenEmitterKeepsItsTrail) {
  ParticleSystem& p = emitter();
  ParticleSimulation sim;
  double t = 0.0;
  for (; t <= 1.0; t += 1.0 / 60.0) {
    p.scene_object().set_position({static_cast<float>(t) * 25.0f, 0.0f, 0.0f});  // 90 km/h
    sim.update({&p}, t);
  }
  float lowest = 1e9f;
  for (const Billboard& b : sim.billboards()) lowest = std::min(lowest, b.position.x);
  EXPECT_LT(lowest, 10.0f);
}

}  // namespace
}  // namespace hl::test
#endif
