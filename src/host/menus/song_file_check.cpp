/*
 * Reads a file's header and puts it to the player's own tests, either to explain why the file
 * cannot be loaded or to count its playable orders.
 */
#include "host/menus/song_file_check.h"

#include <fstream>
#include <system_error>

#include "host/core/shown_name.h"
#include "playback/module_loader.h"

namespace host {

namespace {

// A file shorter than the header gives nothing, so a partly filled record is never judged.
std::optional<ModuleHeaderRecord> ReadHeader(std::ifstream& file) {
  ModuleHeaderRecord header{};
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  if (file.gcount() != sizeof header) return std::nullopt;
  return header;
}

}  // namespace

std::optional<std::string> SongFileProblem(const std::filesystem::path& song) {
  std::error_code error;
  if (!std::filesystem::exists(song, error)) return ShownName(song) + ": no such file";
  if (!std::filesystem::is_regular_file(song, error)) return ShownName(song) + " is not a file";
  const auto size = std::filesystem::file_size(song, error);
  std::ifstream file(song, std::ios::binary);
  if (error || !file) return ShownName(song) + " cannot be read";
  const std::optional<ModuleHeaderRecord> header = ReadHeader(file);
  // The size limit is tested before the cast, which would otherwise wrap: a file of 4 GiB plus
  // 1000 bytes would pass as 1000.
  if (!header || size > UINT32_MAX || !IsPlayableHeader(*header, static_cast<uint32_t>(size))) {
    return ShownName(song) +
           " is not a 669 module (its header does not describe a song the "
           "file holds)";
  }
  return std::nullopt;
}

// Does not run SongFileProblem; a file that does not open reads no bytes and so counts 0.
int SongOrderCount(const std::filesystem::path& song) {
  std::ifstream file(song, std::ios::binary);
  const std::optional<ModuleHeaderRecord> header = ReadHeader(file);
  return header ? PlayableOrderCount(*header) : 0;
}

}  // namespace host
