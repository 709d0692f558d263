// zunda --info: what each song holds, without playing it aloud: its kind, its text, its length
// once through as the player plays it (REMOVE DERUVEZERO on and off), its patterns, order list,
// tempo and break lists and samples. As text, or as one JSON object a line (docs/zunda.1 lists
// the fields).
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "host/core/host_options.h"
#include "host/menus/song_facts.h"
#include "platform/machine_time.h"

namespace host {

struct SongLengths {
  platform::Nanoseconds anticlick_on = 0;
  platform::Nanoseconds anticlick_off = 0;
};

// The song's facts as text lines, and as one line of JSON.
std::string SongInfoText(const std::string& file, const SongFacts& facts,
                         const SongLengths& lengths);
std::string SongInfoJson(const std::string& file, const SongFacts& facts,
                         const SongLengths& lengths);

// Prints each of options.info.songs to `out`, a song that is not a 669 module (or does not play)
// as one line to `diagnostics`. Returns 0, or kHostErrorStatus when any song was not listed.
int RunInfo(const HostOptions& options, const std::function<void()>& program, std::ostream& out,
            std::ostream& diagnostics);

}  // namespace host
