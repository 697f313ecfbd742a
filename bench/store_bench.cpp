// Benchmarks for hl::Store: a read from memory and committed frames of writes (in the WAL,
// which the store's thread folds into the file; a commit that finds 256 pages of it there
// does so itself, with two fsyncs). The temp folder decides the disk: TMPDIR=/dev/shm for a
// RAM disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/store.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder on the temp disk, removed when the benchmark ends.
struct ScratchDir {
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "haulage-store-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

// A store shaped like a real save: a couple of hundred keys of both kinds.
void fill(hl::Store& store) {
  for (int i = 0; i < 200; ++i) {
    store.set_int("mission/" + std::to_string(i) + "/best", i);
    store.set_float("truck/" + std::to_string(i) + "/wear", static_cast<float>(i) * 0.01f);
  }
  store.set_int("coins", 1234);
}

void BM_StoreGetInt(benchmark::State& state) {
  ScratchDir dir;
  hl::Store store(dir.path / "save.db");
  fill(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.get_int("coins"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetFloat(benchmark::State& state) {
  ScratchDir dir;
  hl::Store store(dir.path / "save.db");
  fill(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.get_float("truck/150/wear"));
}
BENCHMARK(BM_StoreGetFloat);

// Write times sorted, as counters in microseconds: p50, p99, p99.9 and max.
void tail_counters(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto pct = [&](double p) {
    return us[std::min(us.size() - 1, static_cast<std::size_t>(p * static_cast<double>(us.size())))];
  };
  state.counters["p50_us"] = pct(0.50);
  state.counters["p99_us"] = pct(0.99);
  state.counters["p999_us"] = pct(0.999);
  state.counters["max_us"] = us.back();
}

// Each iteration is one frame with one write to a hot key, committed, after the warm-up of
// fill(): the steady state of a long session.
void BM_StoreCommittedWrite(benchmark::State& state) {
  ScratchDir dir;
  hl::Store store(dir.path / "save.db");
  fill(store);
  store.commit();
  if (!store.persistent()) {
    state.SkipWithError("store is not persistent");
    return;
  }
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  int value = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store.set_int("coins", ++value);
    store.commit();
    const auto end = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (!store.persistent()) state.SkipWithError("a write failed");
  tail_counters(state, us);
}
BENCHMARK(BM_StoreCommittedWrite)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A session's start: a new save file and its first 1,000 frames, each writing one key not
// written before. Each iteration is a fresh store; the tails pool every frame of them. The
// argument is the frame's length: 0 commits back to back, 16667 at 60 frames a second as
// the game does (the writes alone are timed).
void BM_StoreFreshFirstThousandWrites(benchmark::State& state) {
  constexpr int kWrites = 1000;
  const std::chrono::microseconds frame(state.range(0));
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations) * kWrites);
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<ScratchDir>();
    auto store = std::make_unique<hl::Store>(dir->path / "save.db");
    state.ResumeTiming();
    auto next_frame = std::chrono::steady_clock::now();
    for (int i = 0; i < kWrites; ++i) {
      if (frame.count() > 0) {
        state.PauseTiming();
        next_frame += frame;
        std::this_thread::sleep_until(next_frame);
        state.ResumeTiming();
      }
      const auto start = std::chrono::steady_clock::now();
      store->set_int("mission/" + std::to_string(i) + "/best", i);
      store->commit();
      const auto end = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.PauseTiming();
    if (!store->persistent()) state.SkipWithError("a write failed");
    store.reset();
    dir.reset();
    state.ResumeTiming();
  }
  tail_counters(state, us);
}
BENCHMARK(BM_StoreFreshFirstThousandWrites)
    ->ArgName("frame_us")
    ->Arg(0)
    ->Arg(16667)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
