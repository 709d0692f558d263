/*
 * Works out from a module's ELF headers how many bytes its file must have, and compares that with
 * its real size. NeededBytes takes the furthest end among the header, the two tables and the
 * contents they describe; ModuleFileDamage turns the result into a message. Nothing is mapped, so
 * a short file shows up as a failed read.
 */
#include "host/process/module_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);
using Section = ElfW(Shdr);

// The file's bytes [offset, offset + size) read whole; false when the file ends before.
bool ReadAt(int fd, uint64_t offset, void* into, size_t size) {
  auto* at = static_cast<char*>(into);
  // pread may return less than was asked, so the loop goes on from where it stopped; zero means
  // the end of the file.
  while (size > 0) {
    const ssize_t n = pread(fd, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The end of a table of `count` entries of `entry` bytes from `offset`, or UINT64_MAX when that
// does not fit in 64 bits.
uint64_t TableEnd(uint64_t offset, uint64_t count, uint64_t entry) {
  // Dividing avoids the overflow that multiplying could cause, and the zero test avoids dividing
  // by zero. 13 entries of 56 bytes from offset 64 end at 792.
  if (count != 0 && entry > (UINT64_MAX - offset) / count) return UINT64_MAX;
  return offset + count * entry;
}

template <typename Entry>
std::optional<std::vector<Entry>> ReadTable(int fd, uint64_t offset, size_t count) {
  std::vector<Entry> entries(count);
  if (!ReadAt(fd, offset, entries.data(), count * sizeof(Entry))) return std::nullopt;
  return entries;
}

// The bytes of the file that the module's tables and contents take, or why it is no module of
// this machine.
std::optional<uint64_t> NeededBytes(int fd, std::string& fault) {
  Header header{};
  // A file too short for the header needs at least the header, so it is reported as cut short and
  // not as a foreign file.
  if (!ReadAt(fd, 0, &header, sizeof header)) return sizeof header;
  const bool native = std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
                      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
                      header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN &&
                      header.e_phentsize == sizeof(Segment) &&
                      (header.e_shnum == 0 || header.e_shentsize == sizeof(Section));
  if (!native) {
    fault = "not a shared library of this machine";
    return std::nullopt;
  }
  uint64_t needed =
      std::max({uint64_t{sizeof header}, TableEnd(header.e_phoff, header.e_phnum, sizeof(Segment)),
                TableEnd(header.e_shoff, header.e_shnum, sizeof(Section))});
  const auto segments = ReadTable<Segment>(fd, header.e_phoff, header.e_phnum);
  const auto sections = ReadTable<Section>(fd, header.e_shoff, header.e_shnum);
  // A table that could not be read counts through its own end, which is already in the sum, so the
  // contents need not be known.
  if (!segments || !sections) return needed;
  for (const Segment& segment : *segments) {
    // The size in the file counts, not the size in memory, which may be larger for zero-filled
    // data.
    needed = std::max(needed, TableEnd(segment.p_offset, 1, segment.p_filesz));
  }
  for (const Section& section : *sections) {
    // Such a section (.bss) has a size but takes no bytes of the file.
    if (section.sh_type != SHT_NOBITS) {
      needed = std::max(needed, TableEnd(section.sh_offset, 1, section.sh_size));
    }
  }
  return needed;
}

}  // namespace

std::optional<std::string> ModuleFileDamage(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  struct stat status {};
  std::string fault;
  std::optional<uint64_t> needed;
  if (fstat(fd, &status) != 0) {
    fault = std::string("cannot be read: ") + std::strerror(errno);
  } else {
    needed = NeededBytes(fd, fault);
  }
  close(fd);
  // Without a needed size, the fault has been filled in by one of the two branches above.
  if (!needed) return fault;
  const auto size = static_cast<uint64_t>(status.st_size);
  if (*needed <= size) return std::nullopt;
  // This value marks an end beyond 64 bits, which no file can have, so the header itself is wrong
  // and a byte count would mislead.
  if (*needed == UINT64_MAX) return std::string("not a shared library of this machine");
  return "cut short at " + std::to_string(size) + " bytes, of the " + std::to_string(*needed) +
         " it needs";
}

}  // namespace host
