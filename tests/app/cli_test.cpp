// The command line as a user meets it: the real program, its output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
};

Result run(const std::string& args) {
  const std::string cmd = std::string(ROADCALL_BIN) + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/roadcall-cli-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string data() const { return "--data-dir " + path.string() + "/data"; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
};

TEST(CommandLine, PrefsSetThenGetAndList) {
  TempDir d;
  EXPECT_EQ(run("prefs " + d.data() + " set Cash int 1500").status, 0);
  Result get = run("prefs " + d.data() + " get Cash");
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "1500\n");
  EXPECT_EQ(run("prefs " + d.data() + " set musicVol float 0.5").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " set lastgiftdatetime string \"Wednesday, December 23, 2026\"").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " list").out,
            "Cash int 1500\nlastgiftdatetime string Wednesday, December 23, 2026\nmusicVol float 0.5\n");
  EXPECT_EQ(run("prefs " + d.data() + " reset").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " list").out, "");
}

TEST(CommandLine, UsageErrorsExitTwoAndNameTheProblem) {
  TempDir d;
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--no-such-flag", "--no-such-flag"},
      {"prefs " + d.data() + " set Cash int lots", "not a 32-bit integer: 'lots'"},
      {"prefs " + d.data() + " set Cash int 9999999999", "not a 32-bit integer"},
      {"prefs " + d.data() + " set Cash colour red", "unknown kind 'colour'"},
      {"prefs " + d.data() + " frobnicate", "unknown action 'frobnicate'"},
      {"prefs " + d.data() + " get", "'get' takes 1 argument(s)"},
      {"--now yesterday --headless", "--now: expected YYYY-MM-DDTHH:MM:SS"},
      {"--window 10x10", "--window: expected WxH"},
      {"--bench nonsense", "unknown benchmark 'nonsense'"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  EXPECT_EQ(run("prefs " + d.data() + " get Missing").status, 1);
}

TEST(CommandLine, ScriptsExitZeroOnSuccessOneOnAFailedExpectationTwoWhenUnreadable) {
  TempDir d;
  const std::string good = d.write("good.txt", "load-scene TestScene\nexpect scene TestScene\nframes 3\nquit\n");
  const std::string bad = d.write("bad.txt", "load-scene TestScene\nexpect TestProbe.clicks 4\n");
  const std::string broken = d.write("broken.txt", "frames 1\nteleport home\n");
  EXPECT_EQ(run("--headless " + d.data() + " --script " + good).status, 0);
  Result fail = run("--headless " + d.data() + " --script " + bad);
  EXPECT_EQ(fail.status, 1);
  EXPECT_NE(fail.out.find("bad.txt:2: expected TestProbe.clicks 4, got 0"), std::string::npos) << fail.out;
  Result refused = run("--headless " + d.data() + " --script " + broken);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("broken.txt:2: unknown command 'teleport'"), std::string::npos) << refused.out;
}

TEST(CommandLine, ASecondCopyOnTheSameDataDirIsRefused) {
  TempDir d;
  const std::string slow = d.write("slow.txt", "wait-until log \"never\" within 1000000\n");
  const std::string cmd = std::string(ROADCALL_BIN) + " --headless " + d.data() + " --script " + slow;
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + cmd + " >/dev/null 2>&1").c_str(), nullptr);
    _exit(127);
  }
  // Wait for the first copy to hold its lock.
  for (int i = 0; i < 200 && !fs::exists(d.path / "data" / "roadcall.lock"); ++i) usleep(10000);
  usleep(100000);
  Result second = run("--headless " + d.data() + " --script " + slow);
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.out.find("another copy of roadcall is already running"), std::string::npos) << second.out;
  EXPECT_EQ(run("prefs " + d.data() + " list").status, 0) << "the lock is released when the first copy ends";
}

}  // namespace
