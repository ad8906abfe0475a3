// roadcall: the command line, then the game, the benchmarks, the car test or the prefs tool.
#include <iostream>

#include "app/benches.hpp"
#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/prefs_command.hpp"
#include "engine/data_dir.hpp"

// Turns the parsed command line into one mode of running. Of prefs, car test, benchmarks and game,
// the first one asked for wins, so --cartest beside --bench runs only the car test. Its return
// value becomes the exit status, while an escaping std::exception is printed and gives 1.
int main(int argc, char** argv) {
  rc::Options options;
  const int parsed = rc::parse_options(argc, argv, options);
  if (parsed == -1) return 0;
  if (parsed != 0) return parsed;
  try {
    if (options.prefs_command) {
      const auto dir = options.data_dir.empty() ? rc::default_data_dir() : std::filesystem::path(options.data_dir);
      return rc::run_prefs_command(dir, options.prefs_args);
    }
    if (options.cartest) return rc::run_cartest_command(std::cout);
    if (options.bench) return rc::run_benches(options.bench_name, std::cout);
    return rc::run_game(options);
  } catch (const std::exception& e) {
    std::cerr << "roadcall: " << e.what() << "\n";
    return 1;
  }
}
