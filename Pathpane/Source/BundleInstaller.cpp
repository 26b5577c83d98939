/*
 * Installs plug-in folders by copying each into a staging folder inside the destination and
 * renaming it into place in one step. InstallBundles opens both roots, refuses a destination
 * inside the source, lists the bundles and passes them one by one to InstallBundle. The helpers
 * take an open folder and a single entry name, and report trouble by throwing. An unusable root
 * ends the whole run with InstallError, whereas trouble with one bundle becomes text in its
 * outcome and the next bundle still gets its turn.
 */
#include "BundleInstaller.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

// All writes go through descriptors of folders this code opened without following links, so a
// name that is swapped for a link while we work can never lead outside the destination.
namespace pathpane {
namespace {

constexpr std::string_view kBundleSuffix = ".plugin";

[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Owns one file descriptor, with -1 for none. It can be moved but not copied, so a descriptor is
// closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  Descriptor(Descriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
  // The swap leaves the old descriptor in other, whose destructor closes it.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(mFd, other.mFd);
    return *this;
  }
  ~Descriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  int get() const { return mFd; }

 private:
  int mFd;
};

// O_NOFOLLOW guards only the last part of a path, which is why callers pass a single name and
// descend folder by folder.
Descriptor OpenFolder(int parent, const std::string& name, int extraFlags = O_NOFOLLOW) {
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
  if (fd < 0) ThrowErrno("cannot open " + name);
  return Descriptor(fd);
}

struct stat StatEntry(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) ThrowErrno("cannot examine " + name);
  return info;
}

// The entry names of a folder, without "." and "..".
std::vector<std::string> EntryNames(int folder) {
  // closedir also closes the descriptor it was given, so a duplicate keeps the caller's open. The
  // two share one read position, hence the rewind before reading.
  const int fd = ::dup(folder);
  if (fd < 0) ThrowErrno("cannot read a folder");
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    ThrowErrno("cannot read a folder");
  }
  ::rewinddir(listing);
  // All names are gathered before the caller acts on them, so RemoveTree can delete entries
  // without disturbing a listing in progress.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  // Sorted so that the order of work and of the reported outcomes does not depend on the file
  // system.
  std::sort(names.begin(), names.end());
  return names;
}

void CopyFileContents(int from, int to, const std::string& name) {
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno("cannot read " + name);
    if (got == 0) return;
    // write may take less than it was offered: if 40000 of 65536 bytes went out, the next call
    // offers the remaining 25536 from offset 40000.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) ThrowErrno("cannot write " + name);
      done += put;
    }
  }
}

