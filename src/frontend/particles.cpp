#include "frontend/particles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/render.h"
#include "platform/scene/object.h"

namespace hl {

namespace {

constexpr std::size_t kMaxParticles = 1024;
constexpr float kMaxStep = 0.1f;
// Faster than this (metres a second, or a metre in a frame that took no game time) the
// emitter was put somewhere else, as a released truck is, not driven there.
constexpr float kJumpSpeed = 80.0f;
constexpr float kJumpDistance = 1.0f;

std::uint32_t seed_for(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // xorshift never leaves zero, so a zero seed is replaced. Systems on objects of the same name
  // draw the same numbers.
  return h ? h : 1u;
}

// xorshift32: the same smoke every run, whatever else draws random numbers.
float next_unit(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  // 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

void ParticleSimulation::step(const ParticleSystem& system, Emitter& e, float dt) {
  // update uses the same floor; the two must agree on which particles are dead.
  const float lifetime = std::max(system.lifetime, 0.01f);
  for (Particle& p : e.particles) {
    if (p.age >= lifetime) continue;
    p.age += dt;
    p.position += p.velocity * dt;
  }
  // Stopping ends births only: the particles already out were moved above. The leftover fraction
  // is dropped.
  if (!system.is_playing()) {
    e.pending = 0.0f;
    return;
  }
  // Fractions carry over: a rate of 10 at steps of 0.05 s adds 0.5, a particle every second step.
  e.pending += std::max(system.rate, 0.0f) * dt;
  const glm::vec3 origin = system.scene_object().position();
  const float speed = system.speed;
  while (e.pending >= 1.0f) {
    e.pending -= 1.0f;
    // Spread over the step so that a slow frame gives a column, not a clump.
    const float born_ago = next_unit(e.rng) * dt;
    // At speed 2 the drift reaches 0.4 either way on X and Z. The floor of 0.5 keeps slow smoke
    // spreading.
    glm::vec3 drift{next_unit(e.rng) - 0.5f, 0.0f, next_unit(e.rng) - 0.5f};
    glm::vec3 velocity = glm::vec3(0.0f, speed, 0.0f) + drift * (0.4f * std::max(speed, 0.5f));
    Particle& p = e.particles[e.next];
    // update gives the ring at least one slot, so the remainder is defined.
    e.next = (e.next + 1) % e.particles.size();
    p = {origin + velocity * born_ago, velocity, born_ago};
  }
}

void ParticleSimulation::update(const std::vector<ParticleSystem*>& systems, double game_time) {
  billboards_.clear();
  for (auto& [system, e] : emitters_) e.seen = false;
  for (ParticleSystem* system : systems) {
    auto [it, fresh] = emitters_.try_emplace(system);
    Emitter& e = it->second;
    e.seen = true;
    if (fresh) {
      auto wanted =
          static_cast<std::size_t>(std::ceil(std::max(system->rate, 0.0f) * std::max(system->lifetime, 0.01f))) + 1;
      e.particles.assign(std::min(wanted, kMaxParticles), Particle{glm::vec3(0.0f), glm::vec3(0.0f), 1e9f});
      e.rng = seed_for(system->scene_object().name());
      e.last_time = game_time;
    }
    const float elapsed = std::max(static_cast<float>(game_time - e.last_time), 0.0f);
    const float dt = std::min(elapsed, kMaxStep);
    e.last_time = game_time;
    const bool visible = system->scene_object().active_in_hierarchy();
    const glm::vec3 origin = system->scene_object().position();
    const float moved = glm::length(origin - e.last_origin);
    e.last_origin = origin;
    // Puffs left in the air where the emitter was before a jump, or from before it was hidden,
    // would hang there as a line of stale smoke.
    if (!visible || (!fresh && moved > std::max(kJumpDistance, kJumpSpeed * elapsed)))
      for (Particle& p : e.particles) p.age = 1e9f;
    if (dt > 0.0f && visible) step(*system, e, dt);
    if (!visible) continue;
    const float lifetime = std::max(system->lifetime, 0.01f);
    for (const Particle& p : e.particles) {
      if (p.age >= lifetime) continue;
      const float t = p.age / lifetime;
      glm::vec4 color = system->color;
      color.a *= 1.0f - t;
      billboards_.push_back({p.position, system->start_size * (1.0f + t), color});
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();) it = it->second.seen ? std::next(it) : emitters_.erase(it);
}

}  // namespace hl
