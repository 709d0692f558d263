// The text a sound file carries about itself, in UTF-8: its title, a comment (lines ended by
// '\n' between them), the software that wrote it, and more fields by name (such as
// REPLAYGAIN_TRACK_GAIN). An empty field is left out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct SoundTags {
  std::string title;
  std::string comment;
  std::string software;
  std::vector<std::pair<std::string, std::string>> fields;

  bool empty() const {
    return title.empty() && comment.empty() && software.empty() && fields.empty();
  }
};

}  // namespace host
