/*
 * Checks that the log holds only its latest lines in memory while its file receives all of them,
 * and that a failing file is reported without losing the lines in memory.
 */
#include "engine/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rc {
namespace {

// The brackets keep a search for one number from matching inside another: "<1>" does not occur in
// "<12>".
std::string numbered(int i) { return "line <" + std::to_string(i) + ">"; }

TEST(Log, MemoryKeepsABoundedTailWhileTheFileKeepsEveryLine) {
  char dir[] = "/tmp/log_test.XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/log.txt";
  Log log;
  log.set_quiet(true);
  ASSERT_TRUE(log.open_file(path));
  // Two and a half times the cap; a cap of 1000 would mean 2500 lines, with 1500 to 2499 left in
  // memory.
  const int written = static_cast<int>(Log::kKeptLines) * 5 / 2;
  for (int i = 0; i < written; ++i) log.info(numbered(i));

  EXPECT_EQ(log.lines().size(), Log::kKeptLines);
  EXPECT_EQ(log.size(), static_cast<std::size_t>(written));
  EXPECT_EQ(log.lines().front(), numbered(written - static_cast<int>(Log::kKeptLines)));
  EXPECT_TRUE(log.contains(numbered(written - static_cast<int>(Log::kKeptLines))));
  EXPECT_FALSE(log.contains(numbered(written - static_cast<int>(Log::kKeptLines) - 1)));
  // Line numbers count every line, so a search from a remembered number still means "since then".
  EXPECT_TRUE(log.contains(numbered(written - 1), static_cast<std::size_t>(written - 1)));
  // This line is still in memory, but it lies just before the starting number, so the search must
  // pass over it.
  EXPECT_FALSE(log.contains(numbered(written - 2), static_cast<std::size_t>(written - 1)));

  std::ifstream in(path);
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) ASSERT_EQ(l, numbered(lines));
  EXPECT_EQ(lines, written);
  EXPECT_TRUE(log.file_error().empty());
  std::filesystem::remove_all(dir);
}

TEST(Log, AFileThatCannotTakeTheLinesIsReported) {
  Log log;
  log.set_quiet(true);
  // The device opens normally and refuses each write, so the error can only show up once lines are
  // logged.
  ASSERT_TRUE(log.open_file("/dev/full"));
  log.info("lost");
  log.info("lost too");
  EXPECT_NE(log.file_error().find("/dev/full: No space left on device"), std::string::npos) << log.file_error();
  EXPECT_TRUE(log.contains("lost too"));  // memory still has them
}

}  // namespace
}  // namespace rc
