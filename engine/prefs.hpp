#pragma once
// The player's persistent settings and progress: int, float and string values under string
// keys, kept in DATA_DIR/prefs.json. Writes stay in memory until flush(), which replaces the
// file atomically, so a crash or a kill leaves either the old file or the new one. Nothing here
// throws; every failure becomes a log line and the game carries on with what it has in memory.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/log.hpp"

namespace rc {

class Prefs {
 public:
  // read_only: the data dir cannot be written; the file is read and never written.
  enum class Access { read_write, read_only };
  // Larger files are not saved state the game wrote; they are moved aside like corrupt ones.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  // Loads DATA_DIR/prefs.json, creating the dir when missing. A dir that cannot be created
  // gives an in-memory store (logged as an error).
  Prefs(std::filesystem::path data_dir, Log& log, Access access = Access::read_write);
  // A store with no file at all (tests, benchmarks); flush() just marks it clean.
  static Prefs in_memory(Log& log);
  // An in-memory store loaded from the text of a file, as the constructor would load it.
  static Prefs from_text(std::string_view text, Log& log);

  Prefs(Prefs&&) = default;
  Prefs& operator=(Prefs&&) = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A missing key, or one holding another kind, reads as 0, 0.0f or "".
  int get_int(const std::string& key) const;
  float get_float(const std::string& key) const;
  std::string get_string(const std::string& key) const;

  void set_int(const std::string& key, int v);
  // NaN and infinities have no form in the file: refused with a warning, the old value kept.
  void set_float(const std::string& key, float v);
  // Bytes that are not UTF-8 are stored as U+FFFD (with a warning), so what the game reads
  // now is what it reads after a restart.
  void set_string(const std::string& key, std::string v);

  bool has_key(const std::string& key) const;
  void delete_all();

  // Writes the file when anything changed since the last successful write. True when the
  // store is durable afterwards (or has nowhere to go: in memory, read-only); false after a
  // failed write, which stays dirty for a retry.
  bool flush();
  bool read_only() const { return read_only_; }
  // The file's contents for the values held now.
  std::string file_text() const;
  bool dirty() const { return dirty_; }

  enum class Kind { integer, floating, text };
  struct Entry {
    std::string key;
    Kind kind;
    std::string text;  // as the CLI prints it; floats are shortest round-trip with a '.'
  };
  std::vector<Entry> entries() const;  // sorted by key
  static const char* kind_name(Kind kind);  // "int", "float", "string"
  // Shortest text that reads back as exactly v, always with a '.' ("1.0", "0.1", "1.0e-07").
  static std::string format_float(float v);

  // Empty for an in-memory store.
  const std::filesystem::path& file_path() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  explicit Prefs(Log& log) : log_(&log) {}
  bool load_text(std::string_view text, std::string& why);
  void move_aside(const std::string& why);
  int create_temp_file(std::filesystem::path& temp) const;
  void remove_stale_temp_files();
  bool write_file();
  void set(const std::string& key, Value v);
  const Value* find_kind(const std::string& key, Kind wanted) const;
  // Some keys are touched every frame, so each kind of complaint about a key is logged once.
  void warn_once(std::string_view what, const std::string& key, std::string_view text) const;

  Log* log_;
  std::filesystem::path dir_;
  std::filesystem::path file_;  // empty: nothing is ever written
  std::map<std::string, Value, std::less<>> values_;
  // The file holds entries that were skipped on load, so an empty store still differs from it.
  bool file_has_skipped_ = false;
  bool dirty_ = false;
  bool read_only_ = false;
  std::string last_write_error_;  // a timer retries failed writes; log each new failure once
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace rc
