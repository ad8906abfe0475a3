// The command line as a user meets it: the real program, its output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A status of -1 means that the program did not exit by itself, for example because a signal ended
// it.
struct Result {
  int status = -1;
  std::string out;
};

// The bound turns a run that would hang (a FIFO read, an endless file) into a failure.
Result run(const std::string& args) {
  // The shell splits args, so a test itself quotes a value with spaces or an empty path. Both
  // output streams go into the same pipe, which lets out be searched for error messages too.
  const std::string cmd = "timeout -s KILL 60 " + std::string(ROADCALL_BIN) + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  // The pipe has been read to its end by now. A program blocked on a full pipe would never exit,
  // and pclose would wait for it.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/roadcall-cli-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string data() const { return "--data-dir " + path.string() + "/data"; }
  std::string fifo(const std::string& name) const {
    mkfifo((path / name).c_str(), 0644);
    return (path / name).string();
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
};

// Each run is a new process, so the values have to come back from disk. The list is sorted by
// name, not by time of setting: musicVol is set before lastgiftdatetime and listed after it.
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
  // 9999999999 is over the 32-bit limit of 2147483647, and -inf reads as a float but is not
  // finite. Some messages contain a path in a randomly named directory, so a part of the output is
  // looked for and not the whole.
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
      {"--headless --data-dir ''", "--data-dir: expected a directory, got an empty path"},
      {"prefs --data-dir '' list", "--data-dir: expected a directory, got an empty path"},
      {"prefs " + d.data() + " set musicVol float -inf", "not a finite float: '-inf'"},
      {"--headless " + d.data() + " --script /dev/zero", "/dev/zero: cannot read the script: it is a character device"},
      {"--headless " + d.data() + " --script " + d.fifo("script.fifo"), "script.fifo: cannot read the script: it is a FIFO"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // A missing key is an answer and not a misuse, hence 1 and not 2.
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
  // Waiting up to a day for a log line keeps the first copy alive, and with it the lock, until the
  // test ends it.
  const std::string slow = d.write("slow.txt", "wait-until log \"never\" within 86400\n");
  const std::string cmd = std::string(ROADCALL_BIN) + " --headless " + d.data() + " --script " + slow;
  pid_t pid = fork();
  if (pid == 0) {
    // exec replaces the shell with the program, so pid is the program itself and SIGTERM below
    // reaches it. If the shell can't be started, _exit leaves the child without running the test
    // process's exit handlers.
    execl("/bin/sh", "sh", "-c", ("exec " + cmd + " >/dev/null 2>&1").c_str(), nullptr);
    _exit(127);
  }
  // Wait for the first copy to hold its lock.
  for (int i = 0; i < 200 && !fs::exists(d.path / "data" / "roadcall.lock"); ++i) usleep(10000);
  // The file alone does not prove that the lock on it has been taken, so a further 0.1 s passes.
  usleep(100000);
  Result second = run("--headless " + d.data() + " --script " + slow);
  kill(pid, SIGTERM);
  int st = 0;
  // The first copy must be gone before the prefs run below, or its lock could still be held.
  waitpid(pid, &st, 0);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.out.find("another copy of roadcall is already running"), std::string::npos) << second.out;
  EXPECT_EQ(run("prefs " + d.data() + " list").status, 0) << "the lock is released when the first copy ends";
}

// A child running the program through the shell, its output in a file.
struct Child {
  pid_t pid = -1;
  int wait() const {
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
};

// as_nobody: the run does not bypass file permissions, as a root test process would.
Child start(const std::string& args, const fs::path& output, bool as_nobody = false) {
  const std::string cmd = "exec " + std::string(ROADCALL_BIN) + " " + args + " >" + output.string() + " 2>&1";
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    // The group goes first: after setuid the process no longer has the right to change it. Status
    // 126 sets a failed switch apart from the program's own statuses.
    if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execl("/bin/sh", "sh", "-c", cmd.c_str(), nullptr);
    _exit(127);
  }
  return c;
}

