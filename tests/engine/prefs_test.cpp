/*
 * Checks the preference store, from its rules in memory to its file on disk, and then the lock and
 * default location of the data dir. File tests typically write through one Prefs, flush it, and
 * open a second one on the same dir to see what really reached the disk. Damaged files, failing
 * writes and killed writers are produced for real, with odd file types, resource limits, fork and
 * signals. The log is part of the contract: ordinary cases expect it to stay empty, and repeated
 * faults expect a fixed number of lines.
 */
#include "engine/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/data_dir.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Kind = Prefs::Kind;

struct TempDir {
  fs::path path;
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/prefs_test.XXXXXX";
    // mkdtemp overwrites the X's in the buffer, so the final name is known only afterwards and
    // path is set from templ below.
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = templ;
  }
  ~TempDir() {
    // With an error_code these calls report failure instead of throwing, and an exception leaving
    // a destructor would end the process.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> names_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(prefix)) out.push_back(name);
  }
  // A directory is listed in no particular order; sorting gives the callers a stable one.
  std::sort(out.begin(), out.end());
  return out;
}

// "prefs.json.corrupt-YYYYMMDD-HHMMSS", and with `numbered` also a "-N" after it. By hand:
// <regex> trips a false uninitialised-use warning in the sanitized, optimised build.
bool is_aside_name(std::string_view name, bool numbered) {
  constexpr std::string_view prefix = "prefs.json.corrupt-";
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  // Takes exactly n digits off the front of name. On failure it returns false and leaves name as
  // it was.
  auto digits = [&](std::size_t n) {
    if (name.size() < n || !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    name.remove_prefix(n);
    return true;
  };
  if (!digits(8) || !name.starts_with('-')) return false;
  name.remove_prefix(1);
  if (!digits(6)) return false;
  if (name.empty()) return true;
  // A lone "-" has to be refused here, because digits(0) would accept the nothing that follows it.
  if (!numbered || !name.starts_with('-') || name.size() < 2) return false;
  name.remove_prefix(1);
  return digits(name.size());
}

// Returns 0 when the file cannot be examined, so callers must rule out 0 before they compare two
// results.
ino_t inode_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_ino;
}

// With == a zero and a minus zero would count as equal; comparing the bits also catches a lost
// sign.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

class PrefsTest : public testing::Test {
 protected:
  PrefsTest() { log.set_quiet(true); }
  // Each call builds a new store from whatever the file holds at that moment, which is how tests
  // simulate a restart.
  Prefs open() { return Prefs(dir(), log); }
  // One level below the temp dir and not created by the fixture, so a test that plants a file must
  // first make the directory itself.
  fs::path dir() const { return tmp.path / "data"; }
  fs::path file() const { return dir() / "prefs.json"; }

  TempDir tmp;
  Log log;
};

// --- values in memory ---------------------------------------------------------------------

TEST_F(PrefsTest, MissingKeysReadAsDefaultsSilently) {
  Prefs p = Prefs::in_memory(log);
  EXPECT_EQ(p.get_int("nope"), 0);
  EXPECT_TRUE(same_bits(p.get_float("nope"), 0.0f));
  EXPECT_EQ(p.get_string("nope"), "");
  EXPECT_FALSE(p.has_key("nope"));
  EXPECT_TRUE(p.file_path().empty());

  p.set_int("Speed", 3);
  EXPECT_TRUE(p.has_key("Speed"));
  EXPECT_FALSE(p.has_key("speed"));  // keys are case-sensitive
  EXPECT_EQ(p.get_int("speed"), 0);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_TRUE(p.dirty());
  // A store without a file has nothing to write, yet flush still succeeds and clears the dirty
  // flag.
  EXPECT_TRUE(p.flush());
  EXPECT_FALSE(p.dirty());
}

TEST_F(PrefsTest, WriteReplacesAnyEarlierKind) {
  Prefs p = Prefs::in_memory(log);
  // Insisting on a single entry shows that the new kind took the old one's place and was not
  // stored next to it.
  auto only_entry = [&](Kind kind, const std::string& text) {
    const auto e = p.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].key, "k");
    EXPECT_EQ(e[0].kind, kind);
    EXPECT_EQ(e[0].text, text);
  };
  p.set_int("k", 5);
  only_entry(Kind::integer, "5");
  p.set_float("k", 2.5f);
  only_entry(Kind::floating, "2.5");
  EXPECT_EQ(p.get_float("k"), 2.5f);
  p.set_string("k", "five");
  only_entry(Kind::text, "five");
  EXPECT_EQ(p.get_string("k"), "five");
  p.set_int("k", -7);
  only_entry(Kind::integer, "-7");
  EXPECT_EQ(p.get_int("k"), -7);
}

