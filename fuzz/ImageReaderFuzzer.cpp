// Image files of any content through ReadImageFile. Built once per format (QL_FUZZ_FORMAT: 0 PNG,
// 1 TIFF, 2 JPEG); inputs without that format's signature are skipped, so each target stays on
// its reader. Whatever is read must be a consistent document.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Host/ImageFile.h"

namespace {

bool StartsWith(const uint8_t* data, size_t size, std::initializer_list<uint8_t> signature) {
  return size >= signature.size() && std::equal(signature.begin(), signature.end(), data);
}

bool OfThisFormat(const uint8_t* data, size_t size) {
#if QL_FUZZ_FORMAT == 0
  return StartsWith(data, size, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
#elif QL_FUZZ_FORMAT == 1
  return StartsWith(data, size, {'I', 'I', 42, 0}) || StartsWith(data, size, {'M', 'M', 0, 42}) ||
         StartsWith(data, size, {'I', 'I', 43, 0}) || StartsWith(data, size, {'M', 'M', 0, 43});
#else
  return StartsWith(data, size, {0xFF, 0xD8, 0xFF});
#endif
}

// The readers take regular files only: the input goes to an in-memory one, read by its /proc name.
int InputFile() {
  static const int fd = ::memfd_create("ql-fuzz-image", MFD_CLOEXEC);
  return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!OfThisFormat(data, size)) return -1; // not added to the corpus
  const int fd = InputFile();
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  try {
    const qlhost::Document doc = qlhost::ReadImageFile("/proc/self/fd/" + std::to_string(fd));
    doc.CheckConsistent();
  } catch (const qlhost::ImageFileError&) {
  }
  return 0;
}
