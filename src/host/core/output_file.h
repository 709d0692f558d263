// The files a run writes (sound files, snapshots, PNGs, the event log), made so that nothing is
// lost and nothing of anyone else's is touched. The bytes go to a new hidden file in the
// output's folder, created exclusively under a random name (never through a link planted there,
// never into another run's file), which takes the output's name only when it is whole (Commit):
// two runs writing one name each leave a whole file of their own, the last one's under the
// name. An OutputFile destroyed before Commit removes its file. An existing file of the output's
// name is replaced (a link of that name too; its target is left as it is); a device or a FIFO
// that the name leads to (/dev/null, a pipe) is written in place. Errors name the output as the
// user gave it, never the hidden file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// An output that cannot be created or written; what() names it and says why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a file writer's bytes go: written at any offset, in any order.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Throws OutputError (a std::runtime_error) when the bytes cannot be written.
  virtual void WriteAt(uint64_t offset, const void* bytes, size_t size) = 0;
  // The output's name as messages show it (shown_name.h).
  virtual const std::string& name() const = 0;
  // The file being written, for a library that edits a finished file by its path before it
  // takes the output's name; empty when there is none (an output written in place).
  virtual std::filesystem::path editable_path() const { return {}; }
  // False when bytes can only be added after those written (a pipe): nothing written is placed
  // again.
  virtual bool seekable() const { return true; }
};

class OutputFile final : public ByteOutput {
 public:
  // Throws OutputError when the file cannot be created. The path "-" is standard output,
  // written in place.
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void WriteAt(uint64_t offset, const void* bytes, size_t size) override;
  // Writes after everything written so far.
  void Write(std::string_view bytes) { WriteAt(end_, bytes.data(), bytes.size()); }
  const std::string& name() const override { return name_; }
  std::filesystem::path editable_path() const override { return partial_; }
  bool seekable() const override { return seekable_; }

  // Closes the file, its errors checked; it keeps its hidden name. Throws OutputError.
  void Close();
  // Closes the file (unless Close did) and gives it the output's name. Throws OutputError.
  void Commit();

 private:
  [[noreturn]] void Fail(const char* what, int error) const;

  std::filesystem::path path_;
  std::filesystem::path partial_;  // the hidden file; empty when the output is written in place
  std::string name_;
  int fd_ = -1;
  bool closed_ = false;    // whole and closed, waiting for its name
  uint64_t position_ = 0;  // the descriptor's own position
  uint64_t end_ = 0;       // past the last byte written
  bool seekable_ = true;
};

// Removes the hidden files that process `pid`, ended before it finished them, left of its
// outputs of `path`.
void RemovePartials(const std::filesystem::path& path, int pid);

}  // namespace host
