// Preloaded into qlhost by the tests, so that a signal can arrive at one chosen moment of the
// final write. QL_TEST_HOLD=fsync holds each fsync before it runs (the output is being flushed);
// QL_TEST_HOLD=link holds linkat and rename after they ran (the output is in place). Each hold
// says so on stderr and lasts QL_TEST_HOLD_MS milliseconds (default 3000), signals or not.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int Holds(const char* moment) {
  const char* hold = getenv("QL_TEST_HOLD");
  return hold && strcmp(hold, moment) == 0;
}

static void Hold(const char* call) {
  const int saved = errno;
  char note[64];
  const int length = snprintf(note, sizeof note, "qlhost-test: holding %s\n", call);
  if (write(STDERR_FILENO, note, (size_t)length) < 0) {
  }
  const char* ms = getenv("QL_TEST_HOLD_MS");
  const long wait = ms ? atol(ms) : 3000;
  struct timespec left = {wait / 1000, (wait % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  errno = saved;
}

int fsync(int fd) {
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  if (Holds("fsync")) Hold("fsync");
  return real(fd);
}

int linkat(int oldDir, const char* oldPath, int newDir, const char* newPath, int flags) {
  int (*real)(int, const char*, int, const char*, int) =
      (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
  const int result = real(oldDir, oldPath, newDir, newPath, flags);
  if (result == 0 && Holds("link")) Hold("linkat");
  return result;
}

int rename(const char* oldPath, const char* newPath) {
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const int result = real(oldPath, newPath);
  if (result == 0 && Holds("link")) Hold("rename");
  return result;
}
