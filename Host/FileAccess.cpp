/*
 * Reads whole regular files under a size limit and replaces files so that a reader of the target's
 * name sees the old content or the complete new one. A writer checks the target, opens a temporary
 * file in the same folder, takes data through Fd(), and changes the target only in Commit();
 * failures surface as exceptions and the destructors tidy up. Fallback names are registered with
 * the interrupt code while they exist. BackgroundFlush works beside a writer on a borrowed
 * descriptor, sharing two flags under its mutex.
 */
#include "Host/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>
#include <thread>

#include "Host/Interrupt.h"

namespace qlhost {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
  throw FileError(path.string() + ": " + what);
}

std::string Reason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Rounds down to whole MiB: 3,670,016 bytes (3.5 MiB) reads "3 MiB".
std::string MiB(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The mode open(2) gives a new file: 0666 minus the umask. Reading the umask means setting it,
// so it is put straight back.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  return 0666 & ~mask;
}

// A bare "out.txt" has no parent and gives ".". The temporary file must share the target's folder
// because links and renames do not cross file systems.
std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// A short hidden name in `folder`, whatever the length of the target's name.
std::filesystem::path TemporaryName(const std::filesystem::path& folder) {
  static std::mt19937 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".ql-";
  // The - 1 leaves out the terminating zero, so 36 characters are drawn from. A clash remains
  // possible; callers create the name exclusively and retry on EEXIST.
  for (int i = 0; i < 8; ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
  return folder / name;
}

// A write may take only part of the data: if 4,096 of 10,000 bytes go out, the next call starts at
// 4,096 with 5,904 left. A result of zero counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file a rename replaces, held open across the rename: freeing a large file's blocks takes
// tens of milliseconds, which then pass on a thread of their own while the caller goes on.
class ReplacedFile {
public:
  // O_PATH takes a reference to the file without needing read permission. It must be taken before
  // the rename, while the name still leads to the old file.
  explicit ReplacedFile(const std::filesystem::path& target)
      : fd_(::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)) {}
  ~ReplacedFile() {
    struct stat st {};
    // A target that did not exist, or one under 1 MiB, is closed in place by fd_, since a thread
    // would gain little.
    if (fd_.Get() < 0 || ::fstat(fd_.Get(), &st) != 0 || st.st_size < kLargeBytes) return;
    try {
      // The thread's body is empty: the work is the close, done when the last shared pointer to
      // the descriptor goes.
      std::thread([fd = std::make_shared<UniqueFd>(std::move(fd_))] {}).detach();
    } catch (const std::system_error&) {
      // Closed here, then.
    }
  }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
  static constexpr off_t kLargeBytes = off_t(1) << 20;
  UniqueFd fd_;
};

} // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd OpenRegularFile(const std::filesystem::path& path) {
  // Non-blocking, so a FIFO with no writer cannot hold the open; reads then block as usual.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) Fail(path, "cannot open" + Reason(errno));
  struct stat st {};
  // Asks the open descriptor, not the path, so the answer holds for the very file that will be
  // read even if the name is changed meanwhile.
  if (::fstat(fd.Get(), &st) != 0) Fail(path, "cannot open" + Reason(errno));
  if (!S_ISREG(st.st_mode)) Fail(path, "is " + KindOf(st.st_mode) + ", not a file that can be read");
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, size_t maxBytes, FileIdentity* opened) {
  struct stat st {};
  // Only a missing file gives an empty result. Other stat failures fall through to
  // OpenRegularFile(), which throws with the reason.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
  const UniqueFd fd = OpenRegularFile(path);
  const auto tooLarge = [&] {
    throw OversizedFileError(path.string() + ": is " + MiB(size_t(st.st_size)) + ", larger than the " + MiB(maxBytes) +
                             " such a file may have");
  };
  if (::fstat(fd.Get(), &st) == 0) {
    if (opened) *opened = FileIdentity{st.st_dev, st.st_ino};
    // The size known now refuses a large file before any read; a file of exactly maxBytes is
    // accepted.
    if (size_t(st.st_size) > maxBytes) tooLarge();
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, "cannot read" + Reason(errno));
    if (n == 0) return text;
    // Checked again because the file may grow after fstat. With maxBytes 100,000, reads of 65,536
    // and then 34,465 bytes make 100,001 and throw before the second is appended.
    if (text.size() + size_t(n) > maxBytes)
      throw OversizedFileError(path.string() + ": is larger than the " + MiB(maxBytes) + " such a file may have");
    text.append(buffer, size_t(n));
  }
}

