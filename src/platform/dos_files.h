// Drive C: of the emulated DOS: a host folder served read-only, with DOS names, paths,
// directory search and file handles.
//
// Names. Every host directory is seen as a list of DOS entries in a stable order: "." and ".."
// first (subdirectories only), then the host entries sorted by host name (bytewise). A host name
// in UTF-8 is spelled in code page 437 (ASCII only when it has a character the code page lacks).
// A name that is a valid 8.3 name once put in DOS capitals keeps that name; any other name (too
// long, two dots, characters DOS cannot hold, or a clash with an earlier entry) gets a unique
// alias of the form NAME~N.EXT built from its valid characters (dos_names.h). Names beginning
// with a dot are not shown, nor are entries that are neither regular files nor directories, nor
// symbolic links that lead outside the mounted folder.
//
// Paths. A DOS path ("C:\SONGS\A.669", "SONGS\A.669", "..\X", "\") is resolved component by
// component against those lists, never handed to the host as text, so no path reaches outside
// the mounted folder: ".." at the root stays at the root. Only drive C exists. Nothing is ever
// written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc.h"

namespace platform {

class DosFileSystem {
 public:
  static constexpr uint16_t kMaxHandles = 20;  // handles 5..19; 0..4 are the standard devices

  // Mounts host_root as C:. The current directory becomes start_directory, a host path that must
  // lie inside host_root (otherwise the root). Throws std::runtime_error when host_root is not a
  // readable directory.
  DosFileSystem(const std::filesystem::path& host_root,
                const std::filesystem::path& start_directory);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // 19h: 2 (drive C). 0Eh: selecting a drive other than C changes nothing; returns the number
  // of drives (3, A: to C:).
  uint8_t CurrentDrive() const;
  uint8_t SelectDrive(uint8_t drive);
  // 47h: drive 0 = current, 3 = C; others fail. Writes the current directory without drive
  // letter and leading backslash ("" at the root, "SONGS\\OLD" below it), ASCIIZ.
  bool CurrentDirectory(uint8_t drive, char path[64]) const;
  // 3Bh: changes the current directory; false (and nothing changes) when the path does not name
  // a directory or the resulting path would exceed 63 characters.
  bool ChangeDirectory(std::string_view dos_path);

  // 3D00h: opens an existing regular file for reading; false when it does not exist, names a
  // directory, cannot be read, or no handle is free.
  bool Open(std::string_view dos_path, uint16_t* handle);
  // 3Fh: reads up to count bytes; returns the number read (0 at the end or on a bad handle).
  uint16_t Read(uint16_t handle, uint8_t* buffer, uint16_t count);
  // 42h: method 0 from the start, 1 from the current position, 2 from the end. A position before
  // the start fails. Stores the new position.
  bool Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position);
  bool Close(uint16_t handle);

  // 4Eh/4Fh: search with a DOS wildcard pattern (an optional path, then a name with * and ?) and
  // an attribute mask. Ordinary files always match the attributes; hidden, system and directory
  // entries only when their bit is in the mask. The search state is kept in record->reserved, so
  // a search continues from whatever record FindNext is given.
  bool FindFirst(std::string_view pattern, uint8_t attributes, dos::FindRecord* record);
  bool FindNext(dos::FindRecord* record);

  // Host path of the current directory (for tests and the host's start-directory check).
  std::filesystem::path CurrentHostDirectory() const;
  // Host path of the file opened last (for the host: which song the program loads); empty
  // before the first.
  const std::filesystem::path& LastOpenedHostPath() const;
  // The DOS name under which the host entry host_name of the current directory is listed;
  // empty when it is not listed (a dot name, neither file nor directory, a link leading out).
  std::string DosNameOf(std::string_view host_name) const;
  // Every entry of the current directory that is listed, "." and ".." left out, in DOS order:
  // its host name, then its DOS name. One read of the directory.
  std::vector<std::pair<std::string, std::string>> ListedNames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
