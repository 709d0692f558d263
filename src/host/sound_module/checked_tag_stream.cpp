/*
 * Gives TagLib a file stream over a plain descriptor that remembers its first failure. Once a
 * fault is kept, writes, moves and truncations do nothing more, so the caller can run a whole edit
 * and look at fault() at the end. All access is at explicit offsets; position_ exists only in this
 * class, not in the descriptor.
 */
#include "host/sound_module/checked_tag_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

namespace {
constexpr long kPieceBytes = 1 << 20;
}  // namespace

CheckedTagStream::CheckedTagStream(const std::filesystem::path& path) : path_(path) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  fd_ = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) Fail();
}

CheckedTagStream::~CheckedTagStream() {
  if (fd_ >= 0) close(fd_);
}

void CheckedTagStream::Fail() {
  // Later failures do not replace the first, which is the one that explains the rest.
  if (fault_.empty()) fault_ = std::strerror(errno != 0 ? errno : EIO);
}

bool CheckedTagStream::Read(long at, char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = pread(fd_, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    // The end of the file gives false without a fault; only a read error is kept.
    if (n <= 0) {
      if (n < 0) Fail();
      return false;
    }
    bytes += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CheckedTagStream::Write(long at, const char* bytes, size_t size) {
  if (!fault_.empty()) return false;
  while (size > 0) {
    const ssize_t n = pwrite(fd_, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      Fail();
      return false;
    }
    bytes += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

TagLib::ByteVector CheckedTagStream::readBlock(unsigned long length) {
  // The request is cut to what the file still holds, so a read at or past the end gives an empty
  // vector: at 90 of 100 bytes, asking for 50 reads 10.
  const long available = std::max(0L, this->length() - position_);
  const auto size =
      static_cast<unsigned long>(std::min<long>(static_cast<long>(length), available));
  TagLib::ByteVector bytes(static_cast<unsigned int>(size), 0);
  if (size == 0 || !Read(position_, bytes.data(), size)) return {};
  position_ += static_cast<long>(size);
  return bytes;
}

void CheckedTagStream::writeBlock(const TagLib::ByteVector& data) {
  if (Write(position_, data.data(), data.size())) position_ += static_cast<long>(data.size());
}

void CheckedTagStream::Move(long from, long to, long size) {
  std::vector<char> piece(static_cast<size_t>(std::min(size, kPieceBytes)));
  for (long done = 0; done < size && fault_.empty();) {
    const long n = std::min(size - done, kPieceBytes);
    // Source and target may overlap, so the order keeps unread bytes from being overwritten.
    // Moving 2.5 MiB up takes the pieces at offsets 1.5, 0.5 and 0 MiB; moving down starts at 0.
    const long offset = to > from ? size - done - n : done;  // from the end when moving up
    if (!Read(from + offset, piece.data(), static_cast<size_t>(n))) {
      Fail();
      return;
    }
    Write(to + offset, piece.data(), static_cast<size_t>(n));
    done += n;
  }
}

void CheckedTagStream::insert(const TagLib::ByteVector& data, unsigned long start,
                              unsigned long replace) {
  const long end = length();
  const auto first = static_cast<long>(start);
  const long rest = static_cast<long>(start + replace);
  const long size = static_cast<long>(data.size());
  // The tail moves before the data is written, or longer data would overwrite it.
  if (rest < end) Move(rest, first + size, end - rest);
  Write(first, data.data(), data.size());
  // Shorter data leaves surplus at the end. In 100 bytes, 5 bytes replacing 20 at 10 move the tail
  // from 30 to 15 and cut the file to 85. The max covers a replaced range that runs past the end.
  if (first + size < rest) truncate(std::max(end - (rest - first - size), first + size));
  position_ = first + size;
}

void CheckedTagStream::removeBlock(unsigned long start, unsigned long length) {
  insert(TagLib::ByteVector(), start, length);
}

void CheckedTagStream::seek(long offset, Position p) {
  const long base = p == Current ? position_ : p == End ? length() : 0;
  // The position may lie past the end but not before the start.
  position_ = std::max(0L, base + offset);
}

long CheckedTagStream::length() {
  struct stat status {};
  if (fstat(fd_, &status) != 0) {
    Fail();
    return 0;
  }
  return static_cast<long>(status.st_size);
}

void CheckedTagStream::truncate(long length) {
  if (fault_.empty() && ftruncate(fd_, length) != 0) Fail();
}

}  // namespace host
