#include "app/prefs_command.hpp"

#include <cmath>
#include <iostream>

#include "app/commands.hpp"
#include "engine/data_dir.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace rc {

namespace {
const char* kind_name(Prefs::Kind k) {
  switch (k) {
    case Prefs::Kind::integer: return "int";
    case Prefs::Kind::floating: return "float";
    case Prefs::Kind::text: return "string";
  }
  return "?";
}
int usage(const std::string& problem) {
  std::cerr << "roadcall prefs: " << problem
            << "\nusage: roadcall prefs list | get KEY | set KEY int|float|string VALUE | reset\n";
  return 2;
}
}  // namespace

int run_prefs_command(const std::filesystem::path& data_dir, const std::vector<std::string>& args) {
  const std::string& verb = args.at(0);
  const std::size_t want = verb == "list" || verb == "reset" ? 1 : verb == "get" ? 2 : verb == "set" ? 4 : 0;
  if (want == 0) return usage("unknown action '" + verb + "'");
  if (args.size() != want) return usage("'" + verb + "' takes " + std::to_string(want - 1) + " argument(s)");

  std::string error;
  auto lock = DataDirLock::acquire(data_dir, error);
  if (!lock) {
    std::cerr << "roadcall prefs: " << error << "\n";
    return 1;
  }
  Log log;
  Prefs prefs(data_dir, log);

  if (verb == "list") {
    for (const auto& e : prefs.entries()) std::cout << e.key << " " << kind_name(e.kind) << " " << e.text << "\n";
    return 0;
  }
  if (verb == "get") {
    for (const auto& e : prefs.entries())
      if (e.key == args[1]) {
        std::cout << e.text << "\n";
        return 0;
      }
    std::cerr << "roadcall prefs: no key '" << args[1] << "' in " << prefs.file_path().string() << "\n";
    return 1;
  }
  if (verb == "reset") {
    prefs.delete_all();
  } else {
    const std::string& key = args[1];
    const std::string& kind = args[2];
    const std::string& value = args[3];
    if (kind == "int") {
      long long v = 0;
      if (!parse_int(value, v) || v < INT32_MIN || v > INT32_MAX) return usage("not a 32-bit integer: '" + value + "'");
      prefs.set_int(key, static_cast<int>(v));
    } else if (kind == "float") {
      double v = 0;
      if (!parse_number(value, v) || std::fabs(v) > 3.4e38) return usage("not a float: '" + value + "'");
      prefs.set_float(key, static_cast<float>(v));
    } else if (kind == "string") {
      prefs.set_string(key, value);
    } else {
      return usage("unknown kind '" + kind + "' (int, float or string)");
    }
  }
  if (!prefs.flush()) {
    std::cerr << "roadcall prefs: could not write " << prefs.file_path().string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace rc
