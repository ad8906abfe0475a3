/*
 * Loads, holds and saves a flat map of int, float and string values as JSON. Loading first swaps
 * numbers too large for a double for 0, then runs a SAX parse that gathers values and skipped
 * keys; the map is replaced only when that parse succeeds. Both passes count numbers in text
 * order, and the two counts must agree. Setters raise dirty_ only on a real change, and flush()
 * does nothing until it is raised. Saving builds the whole text in memory, writes and syncs a temp
 * file in the same directory, then renames it over the old one.
 */
#include "engine/prefs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/file_read.hpp"

namespace rc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileName = "prefs.json";
// create_temp_file builds names from this prefix and remove_stale_temp_files parses them back, so
// the two must keep the same name format.
constexpr std::string_view kTempPrefix = "prefs.json.tmp-";

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
  // tests below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte, narrower for a few leads
  // 0x80 to 0xBF only continue a sequence and 0xC0 and 0xC1 could only start overlong ones, so
  // they end in the final else.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string must be caught before its later bytes are read.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The file must stay valid JSON whatever the game stores, so bytes that are not UTF-8 become
// U+FFFD. Returns whether anything was replaced.
bool make_utf8(std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && utf8_length(s, i) != 0) i += utf8_length(s, i);
  // Text that is already well formed is left as it is, with no copy made.
  if (i == s.size()) return false;
  std::string out(s, 0, i);
  while (i < s.size()) {
    const std::size_t n = utf8_length(s, i);
    if (n == 0) {
      out += kReplacement;
      // Moves on by a single byte, so each bad byte gets its own replacement: E2 82 followed by
      // 'A' becomes two U+FFFD and then 'A'.
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  s = std::move(out);
  return true;
}

// Repairs UTF-8 again while quoting, because set_string cleans only the value and a key arrives
// here just as the caller gave it.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(s, i);
      if (n == 0) {
        out += kReplacement;
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

std::string format_int(int v) {
  // A 32-bit int needs at most 11 characters, as in -2147483648, so the conversion result is not
  // checked.
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

using Value = std::variant<int, float, std::string>;

bool same_value(const Value& a, const Value& b) {
  // Another kind counts as a change even when the numbers match, so storing int 1 over 1.0f
  // replaces it.
  if (a.index() != b.index()) return false;
  // Bitwise for floats: -0.0f must replace 0.0f, and == would call them equal.
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string os_error(int err) { return std::error_code(err, std::generic_category()).message(); }

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // write() may take only part of the data; the loop drops what was taken and offers the rest.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

using Json = nlohmann::json;

// Reads the flat top-level object straight from the parser, which also hands over each
// number's text: floats are parsed from that text as floats, since going through double
// first can round twice.
// Whether a well-formed number's magnitude is at least 1, from its digits alone.
bool beyond_one(std::string_view token) {
  const std::size_t e = token.find_first_of("eE");
  std::string_view mantissa = token.substr(0, e);
  if (mantissa.starts_with('-')) mantissa.remove_prefix(1);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = token.substr(e + 1);
    const bool negative = digits.starts_with('-');
    if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (res.ec != std::errc()) return !negative;  // an exponent past 64 bits decides alone
    if (negative) exponent = -exponent;
  }
  const std::size_t dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  const std::size_t first = whole.find_first_not_of('0');
  // Digits before the point, less leading zeros, plus the exponent give the place of the first
  // digit: 123.4e-2 gives 3 - 2 = 1, so it is at least 1.
  if (first != std::string_view::npos) return static_cast<long long>(whole.size() - first) + exponent > 0;
  if (dot == std::string_view::npos) return false;
  const std::string_view fraction = mantissa.substr(dot + 1);
  const std::size_t nonzero = fraction.find_first_not_of('0');
  if (nonzero == std::string_view::npos) return false;
  // Zeros after the point count against the exponent: 0.05e2 gives 2 - 1 = 1 and is at least 1,
  // while 0.05e1 gives 0 and is not.
  return exponent - static_cast<long long>(nonzero) > 0;
}

// The parser refuses a number past the double range (1e400) as a syntax error, which would cost
// the whole file; such numbers are found first, by their place among the file's numbers, so
// only their keys are skipped. Returns the text with each of them replaced by 0.
std::string defuse_overflowing_numbers(std::string_view text, std::set<std::size_t>& overflowed,
                                       std::vector<std::string>& tokens) {
  std::string out;
  std::size_t ordinal = 0;
  std::size_t i = 0, copied = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      // Strings are passed over whole so that digits inside them are not counted. A backslash also
      // skips the character after it, so an escaped quote does not end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < text.size() && std::string_view("0123456789+-.eE").find(text[i]) != std::string_view::npos) ++i;
    const std::string_view token = text.substr(begin, i - begin);
    double d = 0.0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), d);
    // Out of range both ways; only the large side fails to parse (tiny numbers read as 0).
    const bool overflow = res.ec == std::errc::result_out_of_range && beyond_one(token);
    if (overflow) {
      // For {"a":1,"b":1e400,"c":2} this records ordinal 1 and the token 1e400, and the text
      // returned has "b":0.
      overflowed.insert(ordinal);
      tokens.emplace_back(token);
      out.append(text.substr(copied, begin - copied));
      out += '0';
      // Text is copied only when a replacement is made; this marks where the part not yet copied
      // begins.
      copied = i;
    }
    // Replaced numbers count too, since the 0 left in their place reaches the parser as a number.
    ++ordinal;
  }
  if (overflowed.empty()) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

// Receives the parser's callbacks, where returning true goes on and false stops the parse. depth_
// is 0 before the top-level object, 1 among its entries and higher inside nested values. Those are
// reported once, when they open, and their contents are then passed over.
class PrefsReader {
 public:
  PrefsReader(std::set<std::size_t> overflowed, std::vector<std::string> tokens)
      : overflowed_(std::move(overflowed)), tokens_(std::move(tokens)) {}

  using Values = std::map<std::string, Value, std::less<>>;
  struct Skipped {
    std::string key, why;
  };

  Values values;
  std::vector<Skipped> skipped;
  std::string error;  // why the file as a whole is unusable

  bool null() { return scalar_junk("null"); }
  bool boolean(bool) { return scalar_junk("a bool"); }
  bool number_integer(std::int64_t v) {
    // In each number callback this comes before the depth test, because the call also advances the
    // number count. Skipping it for nested numbers would shift every later ordinal.
    if (overflowed()) return true;
    if (depth_ != 1) return depth_ > 1 || not_an_object();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      skip("the integer " + std::to_string(v) + " is outside the int range");
    } else {
      values.insert_or_assign(key_, static_cast<int>(v));
    }
    return true;
  }
  bool number_unsigned(std::uint64_t v) {
    if (overflowed()) return true;
    if (depth_ != 1) return depth_ > 1 || not_an_object();
    // The range is tested on the 64-bit value before the cast, so 3000000000 is skipped and not
    // wrapped into a negative int.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      skip("the integer " + std::to_string(v) + " is outside the int range");
    } else {
      // When a key appears twice, the later value replaces the earlier one.
      values.insert_or_assign(key_, static_cast<int>(v));
    }
    return true;
  }
  bool number_float(double, const std::string& text) {
    if (overflowed()) return true;
    if (depth_ != 1) return depth_ > 1 || not_an_object();
    // The parser turns an integer too long for 64 bits into a float; it is still an integer.
    if (text.find_first_of(".eE") == std::string::npos) {
      skip("the integer " + text + " is outside the int range");
      return true;
    }
    float f = 0.0f;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), f);
    // 1e39 passes the earlier scan because a double can hold it, but a float ends near 3.4e38, so
    // it is skipped here.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(f)) {
      skip("the number " + text + " is outside the float range");
    } else {
      values.insert_or_assign(key_, f);
    }
    return true;
  }
  bool string(std::string& v) {
    if (depth_ != 1) return depth_ > 1 || not_an_object();
    values.insert_or_assign(key_, std::move(v));
    return true;
  }
  bool binary(Json::binary_t&) { return scalar_junk("binary data"); }
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    // Must run before the depth goes up, since at_entry() is true only at depth 1.
    if (at_entry()) skip("an object is not an int, float or string");
    ++depth_;
    return true;
  }
  bool key(std::string& k) {
    // Keys inside nested objects are ignored, so key_ keeps naming the top-level entry.
    if (depth_ == 1) key_ = std::move(k);
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) return not_an_object();
    if (at_entry()) skip("an array is not an int, float or string");
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  // Counts every number, nested ones too, as the scan before the parse did.
  bool overflowed() {
    const std::size_t ordinal = numbers_++;
    // A lone number at the top level returns false here, so the caller goes on to report that the
    // file is not an object.
    if (depth_ == 0 || !overflowed_.contains(ordinal)) return false;
    // The scan added ordinals and tokens together in rising order, so a position in the set is
    // also the index of the token: with ordinals 2 and 5, number 5 has tokens_[1].
    const std::size_t k = static_cast<std::size_t>(std::distance(overflowed_.begin(), overflowed_.find(ordinal)));
    // A nested number gets no report of its own, as the object or array around it already has one.
    if (depth_ == 1) skip("the number " + tokens_[k] + " is outside the float range");
    return true;
  }
  bool at_entry() const { return depth_ == 1; }
  bool not_an_object() {
    error = "the top level is not a JSON object";
    return false;
  }
  bool scalar_junk(const char* what) {
    if (depth_ == 0) return not_an_object();
    if (at_entry()) skip(std::string(what) + " is not an int, float or string");
    return true;
  }
  void skip(std::string why) {
    values.erase(key_);  // a later duplicate wins, even when it is junk
    skipped.push_back({key_, std::move(why)});
  }

  int depth_ = 0;
  std::string key_;
  std::set<std::size_t> overflowed_;
  std::vector<std::string> tokens_;
  std::size_t numbers_ = 0;
};

}  // namespace

