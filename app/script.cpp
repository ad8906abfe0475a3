/*
 * Turns script text into a Scenario of split and checked command lines. read_script loads the file
 * and passes its text to parse_script_text, which splits each line with split_words and then tests
 * the command name, the argument count and the command's own check, in that order. A bad line does
 * not stop the parse, so one run can report problems on several lines.
 */
#include "app/script.hpp"

#include <sstream>

#include "engine/file_read.hpp"

namespace rc {

// Quotes may sit inside a word: `say "a b"c # x` gives the words `say` and `a bc`. have_word is
// kept apart from the text so that an empty pair of quotes still counts as a word. A # that does
// not start a word is an ordinary character.
bool split_words(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool in_quotes = false;
  bool have_word = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quotes) {
      if (c == '"') {
        in_quotes = false;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '"') {
      in_quotes = true;
      have_word = true;
    } else if (c == '#' && !have_word) {
      break;  // a comment runs to the end of the line
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (have_word) words.push_back(std::move(word));
      word.clear();
      have_word = false;
    } else {
      word += c;
      have_word = true;
    }
  }
  if (in_quotes) {
    error = "unterminated quote";
    return false;
  }
  if (have_word) words.push_back(std::move(word));
  return true;
}

// Pass an empty errors list, since entries already in it also make this return false. out is
// assigned only on success.
bool parse_script_text(const std::string& text, const std::string& name, const CommandRegistry& registry,
                       Scenario& out, std::vector<std::string>& errors) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Scenario script;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches the line in the file.
    ++number;
    ScriptLine sl{name, number, {}};
    std::string error;
    if (!split_words(line, sl.words, error)) {
      errors.push_back(sl.where() + ": " + error);
      continue;
    }
    if (sl.words.empty()) continue;
    const CommandSpec* spec = registry.find(sl.words[0]);
    if (!spec) {
      errors.push_back(sl.where() + ": unknown command '" + sl.words[0] + "'");
      continue;
    }
    const std::vector<std::string> args(sl.words.begin() + 1, sl.words.end());
    const int n = static_cast<int>(args.size());
    if (n < spec->min_args || n > spec->max_args) {
      errors.push_back(sl.where() + ": '" + sl.words[0] + "' takes " +
                       (spec->min_args == spec->max_args ? std::to_string(spec->min_args)
                                                         : std::to_string(spec->min_args) + " to " +
                                                               std::to_string(spec->max_args)) +
                       " argument(s), got " + std::to_string(n) + " (usage: " + spec->usage + ")");
      continue;
    }
    // Comes after the count test, so a check can rely on having at least min_args arguments.
    if (spec->check) {
      if (auto problem = spec->check(args)) {
        errors.push_back(sl.where() + ": " + *problem + " (usage: " + spec->usage + ")");
        continue;
      }
    }
    script.lines.push_back(std::move(sl));
  }
  if (!errors.empty()) return false;
  out = std::move(script);
  return true;
}

bool read_script(const std::string& path, const CommandRegistry& registry, Scenario& out,
                 std::vector<std::string>& errors) {
  const FileRead file = read_regular_file(path, kMaxScriptBytes);
  if (!file.ok()) {
    errors.push_back(path + ": cannot read the script: " + file.problem);
    return false;
  }
  return parse_script_text(file.text, path, registry, out, errors);
}

}  // namespace rc
