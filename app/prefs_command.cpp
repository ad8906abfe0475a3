/*
 * Lists, reads and changes saved preferences from the command line. The verb and its argument
 * count are checked before the data dir is touched; then the lock is taken, Prefs is opened with
 * the access the lock allows, and one verb runs. list and get return straight away, while set and
 * reset share the flush at the end. Usage errors give 2, other failures 1.
 */
#include "app/prefs_command.hpp"

#include <cmath>
#include <string_view>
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
// One entry a line whatever a value holds: line breaks and control bytes (C1 ones too, which
// a terminal may act on) are written as escapes, and so is the backslash itself.
std::string escaped(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Through unsigned char, bytes from 0x80 up compare as 128 to 255; as a signed char they would
    // be negative and pass for control bytes below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + hex[c >> 4] + hex[c & 0xF];
    else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto c1 = static_cast<unsigned char>(text[++i]);
      out += std::string("\\u00") + hex[c1 >> 4] + hex[c1 & 0xF];
    } else out += static_cast<char>(c);
  }
  return out;
}

int usage(const std::string& problem) {
  std::cerr << "roadcall prefs: " << problem
            << "\nusage: roadcall prefs list | get KEY | set KEY int|float|string VALUE | reset\n";
  return 2;
}
}  // namespace

int run_prefs_command(const std::filesystem::path& data_dir, const std::vector<std::string>& args) {
  const std::string& verb = args.at(0);
  // Counts include the verb itself: set KEY KIND VALUE is 4 words. 0 marks an unknown verb.
  const std::size_t want = verb == "list" || verb == "reset" ? 1 : verb == "get" ? 2 : verb == "set" ? 4 : 0;
  if (want == 0) return usage("unknown action '" + verb + "'");
  if (args.size() != want) return usage("'" + verb + "' takes " + std::to_string(want - 1) + " argument(s)");

  std::string error;
  // Declared before prefs, the lock outlives it and stays held until the command returns.
  auto lock = DataDirLock::acquire(data_dir, error);
  if (!lock) {
    std::cerr << "roadcall prefs: " << error << "\n";
    return 1;
  }
  Log log;
  Prefs prefs(data_dir, log, lock->writable() ? Prefs::Access::read_write : Prefs::Access::read_only);
  if (prefs.read_only() && (verb == "set" || verb == "reset")) {
    std::cerr << "roadcall prefs: the data dir " << data_dir.string() << " is read-only; nothing changed\n";
    return 1;
  }

  if (verb == "list") {
    for (const auto& e : prefs.entries())
      std::cout << escaped(e.key) << " " << kind_name(e.kind) << " " << escaped(e.text) << "\n";
    return 0;
  }
  if (verb == "get") {
    for (const auto& e : prefs.entries())
      if (e.key == args[1]) {
        // Printed raw, unlike list, so line breaks and control bytes come out as stored.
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
      // Checked as long long first, since the cast to int below would change a value such as
      // 2147483648.
      if (!parse_int(value, v) || v < INT32_MIN || v > INT32_MAX) return usage("not a 32-bit integer: '" + value + "'");
      prefs.set_int(key, static_cast<int>(v));
    } else if (kind == "float") {
      double v = 0;
      // 3.4e38 lies just under the largest float, so a finite value that passes cannot overflow to
      // infinity in the cast below.
      if (!parse_number(value, v) || std::fabs(v) > 3.4e38) return usage("not a finite float: '" + value + "'");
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