const char* Prefs::kind_name(Kind kind) {
  switch (kind) {
    case Prefs::Kind::integer: return "int";
    case Prefs::Kind::floating: return "float";
    case Prefs::Kind::text: return "string";
  }
  return "?";
}

std::string Prefs::format_float(float v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  // Infinities and NaN pass through unchanged; set_float prints them this way in its warning.
  if (!std::isfinite(v) || s.find('.') != std::string::npos) return s;
  // A bare "1" would read back as an int; "1.0e-07" keeps every float looking like one.
  const std::size_t e = s.find('e');
  s.insert(e == std::string::npos ? s.size() : e, ".0");
  return s;
}

Prefs::Prefs(fs::path data_dir, Log& log, Access access)
    : log_(&log), dir_(std::move(data_dir)), read_only_(access == Access::read_only) {
  std::error_code ec;
  if (!read_only_) fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_, ec)) {
    // is_directory can answer false without an error, for instance when the path is an ordinary
    // file, and the log line needs a reason.
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    log_->error("prefs: cannot create the data dir " + dir_.string() + ": " + ec.message() +
                "; settings will not be saved this session");
    // file_ is still empty here, which makes flush() treat the store as one held in memory.
    return;
  }
  file_ = dir_ / kFileName;
  if (!read_only_) remove_stale_temp_files();
  const FileRead r = read_regular_file(file_, kMaxFileBytes);
  // No file yet is the normal first start, so nothing is logged.
  if (r.status == FileRead::Status::missing) return;
  if (!r.ok()) {
    move_aside(r.problem);
    return;
  }
  if (std::string why; !load_text(r.text, why)) move_aside(why);
}

