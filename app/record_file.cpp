/*
 * Writes a recording as lines of text and reads it back under strict checks. A file holds the
 * header with seed, clock, saved state and script, then the frames, then one end line with the
 * digest. Network settings and ad closes go on lines of their own ahead of the frame they belong
 * to, and the reader holds them until that frame's line arrives. Writer and reader must keep the
 * same field order, since the values in a frame carry no names.
 */
#include "app/record_file.hpp"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/file_read.hpp"

namespace rc {

namespace {

constexpr const char* kMagic = "roadcall-replay";
constexpr int kVersion = 1;
// About ten hours of play at 60 frames a second.
constexpr std::size_t kMaxReplayBytes = std::size_t{256} << 20;

// Hexadecimal floats round-trip exactly, so a replay steps the very numbers that were recorded.
std::string exact(double v) {
  // A float widened to double keeps its value, 0.5 prints as 0x1p-1, and strtod() in Fields reads
  // that form back.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// Reads one line word by word; each getter takes the next word and returns false when it is absent
// or malformed. A failed getter may already have used up its word, so callers give up on the line
// at the first false.
class Fields {
 public:
  explicit Fields(const std::string& line) : in_(line) {}
  bool word(std::string& out) { return static_cast<bool>(in_ >> out); }
  bool number(double& out) {
    std::string w;
    if (!word(w)) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    // The whole word must be a number: 1.5x stops at the x and fails.
    return end == w.c_str() + w.size();
  }
  bool number(float& out) {
    double d = 0;
    if (!number(d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  template <class Int>
  bool whole(Int& out) {
    std::string w;
    if (!word(w)) return false;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // from_chars() reports overflow through ec and refuses a minus sign for unsigned types, so -1
    // is no valid event count.
    return ec == std::errc() && p == w.data() + w.size();
  }
  bool flag(bool& out) {
    int v = 0;
    if (!whole(v) || (v != 0 && v != 1)) return false;
    out = v == 1;
    return true;
  }
  bool done() {
    std::string rest;
    return !(in_ >> rest);
  }

 private:
  std::istringstream in_;
};

bool parse_frame(Fields& f, RecordedFrame& fr) {
  std::string held;
  // The dt range is written negated so that a NaN, which fails both comparisons, is refused as
  // well. held is one word with a 0 or 1 for each of the kRecordedActions actions.
  if (!f.number(fr.dt) || !(fr.dt >= 0.0f && fr.dt <= 1.0f) || !f.number(fr.canvas_width) || !f.word(held) ||
      held.size() != kRecordedActions)
    return false;
  for (std::size_t i = 0; i < kRecordedActions; ++i) {
    if (held[i] != '0' && held[i] != '1') return false;
    fr.held[i] = held[i] == '1';
  }
  std::size_t events = 0;
  if (!f.number(fr.steer_axis) || !f.number(fr.throttle_axis) || !f.number(fr.brake_axis) || !f.number(fr.pointer_x) ||
      !f.number(fr.pointer_y) || !f.flag(fr.pointer_held) || !f.number(fr.drag_x) || !f.number(fr.drag_y) ||
      !f.number(fr.scroll) || !f.flag(fr.pointer_over_ui) || !f.flag(fr.focused) || !f.whole(events) || events > 256)
    return false;
  // The cap of 256 above bounds this loop whatever count a damaged line claims, and kind is
  // checked before the cast so that only 0, 1 or 2 reaches it.
  for (std::size_t i = 0; i < events; ++i) {
    int kind = 0;
    PointerEvent e;
    if (!f.whole(kind) || kind < 0 || kind > 2 || !f.number(e.position.x) || !f.number(e.position.y) || !f.whole(e.pointer))
      return false;
    e.kind = static_cast<PointerEvent::Kind>(kind);
    fr.pointer_events.push_back(e);
  }
  return f.done();
}

bool parse_networks(Fields& f, RecordedNetworks& n) {
  if (!f.whole(n.reachability) || n.reachability < 0 || n.reachability > 2) return false;
  for (auto& b : n.formats)
    if (!f.whole(b.load) || b.load < 0 || b.load > 2 || !f.flag(b.fail_show) || !f.number(b.latency) || !(b.latency >= 0.0))
      return false;
  return f.done();
}

}  // namespace

namespace {
// A block of text lines under a line counting them; the name, if any, is the rest of that line.
void write_block(std::ostream& out, const std::string& label, const std::string& text, const std::string& name = {}) {
  // An unfinished last line counts as well: "a\nb" has one newline but gives 2, and the newline it
  // lacks is added after the text. The reader takes exactly that many lines, so a wrong count
  // would shift everything after the block.
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  out << label << ' ' << lines << (name.empty() ? "" : " ") << name << '\n' << text;
  if (!text.empty() && text.back() != '\n') out << '\n';
}
}  // namespace

void write_header(std::ostream& out, const Recording& r) {
  out << kMagic << ' ' << kVersion << '\n' << "seed " << r.seed << '\n' << "now " << r.now << '\n';
  write_block(out, "state", r.saved_state);
  // The reader refuses an empty script name, so a dash stands in and comes back as the name.
  write_block(out, "script", r.script, r.script_name.empty() ? "-" : r.script_name);
}

void write_frame(std::ostream& out, const RecordedFrame& f) {
  // These lines must come before the f line, because the reader gives pending settings and closes
  // to the next frame it meets. Bools print as 0 or 1 in the stream's default format, which is
  // what flag() reads.
  if (f.networks) {
    out << "n " << f.networks->reachability;
    for (const auto& b : f.networks->formats) out << ' ' << b.load << ' ' << b.fail_show << ' ' << exact(b.latency);
    out << '\n';
  }
  for (std::uint64_t id : f.closed_ads) out << "close " << id << '\n';
  out << "f " << exact(f.dt) << ' ' << exact(f.canvas_width) << ' ';
  for (bool h : f.held) out << (h ? '1' : '0');
  out << ' ' << exact(f.steer_axis) << ' ' << exact(f.throttle_axis) << ' ' << exact(f.brake_axis) << ' ' << exact(f.pointer_x)
      << ' ' << exact(f.pointer_y) << ' ' << f.pointer_held << ' ' << exact(f.drag_x) << ' ' << exact(f.drag_y) << ' '
      << exact(f.scroll) << ' ' << f.pointer_over_ui << ' ' << f.focused << ' ' << f.pointer_events.size();
  for (const auto& e : f.pointer_events)
    out << ' ' << static_cast<int>(e.kind) << ' ' << exact(e.position.x) << ' ' << exact(e.position.y) << ' ' << e.pointer;
  out << '\n';
}

void write_end(std::ostream& out, const std::string& digest) { out << "end " << digest << '\n'; }

// Text and frames are appended to out, so it should come in empty, and after a false return it may
// be partly filled.
bool read_recording(const std::string& path, Recording& out, std::string& error) {
  const FileRead file = read_regular_file(path, kMaxReplayBytes);
  if (!file.ok()) {
    error = "cannot read the replay file " + path + ": " + file.problem;
    return false;
  }
  std::istringstream in(file.text);
  std::string line;
  std::size_t number = 0;
  const auto fail = [&](const std::string& why) {
    error = path + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  const auto next = [&] {
    if (!std::getline(in, line)) return false;
    ++number;
    return true;
  };
  if (!next() || line.rfind(kMagic, 0) != 0) {
    error = path + " is not a roadcall replay (it does not start with '" + kMagic + "')";
    return false;
  }
  {
    Fields f(line.substr(std::string(kMagic).size()));
    int version = 0;
    if (!f.whole(version) || !f.done()) return fail("damaged header");
    if (version != kVersion) return fail("a replay of format " + std::to_string(version) + ", this game reads format " + std::to_string(kVersion));
  }
  std::string word;
  if (!next()) return fail("truncated: no seed line");
  {
    Fields f(line);
    if (!f.word(word) || word != "seed" || !f.whole(out.seed) || !f.done()) return fail("expected 'seed N'");
  }
  if (!next()) return fail("truncated: no clock line");
  {
    Fields f(line);
    if (!f.word(word) || word != "now" || !f.word(out.now) || !f.done()) return fail("expected 'now YYYY-MM-DDTHH:MM:SS'");
  }
  if (!next()) return fail("truncated: no saved state line");
  std::size_t state_lines = 0;
  {
    Fields f(line);
    if (!f.word(word) || word != "state" || !f.whole(state_lines) || !f.done()) return fail("expected 'state LINES'");
  }
  for (std::size_t i = 0; i < state_lines; ++i) {
    if (!next()) return fail("truncated inside the recorded saved state");
    out.saved_state += line + '\n';
  }
  if (!next()) return fail("truncated: no script line");
  std::size_t script_lines = 0;
  {
    Fields f(line);
    if (!f.word(word) || word != "script" || !f.whole(script_lines)) return fail("expected 'script LINES NAME'");
    // The name is whatever follows the second space, so it may contain spaces: in "script 3 my
    // tour.txt" that space is at 8 and the name starts at 9.
    const std::size_t name_at = line.find(' ', line.find(' ') + 1);
    out.script_name = name_at == std::string::npos ? std::string() : line.substr(name_at + 1);
    if (out.script_name.empty()) return fail("expected 'script LINES NAME'");
  }
  for (std::size_t i = 0; i < script_lines; ++i) {
    if (!next()) return fail("truncated inside the recorded script");
    out.script += line + '\n';
  }
  std::optional<RecordedNetworks> networks;
  std::vector<std::uint64_t> closed;
  while (next()) {
    Fields f(line);
    if (!f.word(word)) return fail("empty line");
    if (word == "f") {
      RecordedFrame fr;
      if (!parse_frame(f, fr)) return fail("damaged frame " + std::to_string(out.frames.size() + 1));
      fr.networks = std::move(networks);
      fr.closed_ads = std::move(closed);
      // A moved-from optional still holds a value, so without the reset the next frame would seem
      // to have its own n line.
      networks.reset();
      closed.clear();
      out.frames.push_back(std::move(fr));
    } else if (word == "n") {
      RecordedNetworks n;
      if (!parse_networks(f, n)) return fail("damaged ad network settings");
      networks = n;
    } else if (word == "close") {
      std::uint64_t id = 0;
      if (!f.whole(id) || !f.done()) return fail("damaged ad close");
      closed.push_back(id);
    } else if (word == "end") {
      if (!f.word(out.end_digest) || out.end_digest.size() != 16 || !f.done()) return fail("damaged end line");
      // Only an end line in last place makes a recording complete; running out of lines earlier is
      // an error even when every frame was read well.
      if (next()) return fail("lines after the end");
      return true;
    } else {
      return fail("unknown line '" + word + "'");
    }
  }
  return fail("truncated: no end line after " + std::to_string(out.frames.size()) + " frames");
}

}  // namespace rc
