/*
 * Writes a running session to a replay file, and later drives the engine from such a recording
 * instead of from the devices. Recording goes open, then before_script, after_script and frame for
 * each frame, then finish; an ad close noticed around the script waits in closed_ until frame
 * writes it. In a replay, after_script has to come before frame, because both look at the entry
 * next_ points to and frame moves it on. ReplayDataDir prepares the directory a replay plays in
 * and puts the recorded prefs.json there.
 */
#include "app/record_session.hpp"

#include <cstdlib>
#include <iostream>

#include "adnet/ad_networks.hpp"
#include "app/record_digest.hpp"
#include "engine/engine.hpp"
#include "engine/file_read.hpp"
#include "engine/prefs.hpp"

namespace rc {

namespace {

using adnet::AdFormat;
using adnet::NetworkId;

// The position in this table is the index into RecordedNetworks::formats, both when reading the
// settings and when applying them. Reordering the rows would put one format's settings on another
// when an existing recording is replayed.
constexpr std::array<std::pair<NetworkId, AdFormat>, kRecordedFormats> kFormats = {{
    {NetworkId::primary, AdFormat::banner},
    {NetworkId::primary, AdFormat::interstitial},
    {NetworkId::primary, AdFormat::rewarded},
    {NetworkId::primary, AdFormat::appopen},
    {NetworkId::second, AdFormat::interstitial},
    {NetworkId::second, AdFormat::rewarded},
}};

RecordedNetworks networks_of(Engine& engine) {
  adnet::AdNetworks& nets = install_ad_networks(engine);
  RecordedNetworks n;
  n.reachability = static_cast<int>(engine.app().reachability());
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    const adnet::FormatBehaviour& b = nets.behaviour(kFormats[i].first, kFormats[i].second);
    n.formats[i] = {.load = static_cast<int>(b.load), .fail_show = b.fail_show, .latency = b.latency};
  }
  return n;
}

void apply_networks(Engine& engine, const RecordedNetworks& n) {
  adnet::AdNetworks& nets = install_ad_networks(engine);
  engine.app().set_reachability(static_cast<Reachability>(n.reachability));
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    adnet::FormatBehaviour& b = nets.behaviour(kFormats[i].first, kFormats[i].second);
    b.load = static_cast<adnet::LoadOutcome>(n.formats[i].load);
    b.fail_show = n.formats[i].fail_show;
    b.latency = n.formats[i].latency;
  }
}

// Gives 0 when no ad is up, which SessionRecorder::after_script takes as nothing to watch.
std::uint64_t top_ad(Engine& engine) {
  const adnet::FullScreenAd* top = install_ad_networks(engine).screen().top();
  return top ? top->id : 0;
}

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::string& path, const Recording& header, std::string& error) {
  auto r = std::make_unique<SessionRecorder>();
  // A file already at this path is emptied here. Binary mode keeps the line ends exactly as they
  // are written.
  r->out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  r->path_ = path;
  if (!r->out_) {
    error = "cannot write the replay file " + path;
    return nullptr;
  }
  write_header(r->out_, header);
  return r;
}

void SessionRecorder::before_script(Engine& engine) { top_ad_ = top_ad(engine); }

void SessionRecorder::after_script(Engine& engine) {
  // The ad that was on top before the script and no longer shows was closed during the script's
  // turn. Its id waits for the frame call that follows, so a replay closes it at the same point.
  if (top_ad_ != 0 && !install_ad_networks(engine).screen().showing(top_ad_)) closed_.push_back(top_ad_);
}

void SessionRecorder::frame(Engine& engine, float dt) {
  const Input& in = engine.input();
  RecordedFrame f{
      .dt = dt,
      .canvas_width = engine.canvas_width,
      .held = {},
      .steer_axis = in.steer_axis,
      .throttle_axis = in.throttle_axis,
      .brake_axis = in.brake_axis,
      .pointer_x = in.pointer_position.x,
      .pointer_y = in.pointer_position.y,
      .pointer_held = in.pointer_held,
      .drag_x = in.drag_delta.x,
      .drag_y = in.drag_delta.y,
      .scroll = in.scroll,
      .pointer_over_ui = in.pointer_over_ui,
      .focused = engine.focused(),
      .pointer_events = in.pointer_events(),
      .networks = std::nullopt,
      .closed_ads = std::move(closed_),
  };
  closed_.clear();
  for (std::size_t i = 0; i < kRecordedActions; ++i) f.held[i] = in.held(static_cast<Action>(i));
  const RecordedNetworks now = networks_of(engine);
  // The first frame has nothing to compare with, so it carries the settings in full. Later frames
  // carry them only after a change, and a replay leaves the last applied ones standing in between.
  if (!last_networks_ || !(*last_networks_ == now)) {
    f.networks = now;
    last_networks_ = now;
  }
  write_frame(out_, f);
}

