// Opening the files a run reads and replacing the files it writes, so that a special, huge or
// read-only file, or a signal at any moment, never costs the user data.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace qlhost {

// "<file>: <what is wrong>".
class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file refused for its size before it was read.
class OversizedFileError : public FileError {
public:
  using FileError::FileError;
};

// Which file a name led to when it was opened: a later look at the name can tell whether it
// still leads there.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file descriptor closed when it goes.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_ = -1;
};

// Opens a regular file for reading. A FIFO, device or folder is refused at once, without
// waiting for a writer. Throws FileError.
UniqueFd OpenRegularFile(const std::filesystem::path& path);

// The whole of a regular file of at most maxBytes; a larger one is refused before it is read
// (OversizedFileError). Empty when the file does not exist; throws FileError for anything else
// that is wrong. `opened`, when given, receives the file's identity once it is open.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, size_t maxBytes,
                                         FileIdentity* opened = nullptr);

// Whether a stop asked for (Interrupt.h) keeps a written file from appearing: an output of a
// stopped run must not, while the plug-in's own state may (the registry keeps a cancelled
// dialog's window place).
enum class OnStop { Discard, Keep };

// A file that appears complete or not at all. The data goes to an unnamed file in the target's
// folder (O_TMPFILE); Commit() flushes it and links it into place, so an interrupted or killed
// run leaves nothing behind. Where the file system has no unnamed files, a hidden named one is
// used, removed on failure and by the signal handlers. An existing target must be a regular
// file the user may write (one without any write permission counts as read-only even for root);
// it keeps its mode. Destroyed without Commit(), the writer leaves the target untouched.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::filesystem::path target, OnStop onStop = OnStop::Discard); // throws FileError
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  int Fd() const { return fd_.Get(); } // open for reading and writing
  // Flushes the file and links it into place. With OnStop::Discard, throws Interrupted
  // (Interrupt.h) when a stop was asked for before the link; one that comes later finds the file
  // in place. Throws FileError.
  void Commit();

private:
  void LinkIntoPlace();

  std::filesystem::path target_;
  OnStop onStop_;
  std::filesystem::path named_; // the named fallback's path; empty for an unnamed file
  UniqueFd fd_;
  mode_t mode_ = 0;
  bool replacing_ = false;
  bool committed_ = false;
};

// Flushes a file to the disk on a thread of its own while it is still being written, so that
// the fsync making it durable finds little left: on a virtual disk the flush, not the write, is
// the slow part. Requests made during a flush come to one more flush after it. A failed flush
// is left to the final fsync, which reports it; so is everything when no thread can be started.
class BackgroundFlush {
public:
  explicit BackgroundFlush(int fd);
  ~BackgroundFlush(); // waits for the flush under way, starts none
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  void Request();

private:
  void Run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// `text` as the whole of `path`, through AtomicFileWriter.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text, OnStop onStop = OnStop::Discard);

} // namespace qlhost
