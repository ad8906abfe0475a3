#pragma once
// `--record` and `--replay` at the frame loop's input seam: the recorder writes what the frame
// received once the devices and the script have had their say; the replayer puts the recorded
// frame back in place of the devices, so the same frames step the same world.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/record_file.hpp"

namespace rc {

class Engine;

class SessionRecorder {
 public:
  // nullptr and a reason when the file cannot be written.
  static std::unique_ptr<SessionRecorder> open(const std::string& path, const Recording& header, std::string& error);
  // Around the script's turn each frame: an ad it closed is the player's close.
  void before_script(Engine& engine);
  void after_script(Engine& engine);
  void frame(Engine& engine, float dt);
  // Writes the end line with the world's fingerprint; false when the file lost lines.
  bool finish(Engine& engine, std::string& error);

 private:
  std::ofstream out_;
  std::string path_;
  std::optional<RecordedNetworks> last_networks_;
  std::uint64_t top_ad_ = 0;
  std::vector<std::uint64_t> closed_;
};

class SessionReplayer {
 public:
  explicit SessionReplayer(Recording recording) : rec_(std::move(recording)) {}
  const Recording& recording() const { return rec_; }
  // After the script's turn: the recorded player's ad closes.
  void after_script(Engine& engine);
  // Puts the next recorded frame in place and sets its frame time; false once all are played.
  bool frame(Engine& engine, float& dt);
  // 0 when the world ends as recorded, else 1; says which on stdout or stderr.
  int finish(Engine& engine);

 private:
  Recording rec_;
  std::size_t next_ = 0;
  std::array<bool, kRecordedActions> held_{};
};

}  // namespace rc

namespace rc {

// A replay (and the autoplay) plays on a data dir of its own: a scratch one removed afterwards, or the one given,
// which must hold no saved state yet; the recorded saved state is put there first.
class ReplayDataDir {
 public:
  ReplayDataDir() = default;
  ReplayDataDir(const ReplayDataDir&) = delete;
  ReplayDataDir& operator=(const ReplayDataDir&) = delete;
  ~ReplayDataDir();
  // `who` names the run in the error ("--replay").
  bool prepare(const std::string& given, const std::string& saved_state, const std::string& who, std::string& error);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool scratch_ = false;
};

// prefs.json of a data dir as text, for a recording's header; empty when there is none.
std::string saved_state_text(const std::filesystem::path& data_dir);

}  // namespace rc