void CopyFile(int sourceFolder, int targetFolder, const std::string& name, mode_t mode) {
  // The entry was a regular file when CopyTree looked; if it has become a link since, O_NOFOLLOW
  // makes this open fail.
  const Descriptor from(::openat(sourceFolder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (from.get() < 0) ThrowErrno("cannot open " + name);
  // O_EXCL refuses a name that already exists, so the copy cannot write into something it did not
  // create.
  const Descriptor to(::openat(targetFolder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (to.get() < 0) ThrowErrno("cannot create " + name);
  CopyFileContents(from.get(), to.get(), name);
}

void CopyLink(int sourceFolder, int targetFolder, const std::string& name) {
  std::array<char, 4096> target{};
  // readlinkat adds no end mark and cuts a long target without saying so; a result that fills the
  // buffer may be cut and counts as a failure.
  const ssize_t length = ::readlinkat(sourceFolder, name.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<size_t>(length) == target.size()) ThrowErrno("cannot read the link " + name);
  if (::symlinkat(std::string(target.data(), static_cast<size_t>(length)).c_str(), targetFolder, name.c_str()) != 0)
    ThrowErrno("cannot create the link " + name);
}

void CopyTree(int sourceFolder, int targetFolder) {
  for (const std::string& name : EntryNames(sourceFolder)) {
    const struct stat info = StatEntry(sourceFolder, name);
    // Only the permission bits are kept; set-user-ID, set-group-ID and sticky bits are dropped.
    const mode_t mode = info.st_mode & 0777;
    if (S_ISDIR(info.st_mode)) {
      // The owner's bits are added because the folder still has to be filled: one that is 0555 in
      // the source is created with 0755.
      if (::mkdirat(targetFolder, name.c_str(), mode | S_IRWXU) != 0) ThrowErrno("cannot create " + name);
      // Both temporaries live until the end of this statement, so the folders stay open during the
      // whole recursive copy.
      CopyTree(OpenFolder(sourceFolder, name).get(), OpenFolder(targetFolder, name).get());
    } else if (S_ISREG(info.st_mode)) {
      CopyFile(sourceFolder, targetFolder, name, mode);
    } else if (S_ISLNK(info.st_mode)) {
      CopyLink(sourceFolder, targetFolder, name);
    } else {
      // A pipe, socket or device makes the whole bundle fail; it is not skipped.
      throw std::runtime_error(name + " is neither a file, a folder nor a link");
    }
  }
}

// Removes a folder and everything in it, or a single file or link; a link is never followed.
void RemoveTree(int parent, const std::string& name) {
  const struct stat info = StatEntry(parent, name);
  if (S_ISDIR(info.st_mode)) {
    const Descriptor folder = OpenFolder(parent, name);
    // The contents go first, since AT_REMOVEDIR removes only an empty folder.
    for (const std::string& entry : EntryNames(folder.get())) RemoveTree(folder.get(), entry);
  }
  if (::unlinkat(parent, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0) ThrowErrno("cannot remove " + name);
}

// A new folder only this user can enter, under a name nobody can have prepared (as mkdtemp).
std::string MakeStagingFolder(int destination, const std::string& bundle) {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    // Gives names such as ".Brightness.plugin.0012ab34". They lie in the destination itself, so
    // the later rename stays on one file system, and they do not end in .plugin, so they do not
    // count as bundles.
    std::snprintf(suffix, sizeof suffix, "%08x", device());
    const std::string name = "." + bundle + "." + suffix;
    // mkdirat fails on any existing name, even a link, so success means the folder is new. A taken
    // name leads to another try.
    if (::mkdirat(destination, name.c_str(), S_IRWXU) == 0) return name;
    if (errno != EEXIST) ThrowErrno("cannot create a folder in the destination");
  }
  throw std::runtime_error("cannot find a free name for a folder in the destination");
}

// Throws in either case: the first failure stays the message, and if the clean-up fails too, the
// name of the leftover folder is added.
[[noreturn]] void RemoveAfterFailure(int destination, const std::string& staging, const std::string& failure) {
  try {
    RemoveTree(destination, staging);
  } catch (const std::exception& e) {
    throw std::runtime_error(failure + " (and a partial copy is left in " + staging + ": " + e.what() + ")");
  }
  throw std::runtime_error(failure);
}

// Whether an earlier install left a real folder of that name, which may be replaced.
bool HasEarlierCopy(int destination, const std::string& bundle) {
  struct stat info {};
  if (::fstatat(destination, bundle.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    ThrowErrno("cannot examine " + bundle);
  }
  if (!S_ISDIR(info.st_mode))
    throw std::runtime_error("a link or file of that name is already in the folder; it was left as it is");
  return true;
}

// Fills a staging folder and swaps it in, so that a failure leaves the earlier copy in place.
void InstallBundle(int sourceFolder, int destination, const std::string& bundle) {
  // Asked once, before anything is written; the answer also decides how the rename at the end
  // behaves.
  const bool replacing = HasEarlierCopy(destination, bundle);
  const std::string staging = MakeStagingFolder(destination, bundle);
  try {
    const Descriptor staged = OpenFolder(destination, staging);
    CopyTree(OpenFolder(sourceFolder, bundle).get(), staged.get());
    // Done after the copy, because a source folder without write permission would otherwise stop
    // its own staging folder from being filled.
    if (::fchmod(staged.get(), StatEntry(sourceFolder, bundle).st_mode & 0777) != 0) ThrowErrno("cannot set permissions");
    // Never replacing a name that appeared meanwhile keeps a late link or file where it is.
    const unsigned int how = replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    // An exchange makes the two names trade places, so the earlier copy ends up under the staging
    // name and is removed below.
    if (::renameat2(destination, staging.c_str(), destination, bundle.c_str(), how) != 0)
      ThrowErrno("cannot put the new copy in place");
  } catch (const std::exception& e) {
    // The rename is the last step in the block, so on failure the staging name still holds the new
    // copy and never the earlier one.
    RemoveAfterFailure(destination, staging, e.what());
  }
  if (!replacing) return;
  try {
    RemoveTree(destination, staging);
  } catch (const std::exception& e) {
    // The new copy is already in use here, yet the caller gets a failure text so that the leftover
    // folder is made known.
    throw std::runtime_error(std::string("installed, but the earlier copy is left in ") + staging + ": " + e.what());
  }
}

// Device and inode together identify a folder, whatever path or link led to it.
bool SameFolder(int a, int b) {
  struct stat first {}, second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Installing into the source, or into a folder below it, would copy the copy into itself.
bool InsideOrSame(int folder, int ancestor) {
  Descriptor current(::dup(folder));
  while (current.get() >= 0) {
    if (SameFolder(current.get(), ancestor)) return true;
    // Climbing by ".." follows the real parents, so links in the path the user gave do not hide
    // that one folder lies in the other.
    Descriptor parent(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The root is its own parent, which ends the climb.
    if (parent.get() < 0 || SameFolder(parent.get(), current.get())) return false;
    current = std::move(parent);
  }
  return false;
}

std::vector<std::string> BundleNames(int sourceFolder) {
  std::vector<std::string> bundles;
  for (const std::string& name : EntryNames(sourceFolder)) {
    // A folder named just ".plugin" does not count; a link to a folder fails the second test
    // because StatEntry looks at the link itself.
    const bool named = name.size() > kBundleSuffix.size() && name.ends_with(kBundleSuffix);
    if (named && S_ISDIR(StatEntry(sourceFolder, name).st_mode)) bundles.push_back(name);
  }
  return bundles;
}

Descriptor OpenChosenFolder(const std::string& path, const char* role) {
  // The folder itself may be a link the user chose; only what lies below it is never followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw InstallError(std::string("cannot open the ") + role + " " + path + ": " + std::strerror(errno));
  return Descriptor(fd);
}

}  // namespace

std::vector<BundleOutcome> InstallBundles(const std::string& source, const std::string& destination) {
  const Descriptor sourceFolder = OpenChosenFolder(source, "folder of plug-ins to install");
  const Descriptor destinationFolder = OpenChosenFolder(destination, "destination folder");
  // Checked before anything is created in the destination.
  if (InsideOrSame(destinationFolder.get(), sourceFolder.get()))
    throw InstallError(destination + " is the folder of plug-ins to install or lies inside it");
  std::vector<std::string> bundles;
  try {
    bundles = BundleNames(sourceFolder.get());
  } catch (const std::exception& e) {
    throw InstallError(std::string("cannot list ") + source + ": " + e.what());
  }
  if (bundles.empty()) throw InstallError("there are no plug-ins (folders named *.plugin) in " + source);

  std::vector<BundleOutcome> outcomes;
  for (const std::string& bundle : bundles) {
    try {
      InstallBundle(sourceFolder.get(), destinationFolder.get(), bundle);
      // The empty failure text is what marks a bundle as installed.
      outcomes.push_back({bundle, {}});
    } catch (const std::exception& e) {
      outcomes.push_back({bundle, e.what()});
    }
  }
  return outcomes;
}

}  // namespace pathpane
