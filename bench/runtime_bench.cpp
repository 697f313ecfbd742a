// Benchmarks of the frame loop: a frame of many behaviours whose update does nothing,
// and a frame that resumes many sequences that each wait one frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/sequence.h"

namespace fs = std::filesystem;

namespace hl {
namespace {

class IdleBehaviour : public Behaviour {
  HL_CLASS(IdleBehaviour, Behaviour)
 public:
  void update() override {}
};

HL_DECLARE(IdleBehaviour) { return declare<IdleBehaviour>("IdleBehaviour"); }

// Owns sequences without taking part in the update pass.
class SequenceOwner : public Component {
  HL_CLASS(SequenceOwner, Component)
};

HL_DECLARE(SequenceOwner) { return declare<SequenceOwner>("SequenceOwner"); }

Task every_frame() {
  for (;;) co_await next_frame();
}

// A data folder with a build list of one empty scene, removed when the benchmark ends.
struct BenchData {
  BenchData() {
    std::string tmpl = (fs::temp_directory_path() / "haulage-runtime-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    path = tmpl;
    std::ofstream(path / "build.json") << R"({"scenes": [{"name": "Empty", "file": "empty.json"}]})";
    std::ofstream(path / "empty.json") << R"({"objects": []})";
  }
  ~BenchData() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

constexpr double kFrame = 1.0 / 60.0;

void BM_FrameOfIdleBehaviours(benchmark::State& state) {
  BenchData data;
  Engine engine{EngineOptions{data.path, "", true, 1}};
  engine.scenes->open_now("Empty");
  for (int i = 0; i < state.range(0); ++i) engine.world.create("Idle").add<IdleBehaviour>();
  engine.run_frame(kFrame);
  for (auto _ : state) engine.run_frame(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfIdleBehaviours)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_FrameResumingSequences(benchmark::State& state) {
  BenchData data;
  Engine engine{EngineOptions{data.path, "", true, 1}};
  engine.scenes->open_now("Empty");
  // Spread over many owners, as sequences are in a level.
  std::vector<SequenceOwner*> owners;
  for (int i = 0; i < 1'000; ++i) owners.push_back(&engine.world.create("Owner").add<SequenceOwner>());
  for (int i = 0; i < state.range(0); ++i) owners[i % owners.size()]->start_sequence(every_frame());
  engine.run_frame(kFrame);
  for (auto _ : state) engine.run_frame(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameResumingSequences)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