Prefs Prefs::in_memory(Log& log) { return Prefs(log); }

// file_ stays empty, so flush() writes nothing. Unusable text gives an empty store and a warning.
Prefs Prefs::from_text(std::string_view text, Log& log) {
  Prefs p(log);
  std::string why;
  if (!p.load_text(text, why)) log.warning("prefs: the text is unusable (" + why + ")");
  return p;
}

// Everything is gathered in the reader first, so a failed parse returns false with the reason in
// why and leaves values_ as it was.
bool Prefs::load_text(std::string_view text, std::string& why) {
  std::set<std::size_t> overflowed;
  std::vector<std::string> tokens;
  const std::string parsed = defuse_overflowing_numbers(text, overflowed, tokens);
  PrefsReader reader(std::move(overflowed), std::move(tokens));
  bool ok = false;
  try {
    ok = Json::sax_parse(parsed, &reader);
  } catch (const std::exception& e) {
    reader.error = e.what();
  }
  if (!ok) {
    why = reader.error.empty() ? std::string("it is not a JSON object") : reader.error;
    return false;
  }
  values_ = std::move(reader.values);
  // Loading does not raise dirty_, so skipped entries stay in the file until a later change is
  // flushed, which writes only the values held.
  file_has_skipped_ = !reader.skipped.empty();
  const std::string where = file_.empty() ? std::string("the saved state") : file_.string();
  for (const auto& sk : reader.skipped) log_->warning("prefs: skipped key '" + sk.key + "' in " + where + ": " + sk.why);
  return true;
}

