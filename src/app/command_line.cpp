/*
 * Turns the command line into an AppOptions and settles where the save and the content live. CLI11
 * writes most values straight into the options; the save path, content folder and frame count go
 * through locals, because each needs a default or a "not given" state resolved after parsing.
 * Combinations of options that cannot work together are refused last. An empty result means carry
 * on, while a number is the exit status to stop with.
 */
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "app/app.h"
#include "app/content_dir.h"

namespace hl {

// An empty variable counts as unset. XDG_DATA_HOME=/x gives /x/haulage/save.db; with neither
// variable set the path starts at "." and so depends on the working directory.
std::filesystem::path default_save_file() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "haulage" / "save.db";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "haulage" / "save.db";
}

bool saves_in_players_folder(const AppOptions& o) {
  // An empty path is a store in memory, as the demo run uses, and belongs to no folder.
  if (o.save_file.empty()) return false;
  std::error_code ec;
  // Both sides are made canonical so that links and ".." compare equal; the weak form also accepts
  // folders that do not exist yet, as before a first save.
  const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(o.save_file).parent_path(), ec);
  const auto players = std::filesystem::weakly_canonical(default_save_file().parent_path(), ec);
  return !ec && folder == players;
}

std::optional<int> parse_command_line(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Haulage: trucks, trailers and a countdown."};
  app.set_version_flag("--version", std::string("haulage ") + HAULAGE_VERSION);
  std::string save, data;
  // -1 marks "not given". The range check below starts at 0, so --frames 0 stays a real request
  // for no frames.
  long frames = -1;
  app.add_flag("--headless", out.headless, "Run without a window");
  app.add_option("--script", out.script, "Play a scenario script through the automation console")
      ->check(CLI::ExistingFile);
  app.add_flag("--fast", out.fast, "A script in the window shows each frame as soon as it is drawn, not at real time");
  app.add_option("--record", out.record, "Write the session in the window as a script that replays it");
  app.add_option("--save", save, "The store's file (default: haulage/save.db under $XDG_DATA_HOME or ~/.local/share)");
  app.add_option(
         "--data", data,
         "Game content folder (default: data/ beside the program in a build tree, else the installed share/haulage)")
      ->check(CLI::ExistingDirectory);
  // The headless loop computes its step as 1.0 / fps, so zero must not get through.
  app.add_option("--fps", out.fps, "Frames per second of the headless fixed step")->check(CLI::Range(1, 1000));
  app.add_flag("--offline", out.offline, "Start with the internet check reporting no connection");
  app.add_option("--seed", out.seed, "Seed of the random generator");
  app.add_option("--trace", out.trace, "Write the event trace as JSON lines to FILE, or - for standard output");
  app.add_option("--out", out.out_dir, "Folder a script's screenshots are written under (default: the script's folder)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--scene", out.scene, "Start directly in this scene instead of the boot chain");
  app.add_option("--screenshot", out.screenshot, "Write a PNG of the window after --frames frames, then quit");
  app.add_flag("--check-levels", out.check_levels,
               "Build every level, check that its route can be driven from the spawn marker through each goal "
               "to the finish, and quit");
  app.add_flag("--check-views", out.check_views,
               "Check from every 10 m of every level's route, with each truck, that the chase view shows the "
               "route 40 m ahead over the truck, clear of the bottom banner like the nearest route arrow, and that no "
               "camera view stands inside a collider, and quit");
  app.add_option("--frames", frames, "Run this many frames, then quit")->check(CLI::Range(0L, 1000000000L));
  try {
    // Help and version requests are subclasses of ParseError, so their handlers must come before
    // the general one, or asking for help would end as an error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "haulage: " << e.what() << "\nRun 'haulage --help' for the options.\n";
    return 2;
  }
  // From here save_file is never empty, so a normal start takes the save lock.
  out.save_file = save.empty() ? default_save_file() : std::filesystem::path(save);
  out.data_named = !data.empty();
  if (out.data_named) {
    out.data_dir = data;
  } else {
    // The search runs only without --data, and after parsing, so --help and --version work even
    // where no content is installed.
    ContentSearch search = find_content_dir(running_executable(argv[0]), HAULAGE_INSTALLED_CONTENT);
    if (!search.found) {
      std::cerr << "haulage: cannot find the game's content (a folder holding build.json); looked in:\n";
      for (const auto& dir : search.looked) std::cerr << "  " << dir.string() << "\n";
      std::cerr << "Name the folder with --data DIR.\n";
      return 2;
    }
    out.data_dir = *search.found;
  }
  if (frames >= 0) out.frames = frames;
  // "--screenshot a.png --frames 60" passes; without --frames there is no last frame to picture,
  // and adding --script is refused too.
  if (!out.screenshot.empty() && (!out.frames || !out.script.empty())) {
    std::cerr << "haulage: --screenshot needs --frames N (a script takes its screenshots with its own command)\n";
    return 2;
  }
  if (!out.record.empty() && (out.headless || !out.script.empty())) {
    std::cerr << "haulage: --record writes a session played in the window: not with --headless or --script\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace hl