TEST_F(PrefsTest, WrongKindReadGivesDefaultAndWarnsOncePerKeyAndKind) {
  // The order matters: the index is cast to Kind below, so 0 must store an integer, 1 a float and
  // 2 a string.
  const std::function<void(Prefs&)> store[] = {
      [](Prefs& p) { p.set_int("lap", 3); },
      [](Prefs& p) { p.set_float("lap", 3.5f); },
      [](Prefs& p) { p.set_string("lap", "three"); },
  };
  for (int held = 0; held < 3; ++held) {
    SCOPED_TRACE(Prefs::kind_name(static_cast<Kind>(held)));
    Log l;
    l.set_quiet(true);
    Prefs p = Prefs::in_memory(l);
    store[held](p);
    for (int frame = 0; frame < 50; ++frame) {
      // The held kind is skipped, since reading it would return the stored value and not the
      // default.
      if (held != 0) {
        EXPECT_EQ(p.get_int("lap"), 0);
      }
      if (held != 1) {
        EXPECT_TRUE(same_bits(p.get_float("lap"), 0.0f));
      }
      if (held != 2) {
        EXPECT_EQ(p.get_string("lap"), "");
      }
    }
    // Fifty rounds with two wrong reads each make 100 reads, but only two distinct pairs of key
    // and kind.
    ASSERT_EQ(l.size(), 2u);  // one line for each wrong kind, not one per frame
    std::size_t line = 0;
    for (int wanted = 0; wanted < 3; ++wanted) {
      if (wanted == held) continue;
      const std::string& text = l.lines()[line++];
      EXPECT_NE(text.find("'lap'"), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("holds a ") + Prefs::kind_name(static_cast<Kind>(held))), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("read as ") + Prefs::kind_name(static_cast<Kind>(wanted))), std::string::npos) << text;
    }
  }
}

