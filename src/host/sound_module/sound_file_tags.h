// The tags of a finished sound file, written by TagLib into the file at its path: Vorbis
// comments in FLAC, Ogg Vorbis and Ogg Opus (TITLE, COMMENT, ENCODER and the named fields), an
// ID3v2 tag in MP3 (TIT2, COMM, TSSE, and a TXXX frame for each named field). What the file
// held before (libsndfile's own fields) is replaced.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/core/sound_tags.h"

namespace host {

// Whether WriteSoundFileTags writes the format of `suffix` (lower case, no point).
bool TagsWrittenAfterwards(std::string_view suffix);

// Throws std::runtime_error saying `name` when the file cannot be read or written.
void WriteSoundFileTags(const std::filesystem::path& path, std::string_view suffix,
                        const SoundTags& tags, const std::string& name);

}  // namespace host
