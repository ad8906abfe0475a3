#pragma once
// Reading a scenario script: one command a line, `#` starts a comment, words split on spaces,
// double quotes group. Every line is checked against the command registry before anything runs.
#include <string>
#include <vector>

#include "app/commands.hpp"

namespace rc {

struct Scenario {
  std::vector<ScriptLine> lines;
};

// Splits one line into words; false (with error) on an unterminated quote.
bool split_words(const std::string& line, std::vector<std::string>& words, std::string& error);

// A script is a page of commands; anything far larger is not one.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

// Reads and checks a script (a regular file of at most kMaxScriptBytes). On failure, errors holds "FILE:LINE: ..." texts and the result is
// empty.
bool read_script(const std::string& path, const CommandRegistry& registry, Scenario& out,
                 std::vector<std::string>& errors);
bool parse_script_text(const std::string& text, const std::string& name, const CommandRegistry& registry,
                       Scenario& out, std::vector<std::string>& errors);

}  // namespace rc
