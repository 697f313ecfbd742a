// The console runner and the host it plays in: the frame lengths each time command asks for,
// screenshots handed to the host, and a host that stops the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/console/runner.h"
#include "app/console/script.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

// Stands in for a real window: frame() logs the length it is given and runs the engine by it, and
// screenshot() logs the request without writing an image. Both can refuse, which lets a test watch
// how the runner reacts.
class RecordingHost : public hl::console::Host {
 public:
  explicit RecordingHost(hl::Engine& engine) : engine_(engine) {}
  bool frame(double real_dt, std::string& stopped) override {
    // Checked before the frame is logged or run, so a limit of 5 lets five frames through and
    // refuses the sixth; -1 means no limit.
    if (stop_after >= 0 && static_cast<int>(steps.size()) == stop_after) {
      stopped = "the window was closed";
      return false;
    }
    steps.push_back(real_dt);
    engine_.run_frame(real_dt);
    return true;
  }
  std::string screenshot(const std::string& file) override {
    // The runner hands over the file resolved in the output folder; its name is what the script said.
    const std::string name = std::filesystem::path(file).filename().string();
    shots.push_back({name, static_cast<int>(steps.size())});
    // An empty string reports success; other text is the error the runner prints after file and
    // line.
    return name == "broken.png" ? "cannot write 'broken.png'" : "";
  }

  std::vector<double> steps;
  std::vector<std::pair<std::string, int>> shots;  // file, frames run before it
  int stop_after = -1;

 private:
  hl::Engine& engine_;
};

struct Outcome {
  int status;
  std::string err;
};

Outcome play(RecordingHost& host, hl::Engine& engine, const char* script) {
  auto commands = hl::console::parse_script(script, "t.hscript");
  EXPECT_TRUE(commands.ok());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The 50 gives wait and frames a frame length of 1/50 = 0.02 s.
  int status = hl::console::run_script(engine, host, commands.value(), "t.hscript", 50);
  testing::internal::GetCapturedStdout();
  return {status, testing::internal::GetCapturedStderr()};
}

hl::EngineOptions console_data() {
  hl::EngineOptions o;
  o.data_dir = std::string(HAULAGE_TEST_DATA) + "/console";
  return o;
}

}  // namespace

TEST(ConsoleRunner, TimeCommandsRunFramesOfTheirLength) {
  hl::Engine engine(console_data());
  engine.scenes->open_now("ConsoleA");
  RecordingHost host(engine);
  const double recorded = 0.016666666666666666;
  Outcome r = play(host, engine,
                   "wait 0.04\nframes 1\nstep 0.025 2\nstep 0.016666666666666666\nscreenshot a.png\nstep 0.1 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // wait 0.04 gives two frames of 0.02 and frames 1 a third; step uses its own length, twice 0.025
  // and once the recorded value. The final step has a count of 0 and adds nothing.
  EXPECT_EQ(host.steps, (std::vector<double>{0.02, 0.02, 0.02, 0.025, 0.025, recorded}));
  EXPECT_DOUBLE_EQ(engine.clock.real_time(), 0.02 * 3 + 0.025 * 2 + recorded);
  EXPECT_EQ(host.shots, (std::vector<std::pair<std::string, int>>{{"a.png", 6}}));
}

TEST(ConsoleRunner, AHostThatCannotGoOnStopsTheRunAtItsLine) {
  struct Case {
    const char* script;
    int stop_after;
    const char* message;
  };
  const Case cases[] = {
      {"frames 2\nscreenshot broken.png\nframes 1\n", -1, "t.hscript:2: cannot write 'broken.png'"},
      {"frames 2\n\nwait 1\nframes 1\n", 5, "t.hscript:3: the window was closed"},
  };
  // A fresh engine and host for each case keep frame counts from carrying over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    hl::Engine engine(console_data());
    engine.scenes->open_now("ConsoleA");
    RecordingHost host(engine);
    host.stop_after = c.stop_after;
    Outcome r = play(host, engine, c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The first case ends after 2 frames and the second after 5, in the middle of the 50 frames of
    // wait 1, so the last command never runs.
    EXPECT_LT(host.steps.size(), 6u);
  }
}
