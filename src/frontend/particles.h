// A small CPU simulation per particle system, turned into camera-facing billboards.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace hl {

class ParticleSystem;

// One billboard: centre, edge length, colour with alpha.
struct Billboard {
  glm::vec3 position;
  float size;
  glm::vec4 color;
};

class ParticleSimulation {
 public:
  // Advances these particle systems to `game_time` (emitting only while a system plays)
  // and gathers their billboards; systems no longer listed are forgotten. A system that is
  // hidden, or whose object was put somewhere else rather than moved there, starts clean.
  void update(const std::vector<ParticleSystem*>& systems, double game_time);
  const std::vector<Billboard>& billboards() const { return billboards_; }

 private:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
  };
  struct Emitter {
    std::vector<Particle> particles;  // a ring, sized for rate * lifetime
    std::size_t next = 0;
    std::uint32_t rng = 0;
    double last_time = -1.0;
    glm::vec3 last_origin{0.0f};
    float pending = 0.0f;
    bool seen = false;
  };

  void step(const ParticleSystem& system, Emitter& e, float dt);

  std::unordered_map<const ParticleSystem*, Emitter> emitters_;
  std::vector<Billboard> billboards_;
};

}  // namespace hl
