// The sound back end's mixing while the truck drives: level 1 under full throttle in a turn, the
// engine's three layers, the beeper and the rest mixed by SDL_mixer on its audio thread. The
// game runs in step with the audio thread over SDL's disk driver writing to /dev/null, so every
// buffer is mixed exactly once a frame however fast the machine is. Reported: mix_core, the CPU
// time of the audio thread per second of sound (the share of one core it takes to keep up).
#ifdef HAULAGE_HAS_WINDOW
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "driving_start.h"
#include "frontend/sound_backend.h"
#include "platform/audio/audio.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

constexpr int kSoundFramesPerRun = 240;

void BM_SoundMixingWhileDriving(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  ::setenv("HAULAGE_SOUND_STEP", "1", 1);
  hl::Engine engine(hl::EngineOptions{HAULAGE_BENCH_DATA, "", true, 1});
  auto [truck, spawn, heading] = start_driving(engine, 1);
  hl::SoundBackend sound(HAULAGE_BENCH_DATA);
  if (!sound.open() || sound.step_seconds() <= 0) {
    state.SkipWithError("no audio device in step with the game");
    return;
  }
  int frame = 0;
  const double mixing_before = sound.mixing_seconds(), mixed_before = sound.mixed_seconds();
  for (auto _ : state) {
    if (++frame % kSoundFramesPerRun == 0) {
      // Backing up half the time keeps the beeper in the mix too.
      engine.input.throttle = -engine.input.throttle;
      if (engine.input.throttle > 0) {
        truck.set_pose(spawn, heading);
        hl::VehicleController::player()->set_speed(0.0f);
      }
    }
    engine.run_frame(sound.step_seconds());
    sound.update(hl::audio());
  }
  const double mixed = sound.mixed_seconds() - mixed_before;
  state.counters["mix_core_percent"] = mixed > 0 ? 100.0 * (sound.mixing_seconds() - mixing_before) / mixed : 0.0;
  state.counters["voices"] = static_cast<double>(hl::audio().playing().size());
}
BENCHMARK(BM_SoundMixingWhileDriving)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
