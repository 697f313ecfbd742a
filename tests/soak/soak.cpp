// Seeded random play through the real frame loop: taps on whatever buttons are live, random
// pedals and steering, a random level and scene every minute. Prints the resident size each
// minute.
//
//   haulage_soak [--minutes N] [--seed N] [--data DIR] [--save FILE]
//
// Exit 0 when the run ends; a crash, an uncaught error or a sanitizer report fails it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/class_info.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/trace/probes.h"
#include "platform/ui/widgets.h"

namespace {

constexpr int kFps = 60;
constexpr double kDt = 1.0 / kFps;
constexpr int kLevels = 20;

// VmRSS or VmHWM from /proc/self/status, in KiB.
long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

struct Options {
  double minutes = 10;
  std::uint32_t seed = 1;
  std::filesystem::path data = HAULAGE_DATA_DIR;
  std::filesystem::path save;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--minutes")
      o.minutes = std::atof(v);
    else if (a == "--seed")
      o.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
    else if (a == "--data")
      o.data = v;
    else if (a == "--save")
      o.save = v;
    else
      return false;
  }
  return o.minutes > 0;
}

class Soak {
 public:
  Soak(hl::Engine& e, std::uint32_t seed) : e_(e), rng_(seed) {}

  // A scene that fails to load is reported and play goes on elsewhere: the soak is about
  // crashes and memory, and the content being written may be half-done.
  void open(const std::string& name) {
    try {
      e_.scenes->open_now(name);
      ++loads_;
    } catch (const hl::ContentError& err) {
      refused(err);
    }
  }

  void refused(const hl::ContentError& err) {
    std::printf("soak: a scene was refused: %s\n", err.what());
    ++refused_;
  }

  // Picks the level the driving scene sets up next, as the menu would, where the game has
  // that choice; a build without it plays whatever the scene holds.
  void pick_random_level() {
    const hl::ClassInfo* menu = hl::ClassRegistry::get().find("MainMenu");
    const hl::FieldInfo* level = menu ? menu->find_field("levelNo") : nullptr;
    if (!level || !level->is_static || !level->set_text) return;
    const int pick = std::uniform_int_distribution<int>(1, kLevels)(rng_);
    if (level->set_text(nullptr, -1, std::to_string(pick))) ++level_picks_;
  }

  void open_random_scene() {
    pick_random_level();
    const int count = e_.scenes->scene_count();
    open(e_.scenes->scene_name(std::uniform_int_distribution<int>(0, count - 1)(rng_)));
  }

  void act() {
    const int roll = std::uniform_int_distribution<int>(0, 9)(rng_);
    if (roll < 6)
      tap_random_button();
    else if (roll < 9)
      drive_randomly();
  }

  void tap_random_button() {
    std::vector<hl::ObjectRef> live;
    for (hl::SceneObject* o : e_.world.objects())
      if (hl::Button* b = o->get<hl::Button>(); b && b->accepts_input()) live.emplace_back(o);
    if (live.empty()) return;
    hl::ObjectRef pick = live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng_)];
    hl::Button* b = pick->get<hl::Button>();
    b->press();
    b->release();
    // The release may already have torn the button's scene down.
    if (pick) b->click();
    ++taps_;
  }

  void drive_randomly() {
    auto& drive = hl::Probes::get().drive;
    if (!drive) return;
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    const float throttle = axis(rng_);
    const float steer = axis(rng_);
    if (drive(throttle, steer).empty()) ++drives_;
  }

  long loads_ = 0, refused_ = 0, taps_ = 0, drives_ = 0, level_picks_ = 0;

 private:
  hl::Engine& e_;
  std::mt19937 rng_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: haulage_soak [--minutes N] [--seed N] [--data DIR] [--save FILE]\n");
    return 2;
  }
  try {
    hl::Engine engine(hl::EngineOptions{o.data, o.save, true, o.seed});
    Soak soak(engine, o.seed);
    soak.open(engine.scenes->scene_name(0));
    // Minutes are frames at 60 a second: a pause that nothing lifts must not hold the run.
    const long frames = static_cast<long>(o.minutes * 60 * kFps);
    long frame = 0, minute = 0, first_rss = -1, peak_after_first = 0, last_rss = 0, quits = 0, still_frames = 0;
    while (frame < frames) {
      ++frame;
      if (engine.clock.scale() == 0) ++still_frames;
      try {
        engine.run_frame(kDt);
      } catch (const hl::ContentError& err) {
        // A scene the game opened in a frame was refused whole: play on from the start.
        soak.refused(err);
        soak.open(engine.scenes->scene_name(0));
      }
      if (engine.device.quit_requested) {
        // The player quit: start the game again, as relaunching would.
        engine.device.quit_requested = false;
        ++quits;
        soak.open(engine.scenes->scene_name(0));
      }
      if (frame % (kFps / 2) == 0) soak.act();
      if (frame % (60 * kFps) == 0) {
        ++minute;
        soak.open_random_scene();
        last_rss = status_kib("VmRSS");
        if (first_rss < 0) first_rss = last_rss;
        peak_after_first = std::max(peak_after_first, last_rss);
        std::printf("soak: minute %ld rss %ld KiB\n", minute, last_rss);
        std::fflush(stdout);
      }
    }
    last_rss = status_kib("VmRSS");
    std::map<std::string, int> opened;
    for (const hl::TraceEvent& event : engine.trace.events())
      if (event.kind == "scene.open" && !event.args.empty()) ++opened[event.args[0]];
    std::printf("soak: scenes opened:");
    for (const auto& [name, count] : opened) std::printf(" %s %d", name.c_str(), count);
    std::printf("; %zu trace events kept\n", engine.trace.events().size());
    std::printf("soak: %.1f minutes, %ld frames, %ld of them with the game held still (time scale 0), seed %u\n",
                o.minutes, frame, still_frames, o.seed);
    std::printf("soak: %ld scene loads (%ld refused), %ld levels picked, %ld taps, %ld drives, %ld quits\n",
                soak.loads_, soak.refused_, soak.level_picks_, soak.taps_, soak.drives_, quits);
    std::printf("soak: rss after first minute %ld KiB, peak after it %ld KiB, last %ld KiB, process peak %ld KiB\n",
                first_rss, std::max(peak_after_first, last_rss), last_rss, status_kib("VmHWM"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
  return 0;
}