std::string read_file(const fs::path& p) {
  // A missing file reads as an empty string, which lets a loop poll a log that is not there yet.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CommandLine, AStopSignalEndsTheRunWithTheSignalsStatusAfterSaving) {
  // The program has to catch the signal, save, and exit with 128 plus its number: 143 for SIGTERM,
  // 130 for SIGINT. Dying from the signal itself would show as -1.
  const std::pair<int, int> cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGINT, 128 + SIGINT}};
  for (const auto& [sig, status] : cases) {
    SCOPED_TRACE(sig);
    TempDir d;
    ASSERT_EQ(run("prefs " + d.data() + " set Privacy int 1").status, 0);
    const std::string script = d.write("s.txt",
                                       "ads all nofill\nwait-until scene MainMenu within 8\ncall gui.qualitysettinghigh\n"
                                       "wait 86400\n");
    const fs::path log = d.path / "log.txt";
    Child c = start("--headless " + d.data() + " --log " + log.string() + " --script " + script, d.path / "out.txt");
    for (int i = 0; i < 3000 && read_file(log).find("s.txt:4: wait") == std::string::npos; ++i) usleep(10000);
    kill(c.pid, sig);
    EXPECT_EQ(c.wait(), status) << read_file(d.path / "out.txt");
    EXPECT_EQ(run("prefs " + d.data() + " get quality").out, "2\n") << "the change before the signal is saved";
  }
}

TEST(CommandLine, ALogFileThatCannotBeWrittenFailsTheRunAndSaysSo) {
  TempDir d;
  const std::string good = d.write("good.txt", "load-scene TestScene\nframes 3\n");
  // /dev/full can be opened, but each write to it fails for lack of space. The script has nothing
  // in it that fails, so the 1 comes from the log.
  Result r = run("--headless " + d.data() + " --log /dev/full --script " + good);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot write the log file /dev/full: No space left on device"), std::string::npos) << r.out;
}

TEST(CommandLine, PrefsListKeepsOneEntryALineAndValuesMayStartWithADash) {
  TempDir d;
  fs::create_directory(d.path / "data");
  // The raw string leaves the escapes to the JSON parser, so the stored value holds a real
  // newline, tab, escape character, backslash and U+009B. The list has to print each of them
  // escaped: a raw newline would split the entry, and the control characters would reach the
  // terminal.
  d.write("data/prefs.json", R"({"name": "two\nlines\t\u001b[31mred\\\u009b"})");
  EXPECT_EQ(run("prefs " + d.data() + " set musicVol float -0.5").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " set Cash int -5").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " set -odd string -x").status, 0);
  EXPECT_EQ(run("prefs " + d.data() + " list").out,
            "-odd string -x\nCash int -5\nmusicVol float -0.5\nname string two\\nlines\\t\\x1b[31mred\\\\\\u009b\n");
  EXPECT_EQ(run("prefs " + d.data() + " get musicVol").out, "-0.5\n");
}

TEST(CommandLine, AReadOnlyDataDirPlaysWithoutSavingWithOneMessage) {
  for (const bool lock_file : {false, true}) {
    SCOPED_TRACE(lock_file ? "with a lock file" : "without a lock file");
    TempDir d;
    // mkdtemp gives access to the owner alone, but the run as another user has to pass through
    // this directory.
    fs::permissions(d.path, fs::perms(0755));
    ASSERT_EQ(run("prefs " + d.data() + " set Privacy int 1").status, 0);
    const fs::path data = d.path / "data";
    const std::string before = read_file(data / "prefs.json");
    if (lock_file) {
      fs::permissions(data / "roadcall.lock", fs::perms(0666));  // as when the player owns it
    } else {
      fs::remove(data / "roadcall.lock");
    }
    // At 0555 an ordinary user can neither create nor replace a file in here, so a missing lock
    // file stays missing, while an existing one can still be opened.
    fs::permissions(data, fs::perms(0555));
    fs::create_directory(d.path / "out");
    fs::permissions(d.path / "out", fs::perms(0777));
    const std::string script = d.write("s.txt", "ads all nofill\nwait-until scene MainMenu within 8\ncall gui.qualitysettinghigh\n");
    Child c = start("--headless " + d.data() + " --script " + script, d.path / "out" / "1.txt", true);
    // The comma makes the wait finish before the output is read.
    const std::string out = (c.wait(), read_file(d.path / "out" / "1.txt"));
    Child again = start("--headless " + d.data() + " --script " + script, d.path / "out" / "2.txt", true);
    EXPECT_EQ(again.wait(), 0) << read_file(d.path / "out" / "2.txt");
    EXPECT_NE(out.find("data dir " + data.string() + " is read-only: playing without saving"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot"), std::string::npos) << out;
    EXPECT_EQ(read_file(data / "prefs.json"), before);
    EXPECT_EQ(fs::exists(data / "roadcall.lock"), lock_file);
    // Without write permission on the directory, the TempDir destructor could not delete what is
    // inside.
    fs::permissions(data, fs::perms(0755));
  }
}

}  // namespace
