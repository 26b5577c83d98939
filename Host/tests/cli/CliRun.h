// qlhost run as a child process, as a user runs it: its exit status, output, error text and peak
// memory, and the folder it worked in.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Host/tests/support/TempDir.h"

extern char** environ;

namespace qlhost {

using qlhost::testing::TempDir;

struct Outcome {
  int status = -1; // exit status, or 128 + signal
  std::string out, err;
  long peakKiB = 0; // the child's peak resident memory
};

// Environment changes for a child: a value sets, nullopt removes.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Child {
public:
  // `cwd`, when given, is the folder the child starts in (relative paths are read from there);
  // `fileBytes` limits the size of every file it writes, as a full disk would (the writes fail
  // with EFBIG).
  Child(const std::vector<std::string>& args, const EnvChanges& env, const std::filesystem::path& cwd = {},
        rlim_t fileBytes = RLIM_INFINITY) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (value) environment.push_back(name + "=" + *value);
    // Everything the child needs is allocated before the fork: other threads of the test (the
    // host's worker pool among them) may hold the allocator's lock at that moment, and the child
    // would wait for it forever.
    std::vector<char*> argv{const_cast<char*>(QLHOST_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string folder = cwd.string();
    int outPipe[2], errPipe[2];
    EXPECT_EQ(::pipe(outPipe), 0);
    EXPECT_EQ(::pipe(errPipe), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(outPipe[1], 1);
      ::dup2(errPipe[1], 2);
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
      if (fileBytes != RLIM_INFINITY) {
        ::signal(SIGXFSZ, SIG_IGN); // kept across exec
        const struct rlimit limit = {fileBytes, fileBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      ::execve(QLHOST_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }

  // Reads stderr until it holds `text` (or the child closes it).
  bool WaitForError(const std::string& text) {
    while (outcome_.err.find(text) == std::string::npos)
      if (!ReadSome(err_, outcome_.err)) return false;
    return true;
  }

  void Signal(int signal) { ::kill(pid_, signal); }

  pid_t Pid() const { return pid_; }

  // A child still running after `seconds` is killed, so a hang fails the test instead of
  // blocking it (the status then says SIGKILL).
  Outcome Finish(unsigned seconds = 120) {
    std::thread guard([this, seconds] {
      std::unique_lock lock(doneMutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) ::kill(pid_, SIGKILL);
    });
    DrainBoth();
    int status = 0;
    struct rusage usage {};
    ::wait4(pid_, &status, 0, &usage);
    {
      std::lock_guard lock(doneMutex_);
      finished_ = true;
    }
    done_.notify_all();
    guard.join();
    outcome_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome_.peakKiB = usage.ru_maxrss;
    ::close(out_);
    ::close(err_);
    return outcome_;
  }

private:
  // Both pipes at once: a child that fills one while the other is read to its end would block
  // until the guard kills it.
  void DrainBoth() {
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
      struct pollfd fds[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (outOpen && fds[0].revents) outOpen = ReadSome(out_, outcome_.out);
      if (errOpen && fds[1].revents) errOpen = ReadSome(err_, outcome_.err);
    }
  }

  static bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, size_t(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  Outcome outcome_;
  std::mutex doneMutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

class QlhostCli : public ::testing::Test {
protected:
  Outcome Run(const std::vector<std::string>& args, EnvChanges env = {}) {
    return Child(args, WithDefaults(std::move(env))).Finish();
  }
  // The same from inside the test's folder.
  Outcome RunHere(const std::vector<std::string>& args, EnvChanges env = {}) {
    return Child(args, WithDefaults(std::move(env)), dir.Path()).Finish();
  }
  Child Start(const std::vector<std::string>& args, EnvChanges env = {}) {
    return Child(args, WithDefaults(std::move(env)));
  }
  EnvChanges WithDefaults(EnvChanges env) {
    env.emplace("QL_PLUGIN_PATH", QL_TEST_BUNDLE_DIR);
    env.emplace("XDG_STATE_HOME", (dir / "state").string());
    env.emplace("XDG_DATA_HOME", (dir / "data").string());
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::string WriteImage(const std::string& name, const Document& doc) {
    WriteImageFile(doc, dir / name);
    return Path(name);
  }
  bool OnlyFiles(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.is_regular_file()) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    return found == expected;
  }

  // The fixture bundle copied into `folder` of this test's folder, with `info` as its Info.json.
  std::string FixtureCopy(const std::string& info, const std::string& folder = "plug-ins") {
    const std::filesystem::path bundle = dir / folder / "FixtureFilter.plugin";
    std::filesystem::create_directories(bundle);
    std::filesystem::copy_file(std::filesystem::path(QL_TEST_BUNDLE_DIR) / "FixtureFilter.plugin" / "FixtureFilter.so",
                               bundle / "FixtureFilter.so", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(bundle / "Info.json") << info;
    return (dir / folder).string();
  }

  TempDir dir;
};

inline Document Grey(int32_t width, int32_t height, uint16_t fill) { return MakeDocument(plugInModeGrayScale, width, height, fill); }

} // namespace qlhost
