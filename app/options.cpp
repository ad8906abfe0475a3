/*
 * Turns argv into the plain values of Options, or into a message and an exit code when it cannot.
 * The words are first rearranged so that the arguments of prefs survive option parsing, then CLI11
 * fills most fields directly. The clock and window texts are parsed afterwards, and combinations
 * that contradict each other are refused. On a non-zero return some fields may already be set, so
 * the options count only after 0.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace rc {

namespace {

// `prefs set KEY float -1.5` must not read its value as an option: everything after `prefs`
// but its own options goes behind a "--", so a key or value may start with a dash.
std::vector<std::string> prefs_words_as_positionals(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  static const std::vector<std::string> with_value = {"--data-dir", "--script", "--log", "--now", "--seed", "--window", "--record", "--replay"};
  auto prefs = words.begin() + 1;
  while (prefs != words.end() && *prefs != "prefs") {
    // The value of an option is stepped over, so `--script prefs` names a file and does not start
    // the subcommand.
    if (std::find(with_value.begin(), with_value.end(), *prefs) != with_value.end() && prefs + 1 != words.end()) ++prefs;
    ++prefs;
  }
  if (prefs == words.end()) return words;
  // With `roadcall prefs set KEY float -1.5`, out ends as `roadcall prefs -- set KEY float -1.5`.
  // A --data-dir with its value stays in front of the marker wherever it stands, help only before
  // the first positional, and a typed -- is dropped only while no positional has come.
  std::vector<std::string> out(words.begin(), prefs + 1), positionals;
  for (auto it = prefs + 1; it != words.end(); ++it) {
    const std::string& w = *it;
    if (w == "--data-dir" && it + 1 != words.end()) {
      out.push_back(w);
      out.push_back(*++it);
    } else if (w.starts_with("--data-dir=") || (positionals.empty() && (w == "--help" || w == "-h"))) {
      out.push_back(w);
    } else if (w != "--" || !positionals.empty()) {
      positionals.push_back(w);
    }
  }
  out.push_back("--");
  out.insert(out.end(), positionals.begin(), positionals.end());
  return out;
}

}  // namespace

int parse_options(int argc, char** argv, Options& o) {
  CLI::App app{"roadcall: a 3D driving game of rescue missions and parking levels", "roadcall"};
  app.set_version_flag("--version", std::string("roadcall ") + ROADCALL_VERSION);
  std::string now_text, window_text;
  app.add_flag("--headless", o.headless, "Run without a window (tests, demos, benchmarks)");
  auto* data_dir = app.add_option("--data-dir", o.data_dir, "Where saved progress and settings live");
  app.add_option("--script", o.script, "Run a scenario script")->check(CLI::ExistingFile);
  app.add_option("--log", o.log_file, "Write every engine log line to this file");
  app.add_option("--now", now_text, "Start the game clock at this local time (YYYY-MM-DDTHH:MM:SS)");
  app.add_option("--seed", o.seed, "Seed of the game's random numbers");
  app.add_option("--window", window_text, "Window size, WxH (default 1280x720)");
  app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
  // Zero words are allowed, so the vector alone cannot tell a bare --autoplay from none; count()
  // on this pointer does so below.
  auto* autoplay = app.add_option("--autoplay", o.autoplay_levels,
                                  "Play the demo tour; with all, missions, parking or MODE:LEVEL ..., let a bot play those levels")
                       ->expected(0, -1);
  app.add_option("--record", o.record_file, "Write what the session receives, frame by frame, to this replay file");
  app.add_option("--replay", o.replay_file, "Play a replay file back (its seed, clock and script with it)");
  auto* bench = app.add_option("--bench", o.bench_name, "Run benchmarks (engine, physics, render, ...) and print JSON lines")
                    ->expected(0, 1);
  app.add_flag("--cartest", o.cartest, "Drive each car on a test track and print JSON lines");

  auto* prefs = app.add_subcommand("prefs", "Read or change saved state: list | get KEY | set KEY int|float|string VALUE | reset");
  prefs->add_option("args", o.prefs_args, "list | get KEY | set KEY KIND VALUE | reset")->required();
  auto* prefs_data_dir = prefs->add_option("--data-dir", o.data_dir, "Where saved progress and settings live");
  app.require_subcommand(0, 1);

  try {
    std::vector<std::string> words = prefs_words_as_positionals(argc, argv);
    // CLI11's vector overload of parse() takes the words last first, which puts the program name
    // at the back, where pop_back() can remove it.
    std::reverse(words.begin(), words.end());
    words.pop_back();  // the program name
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    // Help and version requests are ParseError subclasses too, so their handlers must stay ahead
    // of the general one, or asking for help would return 2.
    std::cout << app.help();
    return -1;
  } catch (const CLI::CallForVersion&) {
    std::cout << "roadcall " << ROADCALL_VERSION << "\n";
    return -1;
  } catch (const CLI::ParseError& e) {
    std::cerr << "roadcall: " << e.what() << "\n" << app.help();
    return 2;
  }
  // An empty path would quietly mean the default dir: the player's real progress.
  if ((data_dir->count() > 0 || prefs_data_dir->count() > 0) && o.data_dir.empty()) {
    std::cerr << "roadcall: --data-dir: expected a directory, got an empty path\n";
    return 2;
  }
  o.bench = bench->count() > 0;
  o.autoplay = autoplay->count() > 0;
  // A bare --autoplay hands over one empty word: the demo tour.
  std::erase(o.autoplay_levels, std::string());
  o.prefs_command = prefs->parsed();
  if (!now_text.empty()) {
    o.now = parse_date_time(now_text);
    if (!o.now) {
      std::cerr << "roadcall: --now: expected YYYY-MM-DDTHH:MM:SS, got '" << now_text << "'\n";
      return 2;
    }
  }
  if (!o.replay_file.empty() && (!o.script.empty() || o.autoplay || !o.record_file.empty())) {
    std::cerr << "roadcall: --replay: a replay brings its own script; it cannot go with --script, --autoplay or --record\n";
    return 2;
  }
  if (!window_text.empty()) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches trailing text: 1280x720 converts two fields and passes, 1280x720p converts
    // three and is refused. Sizes above 16384 either way are refused too, with the same message.
    if (std::sscanf(window_text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 160 || h < 90 || w > 16384 || h > 16384) {
      std::cerr << "roadcall: --window: expected WxH of at least 160x90, got '" << window_text << "'\n";
      return 2;
    }
    o.width = w;
    o.height = h;
    // Width and height hold defaults anyway, so this flag is what tells an explicit 1280x720 from
    // no --window.
    o.window_given = true;
  }
  return 0;
}

}  // namespace rc
