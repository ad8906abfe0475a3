#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace rc {

int parse_options(int argc, char** argv, Options& o) {
  CLI::App app{"roadcall: a 3D driving game of rescue missions and parking levels", "roadcall"};
  app.set_version_flag("--version", std::string("roadcall ") + ROADCALL_VERSION);
  std::string now_text, window_text;
  app.add_flag("--headless", o.headless, "Run without a window (tests, demos, benchmarks)");
  app.add_option("--data-dir", o.data_dir, "Where saved progress and settings live");
  app.add_option("--script", o.script, "Run a scenario script")->check(CLI::ExistingFile);
  app.add_option("--log", o.log_file, "Write every engine log line to this file");
  app.add_option("--now", now_text, "Start the game clock at this local time (YYYY-MM-DDTHH:MM:SS)");
  app.add_option("--seed", o.seed, "Seed of the game's random numbers");
  app.add_option("--window", window_text, "Window size, WxH (default 1280x720)");
  app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_flag("--autoplay", o.autoplay, "Play the built-in demo tour");
  auto* bench = app.add_option("--bench", o.bench_name, "Run benchmarks (engine, physics, render, ...) and print JSON lines")
                    ->expected(0, 1);
  app.add_flag("--cartest", o.cartest, "Drive each car on a test track and print JSON lines");

  auto* prefs = app.add_subcommand("prefs", "Read or change saved state: list | get KEY | set KEY int|float|string VALUE | reset");
  prefs->add_option("args", o.prefs_args, "list | get KEY | set KEY KIND VALUE | reset")->required();
  prefs->add_option("--data-dir", o.data_dir, "Where saved progress and settings live");
  app.require_subcommand(0, 1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return -1;
  } catch (const CLI::CallForVersion&) {
    std::cout << "roadcall " << ROADCALL_VERSION << "\n";
    return -1;
  } catch (const CLI::ParseError& e) {
    std::cerr << "roadcall: " << e.what() << "\n" << app.help();
    return 2;
  }
  o.bench = bench->count() > 0;
  o.prefs_command = prefs->parsed();
  if (!now_text.empty()) {
    o.now = parse_date_time(now_text);
    if (!o.now) {
      std::cerr << "roadcall: --now: expected YYYY-MM-DDTHH:MM:SS, got '" << now_text << "'\n";
      return 2;
    }
  }
  if (!window_text.empty()) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(window_text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 160 || h < 90 || w > 16384 || h > 16384) {
      std::cerr << "roadcall: --window: expected WxH of at least 160x90, got '" << window_text << "'\n";
      return 2;
    }
    o.width = w;
    o.height = h;
  }
  return 0;
}

}  // namespace rc
