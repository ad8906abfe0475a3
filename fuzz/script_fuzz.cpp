// Scenario scripts as anyone may write them: the reader never crashes, and every line it accepts
// makes its step (the checks at read time are the whole of the validation).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rc::CommandRegistry registry = rc::make_command_registry();
  const std::string text(reinterpret_cast<const char*>(data), size);
  rc::Scenario script;
  std::vector<std::string> errors;
  if (!rc::parse_script_text(text, "fuzz.txt", registry, script, errors)) {
    if (errors.empty()) __builtin_trap();
    return 0;
  }
  for (const rc::ScriptLine& line : script.lines) {
    const rc::CommandSpec* spec = registry.find(line.words.at(0));
    if (!spec) __builtin_trap();
    const rc::Step step = spec->make(std::vector<std::string>(line.words.begin() + 1, line.words.end()));
    if (!step) __builtin_trap();
  }
  return 0;
}
