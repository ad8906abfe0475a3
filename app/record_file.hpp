#pragma once
// The replay file: what a session received, frame by frame, as text. A header (seed, clock,
// the script it ran, if any), then per frame the input the game saw, the focus and the frame
// time; a line for the ad networks' settings whenever they change and one for each ad the
// player closed; and at the end the world's fingerprint, which a replay must reach.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.hpp"

namespace rc {

inline constexpr std::size_t kRecordedActions = static_cast<std::size_t>(Action::count);
// The networks' formats, in file order: the primary's four, then the second's two.
inline constexpr std::size_t kRecordedFormats = 6;

struct RecordedBehaviour {
  int load = 0;  // adnet::LoadOutcome
  bool fail_show = false;
  double latency = 0.0;
  bool operator==(const RecordedBehaviour&) const = default;
};

struct RecordedNetworks {
  int reachability = 0;  // Reachability
  std::array<RecordedBehaviour, kRecordedFormats> formats{};
  bool operator==(const RecordedNetworks&) const = default;
};

struct RecordedFrame {
  float dt = 0.0f;
  float canvas_width = 0.0f;
  std::array<bool, kRecordedActions> held{};
  float steer_axis = 0.0f, throttle_axis = 0.0f, brake_axis = 0.0f;
  float pointer_x = 0.0f, pointer_y = 0.0f;
  bool pointer_held = false;
  float drag_x = 0.0f, drag_y = 0.0f;
  float scroll = 0.0f;
  bool pointer_over_ui = false;
  bool focused = true;
  std::vector<PointerEvent> pointer_events;
  std::optional<RecordedNetworks> networks;  // when they changed before this frame
  std::vector<std::uint64_t> closed_ads;     // closed by the player before this frame
};

struct Recording {
  std::uint64_t seed = 1;
  std::string now;  // YYYY-MM-DDTHH:MM:SS, local
  std::string script_name;
  std::string script;  // its text; empty when the session ran none
  std::string saved_state;  // prefs.json as the session found it; empty when there was none
  std::vector<RecordedFrame> frames;
  std::string end_digest;
};

void write_header(std::ostream& out, const Recording& r);
void write_frame(std::ostream& out, const RecordedFrame& f);
void write_end(std::ostream& out, const std::string& digest);
// False and a reason naming the file, the line and the problem for a damaged, truncated or
// foreign file.
bool read_recording(const std::string& path, Recording& out, std::string& error);

}  // namespace rc
