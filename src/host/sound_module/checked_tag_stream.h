// The file TagLib edits, through a stream of our own: TagLib's own file stream drops the errors
// of its writes, this one keeps the first, so that a tag that did not reach the disk is never
// taken for written. Reads and writes are pread and pwrite at the stream's position; insert and
// removeBlock move the rest of the file a piece at a time.
#pragma once

#include <taglib/tiostream.h>

#include <filesystem>
#include <string>

namespace host {

class CheckedTagStream : public TagLib::IOStream {
 public:
  // Opens `path` to read and write; fault() says when it could not.
  explicit CheckedTagStream(const std::filesystem::path& path);
  ~CheckedTagStream() override;
  CheckedTagStream(const CheckedTagStream&) = delete;
  CheckedTagStream& operator=(const CheckedTagStream&) = delete;

  // The first failure (its errno text), or empty.
  const std::string& fault() const { return fault_; }

  TagLib::FileName name() const override { return path_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0,
              unsigned long replace = 0) override;
  void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
  bool readOnly() const override { return false; }
  bool isOpen() const override { return fd_ >= 0; }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return position_; }
  long length() override;
  void truncate(long length) override;

 private:
  // The bytes [from, from + size) of the file moved to `to`, a piece at a time, from the end
  // when they move up.
  void Move(long from, long to, long size);
  bool Read(long at, char* bytes, size_t size);
  bool Write(long at, const char* bytes, size_t size);
  void Fail();

  std::filesystem::path path_;
  int fd_ = -1;
  long position_ = 0;
  std::string fault_;
};

}  // namespace host
