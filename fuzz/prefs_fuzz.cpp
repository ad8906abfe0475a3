// Saved state as a damaged or hostile file may hold it: whatever loads must write out and load
// back as exactly the same entries, and the text written must be JSON.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/log.hpp"
#include "engine/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc::Log log;
  log.set_quiet(true);
  const rc::Prefs loaded = rc::Prefs::from_text(std::string_view(reinterpret_cast<const char*>(data), size), log);
  const std::string written = loaded.file_text();
  if (!nlohmann::json::accept(written)) __builtin_trap();
  const rc::Prefs again = rc::Prefs::from_text(written, log);
  const auto a = loaded.entries(), b = again.entries();
  if (a.size() != b.size()) __builtin_trap();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].kind != b[i].kind || a[i].text != b[i].text) __builtin_trap();
  return 0;
}
