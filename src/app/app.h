// The program: command line, start-up, and the headless, scripted or windowed run.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl {

namespace console {
struct Command;
}

struct AppOptions {
  bool headless = false;
  std::string script;
  std::filesystem::path save_file;
  std::filesystem::path data_dir;
  bool data_named = false;  // by --data, so a recorded session names it too
  int fps = 60;
  bool offline = false;
  std::uint32_t seed = 1;
  std::string trace;
  std::string scene;
  std::string screenshot;
  std::optional<long> frames;
  bool check_levels = false;
  bool check_views = false;
  std::string record;             // the window session is written here as a script
  bool fast = false;              // a script in the window shows each frame as soon as it is drawn
  std::filesystem::path out_dir;  // a script's screenshots go here; empty: the script's folder
};

// Parses the command line; prints help, the version or an error. Returns the exit status
// when the program should stop now.
std::optional<int> parse_command_line(int argc, char** argv, AppOptions& out);
std::filesystem::path default_save_file();
// True when the save is in the folder of the player's own save: a scripted run may then write
// the player's other files (the controls file) as a session of the player's would.
bool saves_in_players_folder(const AppOptions& options);

int app_main(int argc, char** argv);

class Engine;
class World;
struct EngineOptions;
// Draws the world off-screen into PNGs of 1280x720 for headless runs, through a hidden window
// that stays open between pictures.
class OffscreenCanvas {
 public:
  virtual ~OffscreenCanvas() = default;
  // An error text, empty on success.
  virtual std::string draw(const World& world, const std::string& file) = 0;
};
// nullptr, with the reason in `error`, in builds without the window code or where no GL
// context can be made.
std::unique_ptr<OffscreenCanvas> open_offscreen_canvas(std::string& error);
EngineOptions engine_options(const AppOptions& options, bool headless);
// Applies the command line to a new engine (online flag, trace) and opens the first scene,
// or the one --scene names, calling `before_first_scene` just before (its exit status, when
// it gives one, stops the start). Returns the exit status when the run cannot start.
std::optional<int> start_engine(Engine& engine, const AppOptions& options,
                                const std::function<std::optional<int>()>& before_first_scene = {});
// One run: a new engine, started as above, handed to `run`, whose result is the exit status.
// A content error, from start-up or from the run, ends it with status 1 after naming it.
int run_engine(const AppOptions& options, bool headless, const std::function<int(Engine&)>& run,
               const std::function<std::optional<int>(Engine&)>& before_first_scene = {});

// The window front-end, when the build has one: runs the game until it quits, or plays
// `script` (parsed from options.script) to its end. Returns std::nullopt when no window can
// be opened, with the reason in `why` for the caller to tell the player.
std::optional<int> run_window(const AppOptions& options, const std::vector<console::Command>* script, std::string& why);
// Shows a message in a window of its own and waits for the player to close it, when the build
// has the window code and there is a display; does nothing otherwise.
void show_message_window(const std::string& title, const std::string& text);

// The exit status of a second copy of the game started on a save another copy holds.
inline constexpr int kExitSaveInUse = 3;

}  // namespace hl
