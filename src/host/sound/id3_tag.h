// An ID3v2.4 tag of text frames in UTF-8, as a WAV file's "id3 " chunk carries it for the
// readers that take no INFO: TIT2 the title, COMM the comment, TSSE the software, and a TXXX
// frame for each named field.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/sound_tags.h"

namespace host {

// The whole tag, header included; empty when `tags` is.
std::vector<uint8_t> Id3Tag(const SoundTags& tags);

}  // namespace host
