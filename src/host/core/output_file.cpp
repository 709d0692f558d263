#include "host/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>

#include "host/core/shown_name.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr char kPartialEnd[] = ".partial";

// The start of the hidden names of process `pid` for the output: a point, the output's name
// (cut to fit a file name's 255 bytes) and the process id.
std::string PartialStart(const fs::path& path, int pid) {
  constexpr size_t kNameBytes = 200;
  return "." + path.filename().native().substr(0, kNameBytes) + "." + std::to_string(pid) + ".";
}

// The generator of the hidden names' random parts, seeded by the kernel through getentropy, which
// the web build's runtime has too (std::random_device would first ask the CPU what it offers, a
// trip out of the guest under a hypervisor); the clock where the kernel gives nothing.
std::minstd_rand NameGenerator() {
  uint32_t seed = 0;
  if (getentropy(&seed, sizeof seed) != 0) {
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return std::minstd_rand(seed);
}

// A hidden name of this process beside the output: PartialStart, a random part and ".partial".
fs::path PartialName(const fs::path& path, std::minstd_rand& random) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = PartialStart(path, getpid());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int i = 0; i < 8; ++i) name += kLetters[letter(random)];
  return path.parent_path() / (name + kPartialEnd);
}

// Opens an output that is a device or a FIFO, to be written in place; -1 for anything else.
int OpenInPlace(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
    return -1;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  // What was opened must still be no regular file (the name may have changed meanwhile).
  if (fd >= 0 && (fstat(fd, &status) != 0 || S_ISREG(status.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

OutputFile::OutputFile(const fs::path& path) : path_(path), name_(ShownName(path)) {
  if (path == "-") {
    name_ = "standard output";
    fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) Fail("cannot write", errno);
  } else {
    if (path.filename().empty()) Fail("cannot create", EISDIR);
    fd_ = OpenInPlace(path);
  }
  if (fd_ >= 0) {
    seekable_ = lseek(fd_, 0, SEEK_CUR) == 0;  // a file from its start, not a pipe or appended to
    return;
  }
  std::error_code error;
  if (fs::is_directory(path, error)) Fail("cannot create", EISDIR);
  std::minstd_rand random = NameGenerator();
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    partial_ = PartialName(path, random);
    fd_ = open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int cause = errno;
    partial_.clear();
    Fail("cannot create", cause);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  if (!partial_.empty()) unlink(partial_.c_str());
}

void OutputFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
  if (fd_ < 0) Fail("cannot write", EBADF);
  const auto* at = static_cast<const char*>(bytes);
  // Bytes that go on from the descriptor's position are written, not placed, so that an output
  // written in place may be a pipe.
  const bool sequential = offset == position_;
  while (size > 0) {
    const ssize_t n =
        sequential ? write(fd_, at, size) : pwrite(fd_, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", n < 0 ? errno : EIO);
    const auto written = static_cast<size_t>(n);
    at += written;
    size -= written;
    offset += written;
    if (sequential) position_ = offset;
    end_ = std::max(end_, offset);
  }
}

void OutputFile::Close() {
  if (fd_ < 0) Fail("cannot write", EBADF);
  const int fd = fd_;
  fd_ = -1;
  closed_ = true;
  if (close(fd) != 0) {
    closed_ = false;  // not whole: it takes no name
    Fail("cannot write", errno);
  }
}

void OutputFile::Commit() {
  if (!closed_) Close();
  if (partial_.empty()) return;
  if (rename(partial_.c_str(), path_.c_str()) != 0) Fail("cannot write", errno);
  partial_.clear();
}

void RemovePartials(const fs::path& path, int pid) {
  const std::string start = PartialStart(path, pid);
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().native();
    std::error_code ignored;  // a file that is gone already is what was wanted
    if (name.starts_with(start) && name.ends_with(kPartialEnd)) fs::remove(entry->path(), ignored);
  }
}

void OutputFile::Fail(const char* what, int error) const {
  throw OutputError(std::string(what) + " " + name_ + ": " + std::strerror(error));
}

}  // namespace host