TEST_F(PrefsTest, RewritingTheSameValueAndKindLeavesTheStoreClean) {
  struct Case {
    const char* name;
    std::function<void(Prefs&)> first, second;
    bool dirty;
  };
  // The kind and the exact bits both count as part of the value: 1 to 1.0 is a change although the
  // numbers are equal, and so is 0.0 to -0.0.
  const Case cases[] = {
      {"same int", [](Prefs& p) { p.set_int("k", 4); }, [](Prefs& p) { p.set_int("k", 4); }, false},
      {"same float", [](Prefs& p) { p.set_float("k", 0.1f); }, [](Prefs& p) { p.set_float("k", 0.1f); }, false},
      {"same string", [](Prefs& p) { p.set_string("k", "a"); }, [](Prefs& p) { p.set_string("k", "a"); }, false},
      {"int to equal float", [](Prefs& p) { p.set_int("k", 1); }, [](Prefs& p) { p.set_float("k", 1.0f); }, true},
      {"string to int", [](Prefs& p) { p.set_string("k", "1"); }, [](Prefs& p) { p.set_int("k", 1); }, true},
      {"zero to minus zero", [](Prefs& p) { p.set_float("k", 0.0f); }, [](Prefs& p) { p.set_float("k", -0.0f); }, true},
      {"other int", [](Prefs& p) { p.set_int("k", 4); }, [](Prefs& p) { p.set_int("k", 5); }, true},
      {"other key", [](Prefs& p) { p.set_int("k", 4); }, [](Prefs& p) { p.set_int("j", 4); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs p = Prefs::in_memory(log);
    c.first(p);
    // Clears the flag left by the first write, so that dirty() below reflects the second write
    // alone.
    ASSERT_TRUE(p.flush());
    c.second(p);
    EXPECT_EQ(p.dirty(), c.dirty);
  }
}

TEST_F(PrefsTest, NonFiniteFloatIsRefusedAndKeepsTheOldValue) {
  Prefs p = Prefs::in_memory(log);
  p.set_float("k", 2.0f);
  ASSERT_TRUE(p.flush());
  for (int frame = 0; frame < 10; ++frame) {
    p.set_float("k", std::numeric_limits<float>::quiet_NaN());
    p.set_float("k", std::numeric_limits<float>::infinity());
  }
  EXPECT_EQ(p.get_float("k"), 2.0f);
  EXPECT_FALSE(p.dirty());
  // Twenty refused writes, NaN and infinity alike, share one warning for the key.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(log.contains("'k'"));
}

// --- the file -------------------------------------------------------------------------------

TEST_F(PrefsTest, AllKindsRoundTripThroughTheFile) {
  const std::pair<std::string, int> ints[] = {
      {"i.zero", 0}, {"i.neg", -1}, {"i.max", std::numeric_limits<int>::max()}, {"i.min", std::numeric_limits<int>::min()}};
  // Picked for the edges. Whole values such as 1.0 and 1e10 must not come back as integers, minus
  // zero must keep its sign, 16777218 lies where neighbouring floats are 2 apart, and denorm_min
  // is the smallest positive float.
  const std::pair<std::string, float> floats[] = {
      {"f.one", 1.0f},
      {"f.tenth", 0.1f},
      {"f.tiny", 1e-7f},
      {"f.minus_zero", -0.0f},
      {"f.big", 1e10f},
      {"f.2^24+2", 16777218.0f},
      {"f.max", std::numeric_limits<float>::max()},
      {"f.min_normal", std::numeric_limits<float>::min()},
      {"f.denorm", std::numeric_limits<float>::denorm_min()},
      {"f.pi", 3.14159274f},
  };
  // Covers text that JSON has to escape. The string with a NUL gives its length explicitly,
  // because the literal alone would end at the zero byte.
  const std::pair<std::string, std::string> strings[] = {
      {"s.empty", ""},
      {"s.quotes", "say \"hi\" \\ back\\slash /"},
      {"s.controls", "line\nbreak\ttab\r\x01\x1f"},
      {"s.nul", std::string("a\0b", 3)},
      {"s.unicode", "Grüße, 日本, 🚗"},
      {"key \"with\" ünïcode 🚗", "v"},
  };
  {
    Prefs p = open();
    for (const auto& [k, v] : ints) p.set_int(k, v);
    for (const auto& [k, v] : floats) p.set_float(k, v);
    for (const auto& [k, v] : strings) p.set_string(k, v);
    ASSERT_TRUE(p.flush());
  }
  // Ints stay integers and floats keep a fraction or exponent for any reader of the file.
  const auto json = nlohmann::json::parse(read_text(file()));
  // Read with a separate JSON parser, so the number form is checked in the file itself and not
  // just through the store's own reader.
  for (const auto& [k, v] : ints) EXPECT_TRUE(json.at(k).is_number_integer()) << k;
  for (const auto& [k, v] : floats) EXPECT_TRUE(json.at(k).is_number_float()) << k;

  Prefs q = open();
  for (const auto& [k, v] : ints) EXPECT_EQ(q.get_int(k), v) << k;
  for (const auto& [k, v] : floats) EXPECT_TRUE(same_bits(q.get_float(k), v)) << k << ": " << q.get_float(k);
  for (const auto& [k, v] : strings) EXPECT_EQ(q.get_string(k), v) << k;
  // The total shows that no key was dropped, merged with another or added on the way.
  EXPECT_EQ(q.entries().size(), std::size(ints) + std::size(floats) + std::size(strings));
  EXPECT_FALSE(q.dirty());
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(PrefsTest, RandomFloatsRoundTripBitForBit) {
  // The seed changes with each run; the trace prints it on failure so the same values can be
  // produced again.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<float> values;
  while (values.size() < 20000) {
    // Any 32-bit pattern may come up, so denormals and extreme exponents are covered too. NaN and
    // infinity are dropped because the store refuses them.
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (std::isfinite(f)) values.push_back(f);
  }
  // Built by append: g++ 12 warns falsely (-Wrestrict) on "f" + to_string at -O2.
  auto key = [](std::size_t i) {
    std::string k = "f";
    k += std::to_string(i);
    return k;
  };
  {
    Prefs p = open();
    for (std::size_t i = 0; i < values.size(); ++i) p.set_float(key(i), values[i]);
    ASSERT_TRUE(p.flush());
  }
  Prefs q = open();
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(same_bits(q.get_float(key(i)), values[i])) << values[i];
  }
  // The text the CLI shows reads back exactly as well, and never looks like an int.
  for (const auto& e : q.entries()) {
    ASSERT_NE(e.text.find('.'), std::string::npos) << e.text;
    float back = 0;
    std::from_chars(e.text.data(), e.text.data() + e.text.size(), back);
    // Parses the displayed text on its own and compares bits, so a display rounded to fewer digits
    // would fail here.
    ASSERT_TRUE(same_bits(back, q.get_float(e.key))) << e.text;
  }
}

TEST_F(PrefsTest, NumberFormInTheFileDecidesTheKind) {
  // The file has to be in place before the store opens, so the directory cannot be left for Prefs
  // to create.
  fs::create_directories(dir());
  // The spelling decides, not the value: 7 is an integer while 7.0 and 1e2 are floats, and a
  // quoted "7" stays text. The two limits sit exactly at the ends of the int range.
  write_text(file(), R"({"i": 7, "f": 7.0, "e": 1e2, "E": 2E-1, "negzero": -0.0,
                         "max": 2147483647, "min": -2147483648, "s": "7"})");
  Prefs p = open();
  const std::map<std::string, Kind> kinds = {{"i", Kind::integer},   {"f", Kind::floating},  {"e", Kind::floating},
                                             {"E", Kind::floating},  {"negzero", Kind::floating},
                                             {"max", Kind::integer}, {"min", Kind::integer}, {"s", Kind::text}};
  const auto entries = p.entries();
  ASSERT_EQ(entries.size(), kinds.size());
  for (const auto& e : entries) EXPECT_EQ(e.kind, kinds.at(e.key)) << e.key;
  EXPECT_EQ(p.get_float("e"), 100.0f);
  EXPECT_EQ(p.get_float("E"), 0.2f);
  EXPECT_TRUE(std::signbit(p.get_float("negzero")));
  EXPECT_EQ(p.get_int("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(p.get_int("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(PrefsTest, JunkEntriesAreSkippedWithAWarningAndTheRestKept) {
  // Must live as long as junk, which holds only a pointer to its characters.
  static const std::string many_nines(400, '9');
  // Raw JSON values, put into the file unquoted. 2147483648 is one above the largest int, 1e300
  // fits a double but not a float, and 1e400 fits neither. Each of them may cost only its own
  // entry, even where a parser would reject the number and with it the whole document.
  const std::pair<const char*, const char*> junk[] = {
      {"over", "2147483648"},     {"under", "-2147483649"}, {"huge", "99999999999999999999"},
      {"null", "null"},           {"bool", "true"},         {"array", "[1, \"a\", [2]]"},
      {"object", "{\"x\": {\"y\": 1}}"}, {"float_range", "1e300"},
      {"double_range", "1e400"},  {"negative_double_range", "-12.5e999"}, {"long_exponent", "1e99999999999999999999"},
      {"long_integer", many_nines.c_str()}, {"array_of_huge", "[1e999, 2]"},
  };
  // "digits" holds an oversized number inside a string, which has to survive: handling of huge
  // numbers must not reach into quoted text.
  std::string text = R"({"before": 1, "tiny": 1e-400, "digits": "1e999")";
  for (const auto& [k, v] : junk) text += std::string(", \"") + k + "\": " + v;
  text += R"(, "after": "kept", "last": 2})";
  fs::create_directories(dir());
  write_text(file(), text);

  Prefs p = open();
  EXPECT_EQ(p.get_int("before"), 1);
  EXPECT_EQ(p.get_string("after"), "kept");
  EXPECT_EQ(p.get_string("digits"), "1e999");
  EXPECT_EQ(p.get_int("last"), 2);
  // These are before, digits, after and last. "tiny" is not among them, and its warning is the one
  // extra line counted below.
  EXPECT_EQ(p.entries().size(), 4u);
  for (const auto& [k, v] : junk) {
    EXPECT_FALSE(p.has_key(k)) << k;
    EXPECT_TRUE(log.contains(std::string("'") + k + "'")) << k;
  }
  EXPECT_EQ(log.size(), std::size(junk) + 1);  // "tiny" is below the float range
  // Entries that cannot be used do not make the file corrupt; it is still valid JSON with an
  // object at the top.
  EXPECT_TRUE(names_starting(dir(), "prefs.json.corrupt").empty());
  EXPECT_EQ(read_text(file()), text);  // loading alone never rewrites
}

TEST_F(PrefsTest, CleanFlushTouchesNoFile) {
  Prefs p = open();
  p.set_int("a", 1);
  p.set_string("b", "x");
  ASSERT_TRUE(p.flush());
  const ino_t written = inode_of(file());
  // A 0 would mean the file is missing, and two missing files would then pass the comparison below
  // as unchanged.
  ASSERT_NE(written, 0u);

  EXPECT_TRUE(p.flush());
  // Sets the values already stored, so the store stays clean and the flush after it has nothing to
  // write.
  p.set_int("a", 1);
  p.set_string("b", "x");
  EXPECT_TRUE(p.flush());
  // Loading alone must not mark the store dirty, otherwise each start of the program would rewrite
  // the file.
  Prefs reloaded = open();
  EXPECT_TRUE(reloaded.flush());
  EXPECT_EQ(inode_of(file()), written);  // every write replaces the file, so a new inode
  EXPECT_TRUE(names_starting(dir(), "prefs.json.tmp").empty());

  p.set_int("a", 2);
  EXPECT_TRUE(p.flush());
  EXPECT_NE(inode_of(file()), written);
}

TEST_F(PrefsTest, MissingFileAndDirGiveAnEmptyStoreQuietly) {
  const fs::path nested = tmp.path / "a" / "b" / "c";
  Prefs p(nested, log);
  // The constructor creates the directory along with its missing parents, before anything is
  // saved.
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(p.file_path(), nested / "prefs.json");
  EXPECT_TRUE(p.entries().empty());
  EXPECT_TRUE(p.flush());
  EXPECT_FALSE(fs::exists(nested / "prefs.json"));  // nothing to save yet
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(PrefsTest, UncreatableDirFallsBackToMemory) {
  write_text(tmp.path / "plain", "not a dir");
  // A path below a regular file cannot be created by any user, so the case also works for root,
  // which ignores permissions.
  const fs::path bad = tmp.path / "plain" / "data";
  Prefs p(bad, log);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.lines()[0].find(bad.string()), std::string::npos) << log.lines()[0];
  // An empty path is how a store without a file shows itself, the same as one made by in_memory.
  EXPECT_TRUE(p.file_path().empty());
  p.set_int("k", 9);
  EXPECT_EQ(p.get_int("k"), 9);
  // Succeeds although nothing reaches the disk; the one line logged at construction is the only
  // sign of that.
  EXPECT_TRUE(p.flush());
  EXPECT_FALSE(p.dirty());
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::string valid = R"({"alpha": 1, "beta": 2.5, "gamma": "three"})";
  // Two groups: text that does not parse, and valid JSON such as an array or a bare number whose
  // top level is not an object. An empty file belongs to the first group and is treated as
  // corrupt, unlike a missing one.
  const std::pair<const char*, std::string> cases[] = {
      {"bad json", R"({"a": 1,, "b": 2})"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"empty", ""},
      {"array", "[1, 2]"},
      {"scalar", "42"},
      {"trailing junk", R"({"a": 1} x)"},
      {"binary", std::string("\0\xff\x10\x7f", 4)},
      {"bad utf-8 in a string", "{\"a\": \"\xff\"}"},
      {"a huge top-level number", "1e999"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Each case gets its own directory and log, so the counts of exactly one below are not
    // disturbed by earlier cases.
    TempDir t;
    Log l;
    l.set_quiet(true);
    const fs::path d = t.path / "data";
    fs::create_directories(d);
    write_text(d / "prefs.json", text);
    Prefs p(d, l);
    EXPECT_TRUE(p.entries().empty());
    EXPECT_FALSE(fs::exists(d / "prefs.json"));
    const auto aside = names_starting(d, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The first copy in a directory carries only the time, without a number behind it.
    EXPECT_TRUE(is_aside_name(aside[0], false)) << aside[0];
    // The damaged text is preserved byte for byte, so its contents can still be recovered by hand.
    EXPECT_EQ(read_text(d / aside[0]), text);
    // A single line has to name both the original path and the place the file was moved to.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NE(l.lines()[0].find((d / "prefs.json").string()), std::string::npos) << l.lines()[0];
    EXPECT_NE(l.lines()[0].find((d / aside[0]).string()), std::string::npos) << l.lines()[0];

    p.set_int("k", 1);  // and the store works on
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(Prefs(d, l).get_int("k"), 1);
  }
}

TEST_F(PrefsTest, RepeatedCorruptionKeepsEveryCopy) {
  fs::create_directories(dir());
  for (int i = 0; i < 3; ++i) {
    write_text(file(), "broken " + std::to_string(i));
    // Opening is enough to move the broken file away, which frees the name for the next round.
    Prefs p = open();
  }
  const auto aside = names_starting(dir(), "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (const auto& name : aside) {
    // The loads follow each other so quickly that their times can be equal, so a trailing number
    // is allowed here.
    EXPECT_TRUE(is_aside_name(name, true)) << name;
    contents.insert(read_text(dir() / name));
  }
  // Comparing contents and not just names shows that no copy overwrote an earlier one.
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFile) {
  {
    Prefs p = open();
    p.set_int("a", 1);
    p.set_string("b", "x");
    ASSERT_TRUE(p.flush());
    p.delete_all();
    EXPECT_FALSE(p.has_key("a"));
    EXPECT_TRUE(p.entries().empty());
    // The file still holds both entries at this point, so clearing the store has to count as an
    // unsaved change.
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.flush());
  }
  EXPECT_TRUE(open().entries().empty());

  // A file of nothing but skipped junk still differs from an empty store, so a reset rewrites it.
  write_text(file(), R"({"n": null})");
  {
    Prefs p = open();
    EXPECT_TRUE(p.entries().empty());
    p.delete_all();
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.flush());
  }
  // Taken after the null entry has already caused its warning. Opening again must add nothing,
  // which proves that the entry is gone from the file.
  const std::size_t before = log.size();
  EXPECT_TRUE(open().entries().empty());
  EXPECT_EQ(log.size(), before);
}

TEST_F(PrefsTest, InvalidUtf8IsStoredAsReplacementSoTheFileStaysReadable) {
  {
    Prefs p = open();
    // 0xff can never occur in UTF-8, and 0xc3 opens a two-byte character that is cut off by the
    // end of the string. Each becomes one replacement character, the bytes EF BF BD.
    p.set_string("name", "ok\xff\xc3");
    p.set_int("other", 5);
    // Read before the flush, so the replacement is made when the value is set and memory agrees
    // with the file from the start.
    EXPECT_EQ(p.get_string("name"), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
    ASSERT_TRUE(p.flush());
  }
  EXPECT_TRUE(log.contains("'name'"));
  Prefs q = open();
  EXPECT_EQ(q.get_string("name"), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(q.get_int("other"), 5);
  // Raw bytes in the file would have made it unparsable at the next load, and all entries would
  // have been moved aside with it.
  EXPECT_TRUE(names_starting(dir(), "prefs.json.corrupt").empty());
}

TEST_F(PrefsTest, FailedWriteKeepsTheOldFileAndValuesAndRetries) {
  struct Case {
    const char* name;
    bool needs_non_root;
    bool lasts;  // fails again on the next flush; the disk-full stand-in is gone after one try
    const char* os_error;
    std::function<void(const fs::path&)> breaks, repairs;
  };
  const Case cases[] = {
      {"read-only dir", true, true, "Permission denied",
       [](const fs::path& d) { fs::permissions(d, fs::perms(0555)); },
       [](const fs::path& d) { fs::permissions(d, fs::perms(0755)); }},
      // A full disk fails the same write() call.
      {"file size limit", false, true, "File too large",
       [](const fs::path&) {
         // By default this signal kills a process that writes past its limit; when it is ignored,
         // the write fails with an error instead.
         std::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit drops to 4 bytes. The hard limit stays unlimited, so the repair
         // step can raise the soft one again without privileges.
         const rlimit tiny{4, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [](const fs::path&) {
         const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         // The limit goes first. If the signal's default action came back earlier, a write past 4
         // bytes in between would kill the process.
         setrlimit(RLIMIT_FSIZE, &none);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
      {"dir gone", false, true, "No such file or directory",
       [](const fs::path& d) { fs::rename(d, d.string() + ".away"); },
       [](const fs::path& d) { fs::rename(d.string() + ".away", d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) {
      // Not "[  SKIPPED ]": ctest would then report the whole test as skipped, hiding the other cases.
      std::cout << c.name << ": not tried, root ignores permissions\n";
      continue;
    }
    TempDir t;
    Log l;
    l.set_quiet(true);
    const fs::path d = t.path / "data";
    Prefs p(d, l);
    p.set_int("score", 1);
    ASSERT_TRUE(p.flush());
    // The last good contents, kept to show later that the failed attempts changed nothing in the
    // file.
    const std::string old_text = read_text(d / "prefs.json");

    c.breaks(d);
    p.set_int("score", 2);
    EXPECT_FALSE(p.flush());
    if (c.lasts) {
      EXPECT_FALSE(p.flush());
    }
    // The failed flush must leave the store dirty; otherwise a later flush would see nothing to do
    // and the new value would be lost.
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.get_int("score"), 2);
    ASSERT_EQ(l.size(), 1u);  // the timer retries; the same failure is not logged again
    EXPECT_NE(l.lines()[0].find((d / "prefs.json").string()), std::string::npos) << l.lines()[0];
    EXPECT_NE(l.lines()[0].find(c.os_error), std::string::npos) << l.lines()[0];
    // Undone before the file is read, because in the "dir gone" case it is back at its path only
    // after the rename.
    c.repairs(d);

    EXPECT_EQ(read_text(d / "prefs.json"), old_text);
    // Failed attempts must also clean up after themselves and leave no partial file behind.
    EXPECT_TRUE(names_starting(d, "prefs.json.tmp").empty());
    // No value is set again before this flush, so it can only write what the failed ones left
    // pending.
    EXPECT_TRUE(p.flush());
    EXPECT_FALSE(p.dirty());
    EXPECT_EQ(Prefs(d, l).get_int("score"), 2);
  }
}

// Whatever sits at the temp file's name is neither followed nor reused nor harmed.
TEST_F(PrefsTest, ThingsPlantedAtTheTempNameAreLeftAlone) {
  // The name includes the writer's process id, so the test can work out in advance what this
  // process will use and occupy it.
  const std::string temp_name = "prefs.json.tmp-" + std::to_string(::getpid());
  struct Case {
    const char* name;
    std::function<void(const fs::path& temp, const fs::path& outside)> plant;
  };
  const Case cases[] = {
      {"link to a file outside", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }},
      {"dangling link", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o.string() + ".new", t); }},
      {"link to /dev/full", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/full", t); }},
      {"dir", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
      {"file of another writer", [](const fs::path& t, const fs::path&) { write_text(t, "theirs"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const fs::path d = t.path / "data", outside = t.path / "outside.txt";
    fs::create_directories(d);
    write_text(outside, "precious");
    c.plant(d / temp_name, outside);
    // symlink_status looks at the link itself, where fs::exists would follow it and call a
    // dangling link missing.
    const auto planted = fs::symlink_status(d / temp_name).type();
    Prefs p(d, log);
    p.set_int("score", 7);
    // The flush must succeed despite the occupied name, so the writer has to move on to another
    // one.
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(read_text(outside), "precious");
    // Opening through the dangling link for writing would have created its target, and this file
    // would exist.
    EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    EXPECT_EQ(fs::symlink_status(d / temp_name).type(), planted);
    EXPECT_EQ(Prefs(d, log).get_int("score"), 7);
    // Applies only to the case that planted a file of its own; for a link, reading would return
    // the target's text.
    if (fs::is_regular_file(fs::symlink_status(d / temp_name))) {
      EXPECT_EQ(read_text(d / temp_name), "theirs");
    }
  }
}

// Only a regular file of a sane size is read; anything else is moved aside unread and the game
// starts fresh. Each load runs in a child so a blocking or endless read fails the test, not CI.
TEST_F(PrefsTest, AFileThatIsNotARegularSmallFileIsMovedAsideUnread) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* says;
  };
  // Each would harm a plain read in its own way: a FIFO without a writer blocks, /dev/zero never
  // ends, and a directory cannot be read as a file. The last one puts kMaxFileBytes characters
  // inside a JSON object, so the quotes and braces push it over the limit.
  const Case cases[] = {
      {"FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, "it is a FIFO, not a regular file"},
      {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a character device"},
      {"dir", [](const fs::path& f) { fs::create_directory(f); }, "it is a directory"},
      {"too large", [](const fs::path& f) { write_text(f, "{\"a\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}"); },
       "larger than the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const fs::path d = t.path / "data";
    fs::create_directories(d);
    c.make(d / "prefs.json");
    // Remembered without following links, so that the check after the load can tell whether the
    // link itself was moved.
    const auto kind = fs::symlink_status(d / "prefs.json").type();
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(20);
      Log l;
      l.set_quiet(true);
      // The child's memory is lost to the parent when it exits, so its log goes to a file the
      // parent can read.
      l.open_file((t.path / "log.txt").string());
      Prefs p(d, l);
      ::_exit(p.entries().empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A load that hangs is killed by the alarm, which makes WIFEXITED false; exit status 1 means
    // that the store was not empty.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the load hung or failed, status " << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(d / "prefs.json")));
    const auto aside = names_starting(d, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The same type as before shows that the thing itself was renamed and not copied, read or
    // followed.
    EXPECT_EQ(fs::symlink_status(d / aside[0]).type(), kind);
    EXPECT_NE(read_text(t.path / "log.txt").find(c.says), std::string::npos) << read_text(t.path / "log.txt");
  }
}

TEST_F(PrefsTest, TempFilesOfDeadWritersAreRemovedOnLoad) {
  // Exits at once and is then waited for, so its process id no longer belongs to a running process
  // and files with that id look abandoned.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  fs::create_directories(dir());
  const std::string stale = "prefs.json.tmp-" + std::to_string(dead);
  // The parent is running and is not this process, so its files stand for those of another writer
  // still at work.
  const std::string live = "prefs.json.tmp-" + std::to_string(::getppid());
  // Both name forms are covered: the plain one and the one with a number, used when the plain name
  // is taken.
  for (const char* suffix : {"", "-3"}) {
    write_text(dir() / (stale + suffix), "{\"half");
    write_text(dir() / (live + suffix), "{\"being written");
  }
  Prefs p = open();
  for (const char* suffix : {"", "-3"}) {
    EXPECT_FALSE(fs::exists(dir() / (stale + suffix))) << suffix;
    EXPECT_TRUE(fs::exists(dir() / (live + suffix))) << suffix;
  }
}

// A writer killed at any instant leaves the old file or the new one, never a mix.
TEST_F(PrefsTest, KilledWriterLeavesACompleteFile) {
  // The two counters bracket what the file may hold. They have to be set on either side of the
  // write, started before it and done after the flush.
  struct Shared {
    std::atomic<int> started{0};  // counter value about to be written
    std::atomic<int> done{0};     // counter value known to be on disk
  };
  // Shared, anonymous memory stays visible on both sides of fork, so the parent can still read the
  // counters after the child has been killed.
  void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* shared = new (mem) Shared;
  // Big enough that the file takes several pages and a torn write would show.
  auto pad_for = [](int n) { return std::string(40000, static_cast<char>('a' + n % 26)) + std::to_string(n); };

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The counter value found in the file after the previous round; it rises from round to round, as
  // each child continues from the file.
  int on_disk = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log child_log;
      child_log.set_quiet(true);
      Prefs p(dir(), child_log);
      // Picks up where the killed predecessor stopped, so an earlier round's file must load
      // properly for the count to go on.
      int n = p.get_int("counter");
      // Ends the child by itself if the parent never gets to kill it.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < give_up) {
        ++n;
        shared->started.store(n);
        p.set_int("counter", n);
        p.set_string("pad", pad_for(n));
        // The parent accepts only a death by signal, so this exit code makes a failed flush show
        // up as a test failure.
        if (!p.flush()) ::_exit(3);
        shared->done.store(n);
      }
      ::_exit(0);
    }
    // Let it get past its first write, then kill it at a random moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // done keeps its value between rounds, so waiting for it to pass on_disk means that this child
    // has finished at least one write of its own.
    while (shared->done.load() <= on_disk && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Up to 8 ms, so that over the rounds the kill lands at different points of a write.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;

    const std::string text = read_text(file());
    ASSERT_TRUE(nlohmann::json::accept(text)) << "torn file of " << text.size() << " bytes";
    const auto json = nlohmann::json::parse(text);
    const int n = json.at("counter").get<int>();
    // If done is 6 and started is 7, the child died during write 7, and the file may hold 6 or 7
    // but nothing else.
    EXPECT_GE(n, shared->done.load());
    EXPECT_LE(n, shared->started.load());
    EXPECT_GT(n, on_disk);
    // Counter and pad were written together, so a pad that belongs to another count would reveal a
    // mix of two versions.
    EXPECT_EQ(json.at("pad").get<std::string>(), pad_for(n));
    on_disk = n;
  }
  Prefs after = open();
  EXPECT_EQ(after.get_int("counter"), on_disk);
  // The killed children may have left temp files; opening the store just above has to have removed
  // them, since their writers are dead.
  EXPECT_TRUE(names_starting(dir(), "prefs.json.tmp").empty());
  ::munmap(mem, sizeof(Shared));
}

// --- the data dir ---------------------------------------------------------------------------

TEST(DataDirLock, SecondAcquireFailsUntilTheFirstIsReleased) {
  TempDir t;
  const fs::path d = t.path / "data";
  std::string error;
  std::optional<DataDirLock> first = DataDirLock::acquire(d, error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(fs::exists(d / "roadcall.lock"));

  std::string second_error;
  // Refused even though the same process holds the first lock, so two owners inside one program
  // are kept apart as well.
  EXPECT_FALSE(DataDirLock::acquire(d, second_error));
  EXPECT_EQ(second_error, "another copy of roadcall is already running on the data dir " + d.string());

  // Moving keeps the lock held; only the last owner's destruction releases it.
  std::optional<DataDirLock> moved(std::move(*first));
  // The optional still contains the object that was moved from. Destroying it must not release the
  // lock, which now belongs to moved.
  first.reset();
  EXPECT_FALSE(DataDirLock::acquire(d, error));
  moved.reset();
  EXPECT_TRUE(DataDirLock::acquire(d, error)) << error;
}

TEST(DataDirLock, ProcessHoldingTheLockShutsOthersOutUntilItExits) {
  TempDir t;
  const fs::path d = t.path / "data";
  // Two pipes order the steps: ready carries the child's answer to the parent, and quit keeps the
  // child alive until the parent closes it.
  int ready[2], quit[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(quit[1]);
    std::string error;
    // Never destroyed in the child, because _exit skips destructors. What frees the lock in this
    // test is the end of the process, as it would be after a crash.
    auto lock = DataDirLock::acquire(d, error);
    const char got = lock ? 'y' : 'n';
    (void)!::write(ready[1], &got, 1);
    // Nothing is ever sent; the read returns at end of file. That needs the child to have closed
    // its own copy of quit's write end, or it would wait for itself.
    char byte;
    (void)!::read(quit[0], &byte, 1);  // until the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(quit[0]);
  char got = 0;
  // Blocks until the child has tried for the lock, so the attempt below cannot come too early.
  // Should the child die first, the read returns 0, since the parent has closed its own write end.
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');

  std::string error;
  EXPECT_FALSE(DataDirLock::acquire(d, error));
  EXPECT_NE(error.find("already running"), std::string::npos) << error;
  EXPECT_NE(error.find(d.string()), std::string::npos) << error;

  ::close(quit[1]);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  // Tried only after the child has been waited for, so its files are closed and the result does
  // not depend on timing.
  EXPECT_TRUE(DataDirLock::acquire(d, error)) << error;
}

TEST(DataDirLock, CreatesAMissingDirAndNamesOneItCannotCreate) {
  TempDir t;
  std::string error;
  EXPECT_TRUE(DataDirLock::acquire(t.path / "x" / "y", error)) << error;
  // The lock was a temporary and is already released here; the lock file stays behind, so its mere
  // presence does not mean that the dir is in use.
  EXPECT_TRUE(fs::exists(t.path / "x" / "y" / "roadcall.lock"));

  write_text(t.path / "plain", "");
  const fs::path bad = t.path / "plain" / "data";
  EXPECT_FALSE(DataDirLock::acquire(bad, error));
  // The message has to name the directory, so that a user can tell which path could not be
  // created.
  EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
}

TEST(DataDir, DefaultFollowsTheEnvironment) {
  // Puts the variables back even if the test ends early. A variable that was absent is removed
  // again and not set to an empty string, so later tests see the same environment.
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
    explicit SavedEnv(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedEnv() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
  };
  SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
  // A null pointer removes the variable and "" sets it to empty, two states the cases below tell
  // apart.
  auto set = [](const char* name, const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); };
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // XDG_DATA_HOME wins over HOME, and an empty variable counts as unset. With neither usable, the
  // result is a relative path below the current directory.
  const Case cases[] = {
      {"/xdg", "/home/p", "/xdg/roadcall"},
      {"", "/home/p", "/home/p/.local/share/roadcall"},
      {nullptr, "/home/p", "/home/p/.local/share/roadcall"},
      {nullptr, nullptr, "roadcall-data"},
      {"", "", "roadcall-data"},
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(default_data_dir(), fs::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace rc