// ---------------------------------------------------------------------------------------------

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, OnStop onStop)
    : target_(std::move(target)), onStop_(onStop) {
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) Fail(target_, "is " + KindOf(st.st_mode) + "; it is not replaced");
    if (::access(target_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
      Fail(target_, "is read-only; it is not replaced");
    // Keeps the permission bits and drops the file type: 0100640 becomes 0640.
    mode_ = st.st_mode & 07777;
    replacing_ = true;
  } else if (errno != ENOENT) {
    Fail(target_, "cannot be written" + Reason(errno));
  } else {
    mode_ = NewFileMode();
  }
  const std::filesystem::path folder = FolderOf(target_);
  // Mode 0600 keeps the unfinished data private to the owner; Commit() sets the final mode.
  fd_ = UniqueFd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  // These errors can mean that unnamed files are not supported here. Others, such as a folder
  // without write permission, go straight to the failure below.
  if (fd_.Get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int attempt = 0; attempt < 100 && fd_.Get() < 0; ++attempt) {
      named_ = TemporaryName(folder);
      // Registered before the file is created, so there is no moment when it exists and the
      // interrupt code does not know its name.
      RegisterTemporaryFile(named_.string());
      fd_ = UniqueFd(::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
      if (fd_.Get() < 0) {
        const int error = errno;
        ForgetTemporaryFile(named_.string());
        named_.clear();
        if (error != EEXIST) break;
        errno = error;
      }
    }
  }
  if (fd_.Get() < 0) Fail(target_, "cannot create a temporary file in " + folder.string() + Reason(errno));
}

AtomicFileWriter::~AtomicFileWriter() {
  // An unnamed file needs nothing here: it vanishes when fd_ closes. After a commit, named_ still
  // holds the old name, so committed_ is what prevents the unlink.
  if (!named_.empty() && !committed_) {
    ::unlink(named_.c_str());
    ForgetTemporaryFile(named_.string());
  }
}

void AtomicFileWriter::Commit() {
  const bool heedStop = onStop_ == OnStop::Discard;
  if (heedStop) ThrowIfInterrupted();
  // Mode and data are settled before the link, so the target's name never leads to a file with the
  // temporary mode or unflushed content.
  if (::fchmod(fd_.Get(), mode_) != 0) Fail(target_, "cannot set the file's mode" + Reason(errno));
  if (::fsync(fd_.Get()) != 0) Fail(target_, "cannot flush the written file" + Reason(errno));
  // The flush of a large file takes a while, and a stop during it still leaves nothing.
  if (heedStop) ThrowIfInterrupted();
  LinkIntoPlace();
  committed_ = true;
  if (!named_.empty()) ForgetTemporaryFile(named_.string());
}

void AtomicFileWriter::LinkIntoPlace() {
  if (!named_.empty()) {
    const ReplacedFile replaced(target_);
    if (::rename(named_.c_str(), target_.c_str()) != 0) Fail(target_, "cannot replace the file" + Reason(errno));
    return;
  }
  // The unnamed file is reached through its /proc link; AT_SYMLINK_FOLLOW makes linkat link the
  // file behind it, not the link itself.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
  if (!replacing_) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    // EEXIST means the target appeared after the constructor looked; it is then replaced by the
    // rename below.
    if (errno != EEXIST) Fail(target_, "cannot create the file" + Reason(errno));
  }
  // A file cannot be linked over another: it gets a short-lived name, renamed over the target.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path name = TemporaryName(FolderOf(target_));
    RegisterTemporaryFile(name.string());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int error = errno;
      ForgetTemporaryFile(name.string());
      if (error == EEXIST) continue;
      Fail(target_, "cannot create the file" + Reason(error));
    }
    const ReplacedFile replaced(target_);
    const bool renamed = ::rename(name.c_str(), target_.c_str()) == 0;
    // Saved at once, since the unlink and the deregistration may overwrite errno before the
    // message is built.
    const int error = errno;
    if (!renamed) ::unlink(name.c_str());
    ForgetTemporaryFile(name.string());
    if (!renamed) Fail(target_, "cannot replace the file" + Reason(error));
    return;
  }
  Fail(target_, "cannot find a free temporary name");
}

// The descriptor is borrowed: the caller must keep it open until this object is destroyed.
BackgroundFlush::BackgroundFlush(int fd) : fd_(fd) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to spare: the final fsync flushes everything, as it would have anyway.
  }
}

BackgroundFlush::~BackgroundFlush() {
  // Not joinable means the thread never started, so there is nothing to wake or wait for.
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundFlush::Request() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void BackgroundFlush::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    // Tested before the request is served, so a request still pending at destruction is dropped.
    if (stopping_) return;
    // Cleared before the flush, not after: a Request() arriving during fdatasync sets it again and
    // the next wait returns at once. The lock is released meanwhile so that Request() does not
    // wait for the disk.
    requested_ = false;
    lock.unlock();
    ::fdatasync(fd_);
    lock.lock();
  }
}

// If writing or committing throws, the writer's destructor discards the temporary file and the
// target stays as it was.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text, OnStop onStop) {
  AtomicFileWriter writer(path, onStop);
  if (!WriteAll(writer.Fd(), text)) Fail(path, "cannot write" + Reason(errno));
  writer.Commit();
}

} // namespace qlhost