void Prefs::move_aside(const std::string& why) {
  // This text remains in the name when the local time cannot be worked out.
  char stamp[32] = "unknown-time";
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  if (localtime_r(&now, &tm) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file_.string() + ".corrupt-" + stamp;
  std::string aside = base;
  std::error_code ec;
  // rename() would replace an existing file, so -1, -2 and so on are tried until a name is free.
  // symlink_status makes a dangling link count as taken.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)) && n < 10000; ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file_.c_str(), aside.c_str()) != 0) {
    log_->error("prefs: " + file_.string() + " is unusable (" + why + ") and cannot be moved aside to " + aside +
                ": " + os_error(errno) + "; starting with empty settings");
    return;
  }
  log_->warning("prefs: " + file_.string() + " is unusable (" + why + "); moved it aside to " + aside +
                " and starting with empty settings");
}

// A writer killed mid-flush leaves its temp file behind; one whose process is gone is garbage.
void Prefs::remove_stale_temp_files() {
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kTempPrefix)) continue;
    const std::string_view digits = std::string_view(name).substr(kTempPrefix.size());
    pid_t pid = 0;
    // A name ending in 812-3 gives pid 812 and leaves "-3" as the rest.
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    const std::string_view rest(res.ptr, static_cast<std::size_t>(digits.data() + digits.size() - res.ptr));
    // Zero and negative pids must not reach kill(), which takes them as process groups.
    if (res.ec != std::errc() || pid <= 0) continue;
    // The rest has to be empty or a dash and digits, as create_temp_file makes it; other names are
    // left alone.
    if (!rest.empty() && (rest.size() < 2 || rest[0] != '-' || rest.find_first_not_of("0123456789", 1) != std::string_view::npos))
      continue;
    // Signal 0 only asks whether the process exists. Any answer but ESRCH, including a refusal for
    // lack of permission, keeps the file.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

int Prefs::get_int(const std::string& key) const {
  const Value* v = find_kind(key, Kind::integer);
  return v != nullptr ? std::get<int>(*v) : 0;
}

float Prefs::get_float(const std::string& key) const {
  const Value* v = find_kind(key, Kind::floating);
  return v != nullptr ? std::get<float>(*v) : 0.0f;
}

std::string Prefs::get_string(const std::string& key) const {
  const Value* v = find_kind(key, Kind::text);
  return v != nullptr ? std::get<std::string>(*v) : std::string();
}

// Gives nullptr both for a missing key, silently, and for another kind, with a warning. Nothing is
// converted: an int 3 read through get_float gives 0.0f. The getters rely on the kind test here
// when they call std::get.
const Prefs::Value* Prefs::find_kind(const std::string& key, Kind wanted) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const auto held = static_cast<Kind>(it->second.index());  // the variant lists the kinds in order
  if (held == wanted) return &it->second;
  // Indexed by Kind, so the order must follow the enum.
  static constexpr const char* defaults[] = {"0", "0.0", "\"\""};
  warn_once(kind_name(wanted), key,
            "prefs: key '" + key + "' holds a " + kind_name(held) + " value but was read as " + kind_name(wanted) +
                "; using " + defaults[static_cast<int>(wanted)]);
  return nullptr;
}

void Prefs::warn_once(std::string_view what, const std::string& key, std::string_view text) const {
  // The tag joins the complaint and the key, so reading one key as the wrong kind in two ways logs
  // two warnings, each once.
  std::string tag(what);
  tag += '\n';
  tag += key;
  if (warned_.insert(std::move(tag)).second) log_->warning(text);
}

void Prefs::set(const std::string& key, Value v) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, std::move(v));
  } else if (same_value(it->second, v)) {
    // Storing an equal value leaves dirty_ alone, so repeating the same set causes no file write.
    return;
  } else {
    it->second = std::move(v);
  }
  dirty_ = true;
}

void Prefs::set_int(const std::string& key, int v) { set(key, v); }

void Prefs::set_float(const std::string& key, float v) {
  if (!std::isfinite(v)) {
    warn_once("nonfinite", key, "prefs: key '" + key + "' not set: " + format_float(v) + " cannot be saved; keeping the old value");
    return;
  }
  set(key, v);
}

void Prefs::set_string(const std::string& key, std::string v) {
  // The repair comes before the comparison in set(), so giving the same bad bytes again matches
  // the stored text and does not raise dirty_.
  if (make_utf8(v)) warn_once("utf8", key, "prefs: key '" + key + "' was given bytes that are not UTF-8; stored them as U+FFFD");
  set(key, std::move(v));
}

bool Prefs::has_key(const std::string& key) const { return values_.find(key) != values_.end(); }

