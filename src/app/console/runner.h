// The automation console's runner: plays parsed scenario commands against the engine.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/console/script.h"

namespace hl {
class Engine;
class OffscreenCanvas;
}  // namespace hl

namespace hl::console {

// Where the frames of a script run: the headless loop, or the window that also shows them.
class Host {
 public:
  virtual ~Host() = default;
  // Runs one frame of `real_dt` seconds; false when the run cannot go on (the window was
  // closed), with the reason in `stopped`.
  virtual bool frame(double real_dt, std::string& stopped) = 0;
  // Writes a PNG of the current picture; an error text, empty on success.
  virtual std::string screenshot(const std::string& file) = 0;
  // A panel key (F1 to F3) goes down or up in the window; false where there is no window and
  // so no panel for it to act on.
  virtual bool panel_key(const std::string& /*key*/, bool /*down*/) { return false; }

  // The folder a script's screenshots are written under (--out DIR); empty: the script's own.
  std::filesystem::path output_folder;
};

// Frames run back to back; screenshots are drawn off-screen, the canvas opened at the first.
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Engine& engine);
  ~HeadlessHost() override;
  bool frame(double real_dt, std::string& stopped) override;
  std::string screenshot(const std::string& file) override;

 private:
  Engine& engine_;
  std::unique_ptr<OffscreenCanvas> canvas_;
};

// Runs the commands in order, frames advancing only on wait, frames and step. Prints failed
// expectations as they happen and the closing line at the end. Returns the exit status:
// 0 all passed, 1 any failed, 2 the script could not be run to its end.
// Plays the commands; with `closing_line` it ends by printing the contract's count of
// expectations passed and failed. `first` skips the commands apply_launch_store applied.
int run_script(Engine& engine, Host& host, const std::vector<Command>& commands, const std::string& file, int fps,
               bool closing_line = true, std::size_t first = 0);

// The key set and key delete lines a script begins with stand for the store as it was at
// launch, as a recording writes it: they are applied before the first scene opens. Returns
// how many commands they are.
std::size_t apply_launch_store(Engine& engine, const std::vector<Command>& commands);

}  // namespace hl::console
