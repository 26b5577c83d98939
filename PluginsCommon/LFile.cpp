/*
 * Reads and writes a file through POSIX descriptors, one for each of its two forks, with -1
 * meaning closed. SetSpecifier picks the path, an open call makes the descriptor, and the transfer
 * methods then work at its current position. Failures surface as LException.
 */
#include "PluginsCommon/LFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must run before another call can change errno; -1 stands in when no error is set.
[[noreturn]] void ThrowSystemError() { LException::Throw(errno > 0 ? -errno : -1); }

int OpenFlags(short permission) {
  switch (permission) {
  case fsRdPerm: return O_RDONLY;
  case fsWrPerm: return O_WRONLY;
  default: return O_RDWR;
  }
}

// The descriptor is forgotten before the throw, so a failed close is not repeated on a number the
// system may have reused.
void CloseFork(int& fork) {
  if (fork == -1) return;
  int err = ::close(fork);
  fork = -1;
  if (err != 0) ThrowSystemError();
}

// A failed open leaves -1: the first transfer on it then fails with the system's error.
int OpenFork(const std::string& path, short permission) {
  return ::open(path.c_str(), OpenFlags(permission) | O_CLOEXEC);
}

} // namespace

const char* LException::what() const noexcept {
  // A length of 255 puts the terminator at index 256, the last of the array.
  size_t length = message_[0];
  if (length > 255) length = 255;
  message_[1 + length] = 0;
  return reinterpret_cast<const char*>(message_ + 1);
}

void LException::Throw(int32_t code) { throw LException(code); }

// An empty block still asks for one byte, so null means failure and not size 0.
StHandleBlock::StHandleBlock(long size, bool throwOnFailure, bool)
    : block_(std::malloc(size > 0 ? size_t(size) : 1)), size_(size) {
  // The system has no separate temporary memory to fall back on.
  if (!block_ && throwOnFailure) LException::Throw(-108);
}

StHandleBlock::~StHandleBlock() { std::free(block_); }

void* StHandleBlock::Release() const {
  void* block = block_;
  block_ = nullptr;
  return block;
}

// Each close has its own try: nothing may leave a destructor, and a failure in one must not skip
// the other.
LFile::~LFile() {
  try {
    CloseDataFork();
  } catch (const LException&) {
  }
  try {
    CloseResourceFork();
  } catch (const LException&) {
  }
}

// Open descriptors belong to the old path, and the open calls would go on returning them.
void LFile::SetSpecifier(const FSRef& ref) {
  CloseDataFork();
  CloseResourceFork();
  ref_ = ref;
}

void LFile::SetSpecifier(const char* path) {
  struct stat info;
  if (!path || ::stat(path, &info) != 0) ThrowSystemError();
  // A folder, pipe or device is no settings file; a pipe would even block the open.
  if (!S_ISREG(info.st_mode)) LException::Throw(-EINVAL);
  SetSpecifier(FSRef{path});
}

void LFile::CreateNewDataFile(const char* path, unsigned int, unsigned int, short) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd == -1) ThrowSystemError();
  ::close(fd);
  SetSpecifier(FSRef{path});
}

int LFile::OpenDataFork(short permission) {
  // An open fork is returned as it is; a new permission takes effect only after a close.
  if (dataFork_ == -1) dataFork_ = OpenFork(ref_.path, permission);
  return dataFork_;
}

void LFile::CloseDataFork() { CloseFork(dataFork_); }

// Needs an open data fork; the caller deletes the returned block.
StHandleBlock* LFile::ReadDataFork() {
  off_t length = ::lseek(dataFork_, 0, SEEK_END);
  if (length < 0 || ::lseek(dataFork_, 0, SEEK_SET) < 0) ThrowSystemError();
  auto* block = new StHandleBlock(long(length), true, false);
  try {
    ReadBytesFromDataFork(block->Get(), static_cast<unsigned long>(length));
  } catch (...) {
    delete block;
    throw;
  }
  return block;
}

// Overwrites from the start without shortening: 4 bytes written to a 10-byte file leave the last 6
// in place.
void LFile::WriteDataFork(const void* bytes, unsigned long count) {
  if (::lseek(dataFork_, 0, SEEK_SET) < 0) ThrowSystemError();
  AppendBytesToDataFork(bytes, count);
}

void LFile::ReadBytesFromDataFork(void* bytes, unsigned long count) {
  auto* at = static_cast<char*>(bytes);
  while (count > 0) {
    ssize_t got = ::read(dataFork_, at, count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowSystemError();
    if (got == 0) LException::Throw(kEndOfFileErr);
    at += got;
    count -= static_cast<unsigned long>(got);
  }
}

void LFile::AppendBytesToDataFork(const void* bytes, unsigned long count) {
  auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t put = ::write(dataFork_, at, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) ThrowSystemError();
    at += put;
    count -= static_cast<unsigned long>(put);
  }
}

// Leaves the file position where it was; WriteDataFork rewinds by itself.
void LFile::ZeroDataFork() { (void)::ftruncate(dataFork_, 0); }

int LFile::OpenResourceFork(short permission) {
  if (resourceFork_ == -1) resourceFork_ = OpenFork(ref_.path + ".rsrc", permission);
  if (resourceFork_ == -1) ThrowSystemError();
  return resourceFork_;
}

void LFile::CloseResourceFork() { CloseFork(resourceFork_); }