void Prefs::delete_all() {
  // Has to look at the map before it is cleared. An empty store whose file held skipped entries
  // also becomes dirty, so the next flush removes them.
  if (!values_.empty() || file_has_skipped_) dirty_ = true;
  values_.clear();
}

std::vector<Prefs::Entry> Prefs::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry e{key, static_cast<Kind>(value.index()), {}};
    if (const int* i = std::get_if<int>(&value)) e.text = format_int(*i);
    else if (const float* f = std::get_if<float>(&value)) e.text = format_float(*f);
    else e.text = std::get<std::string>(value);
    out.push_back(std::move(e));
  }
  return out;
}

bool Prefs::flush() {
  if (!dirty_) return true;
  if (file_.empty() || read_only_) {
    // There is nowhere to write, so the changes count as handled and stay in memory.
    dirty_ = false;
    return true;
  }
  // dirty_ stays raised after a failure, so the next call tries again.
  if (!write_file()) return false;
  dirty_ = false;
  file_has_skipped_ = false;
  // Forgetting the old message lets the same failure be logged again if it returns after a good
  // save.
  last_write_error_.clear();
  return true;
}

std::string Prefs::file_text() const {
  std::string text = "{";
  // Only a starting guess at the size; longer text makes the string grow.
  text.reserve(64 + values_.size() * 48);
  const char* sep = "\n  ";
  for (const auto& [key, value] : values_) {
    text += sep;
    // The first entry gets no comma and each later one puts it in front, so none trails at the
    // end.
    sep = ",\n  ";
    append_json_string(text, key);
    text += ": ";
    if (const int* i = std::get_if<int>(&value)) text += format_int(*i);
    else if (const float* f = std::get_if<float>(&value)) text += format_float(*f);
    else append_json_string(text, std::get<std::string>(value));
  }
  text += values_.empty() ? "}\n" : "\n}\n";
  return text;
}

// A new file of our own, never an existing name: whatever already sits at a temp name (a link
// planted to redirect the write, a file of another writer) is left alone and the next name
// tried.
int Prefs::create_temp_file(fs::path& temp) const {
  const std::string base = std::string(kTempPrefix) + std::to_string(::getpid());
  for (int n = 0; n < 100; ++n) {
    // The temp file sits beside the target because rename() cannot cross file systems. temp also
    // tells the caller which path was tried last.
    temp = dir_ / (n == 0 ? base : base + "-" + std::to_string(n));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a taken name leads to another try; any other error returns -1 at once with errno kept
    // for the caller's log line.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool Prefs::write_file() {
  const std::string text = file_text();
  fs::path temp;
  std::string failed;  // the step that went wrong, for the log
  int err = 0;
  // Returns false so that each step below can end in "|| fail(...)". Once ok is false, the later
  // steps are skipped.
  auto fail = [&](const char* step, const fs::path& path) {
    err = errno;  // before anything below can touch it
    failed = step + path.string();
    return false;
  };
  const int fd = create_temp_file(temp);
  bool ok = fd >= 0 || fail("creating ", temp);
  ok = ok && (write_all(fd, text) || fail("writing ", temp));
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  ok = ok && (::fsync(fd) == 0 || fail("syncing ", temp));
  // The descriptor is closed even after a failure, but the test of ok keeps the first error from
  // being overwritten.
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = fail("closing ", temp);
  ok = ok && (::rename(temp.c_str(), file_.c_str()) == 0 || fail("replacing it with ", temp));
  // Runs only when this call created the temp file, so a file of another writer is not removed.
  if (!ok && fd >= 0) ::unlink(temp.c_str());
  if (ok) {
    // The rename is only durable once the directory entry is on disk too.
    const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dfd >= 0 || fail("opening the dir ", dir_);
    // EINVAL means the file system cannot sync a directory and is accepted. On other errors the
    // new file is already in place, but the false result keeps the store dirty and it is written
    // again.
    ok = ok && (::fsync(dfd) == 0 || errno == EINVAL || fail("syncing the dir ", dir_));
    if (dfd >= 0) ::close(dfd);
  }
  if (ok) return true;

  std::string message = "prefs: cannot save " + file_.string() + ": " + failed + " failed: " + os_error(err) +
                        "; keeping the settings in memory and retrying later";
  // A retry that fails in the same way builds the same message and is not logged twice.
  if (message != last_write_error_) log_->error(message);
  last_write_error_ = std::move(message);
  return false;
}

}  // namespace rc
