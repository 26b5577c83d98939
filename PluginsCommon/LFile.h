// A file reached by path: its contents (the data fork) and a second stream beside it (the
// resource fork, kept as "<path>.rsrc"). Failures are thrown as LException with the system's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// Error codes thrown by LFile besides the settings-file codes 3..6: the system's errno, negated.
inline constexpr int32_t kEndOfFileErr = -39;

// Permissions of OpenDataFork / OpenResourceFork.
enum : int16_t { fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };

class LException : public std::exception {
public:
  explicit LException(int32_t code) : code_(code) {}
  ~LException() override = default;
  const char* what() const noexcept override;
  int32_t code() const { return code_; }
  [[noreturn]] static void Throw(int32_t code);

private:
  int32_t code_;
  // A length byte, then the characters; what() writes its terminator in place.
  mutable unsigned char message_[257] = {};
};

// The file's system reference.
struct FSRef {
  std::string path;
};

// A scoped block of memory; owns it until Release().
class StHandleBlock {
public:
  StHandleBlock(long size, bool throwOnFailure, bool tryTemporaryMemory);
  ~StHandleBlock();
  StHandleBlock(const StHandleBlock&) = delete;
  StHandleBlock& operator=(const StHandleBlock&) = delete;
  // Gives up ownership; the caller frees the block with std::free.
  void* Release() const;
  void* Get() const { return block_; }
  long Size() const { return size_; }

private:
  mutable void* block_;
  long size_;
};

class LFile {
public:
  LFile() = default;
  virtual ~LFile();
  LFile(const LFile&) = delete;
  LFile& operator=(const LFile&) = delete;

  virtual void SetSpecifier(const FSRef& ref);
  virtual void SetSpecifier(const char* path); // an existing regular file
  virtual void CreateNewDataFile(const char* path, unsigned int creator, unsigned int type, short script);
  virtual int OpenDataFork(short permission);
  virtual void CloseDataFork();
  virtual StHandleBlock* ReadDataFork();
  virtual void WriteDataFork(const void* bytes, unsigned long count);
  virtual void ReadBytesFromDataFork(void* bytes, unsigned long count);
  virtual void AppendBytesToDataFork(const void* bytes, unsigned long count);
  virtual void ZeroDataFork();
  virtual int OpenResourceFork(short permission);
  virtual void CloseResourceFork();

  bool IsDataForkOpen() const { return dataFork_ != -1; }

private:
  FSRef ref_;
  int dataFork_ = -1;
  int resourceFork_ = -1;
};