bool SessionRecorder::finish(Engine& engine, std::string& error) {
  // SessionReplayer::finish cuts the same 16 characters from position 7. The two cuts must stay
  // alike, or equal worlds would compare as different.
  write_end(out_, digest_text(world_digest(engine)).substr(7, 16));
  out_.flush();
  // Stream errors stick, so this one test after the flush also covers the header and the frames
  // written earlier.
  if (out_) return true;
  error = "the replay file " + path_ + " could not be written whole";
  return false;
}

void SessionReplayer::after_script(Engine& engine) {
  // next_ still points at the frame about to be played, and that frame holds the closes made ahead
  // of it.
  if (next_ >= rec_.frames.size()) return;
  adnet::AdScreen& screen = install_ad_networks(engine).screen();
  for (std::uint64_t id : rec_.frames[next_].closed_ads)
    if (screen.showing(id)) screen.close(id);
}

bool SessionReplayer::frame(Engine& engine, float& dt) {
  // Past the last frame neither the input nor dt is touched, so the caller has to stop on false.
  if (next_ >= rec_.frames.size()) return false;
  const RecordedFrame& f = rec_.frames[next_++];
  Input& in = engine.input();
  // Back to the recorded previous frame's keys with no edges, then this frame's: the presses
  // and releases the game sees are the recorded ones, whatever the devices did meanwhile.
  for (std::size_t i = 0; i < kRecordedActions; ++i) in.set(static_cast<Action>(i), held_[i]);
  in.end_frame();
  for (std::size_t i = 0; i < kRecordedActions; ++i) in.set(static_cast<Action>(i), f.held[i]);
  // The starting point for the next call. It begins all false, so a key held in the first recorded
  // frame arrives as a press.
  held_ = f.held;
  for (const PointerEvent& e : f.pointer_events) in.push_pointer(e);
  in.steer_axis = f.steer_axis;
  in.throttle_axis = f.throttle_axis;
  in.brake_axis = f.brake_axis;
  in.pointer_position = {f.pointer_x, f.pointer_y};
  in.pointer_held = f.pointer_held;
  in.drag_delta = {f.drag_x, f.drag_y};
  in.scroll = f.scroll;
  in.pointer_over_ui = f.pointer_over_ui;
  engine.canvas_width = f.canvas_width;
  if (engine.focused() != f.focused) engine.set_focus(f.focused);
  if (f.networks) apply_networks(engine, *f.networks);
  dt = f.dt;
  return true;
}

int SessionReplayer::finish(Engine& engine) {
  const std::string digest = digest_text(world_digest(engine)).substr(7, 16);
  // next_ counts the frames handed out, so a run that stopped early shows, for example, 40 of 100
  // frames.
  const std::string played = std::to_string(next_) + " of " + std::to_string(rec_.frames.size()) + " frames";
  if (digest == rec_.end_digest) {
    std::cout << "replay: " << played << ", ends in the recorded state (digest " << digest << ")\n";
    return 0;
  }
  std::cerr << "roadcall: replay: " << played << ", ends in another state than recorded (digest " << digest
            << ", recorded " << rec_.end_digest << ")\n";
  return 1;
}

}  // namespace rc

namespace rc {

ReplayDataDir::~ReplayDataDir() {
  std::error_code ec;
  // A directory given by the caller stays in place. Passing ec keeps a filesystem error from being
  // thrown out of the destructor.
  if (scratch_) std::filesystem::remove_all(path_, ec);
}

bool ReplayDataDir::prepare(const std::string& given, const std::string& saved_state, const std::string& who, std::string& error) {
  std::error_code ec;
  if (given.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "roadcall-replay-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the string must be writable and
    // afterwards holds the real name.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a scratch data dir for " + who;
      return false;
    }
    path_ = pattern;
    scratch_ = true;
  } else {
    path_ = given;
    // Tested before anything is created or written, so a refused directory stays as it was.
    if (std::filesystem::exists(path_ / "prefs.json", ec)) {
      error = who + " plays on a fresh data dir, and " + path_.string() + " already holds saved state";
      return false;
    }
    std::filesystem::create_directories(path_, ec);
  }
  // A recording without saved state gets no prefs.json at all, not an empty one.
  if (saved_state.empty()) return true;
  std::ofstream out(path_ / "prefs.json", std::ios::binary);
  out << saved_state;
  out.flush();
  if (out) return true;
  error = "cannot write the recorded saved state to " + (path_ / "prefs.json").string();
  return false;
}

std::string saved_state_text(const std::filesystem::path& data_dir) {
  return read_regular_file(data_dir / "prefs.json", Prefs::kMaxFileBytes).text;
}

}  // namespace rc
