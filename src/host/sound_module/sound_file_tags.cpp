/*
 * Replaces the tags of a finished sound file through TagLib, working on a CheckedTagStream opened
 * on its path. The suffix picks the TagLib file class, the tags are gathered into one property
 * map, and that map is set on the file before it is saved. The stream's fault is looked at after
 * opening and again after saving, each time ahead of TagLib's own result, so that a failed read or
 * write is reported with its cause.
 */
#include "host/sound_module/sound_file_tags.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/sound_module/checked_tag_stream.h"

namespace host {

namespace {

// The file only borrows `stream`, which must outlive it. The false leaves out reading the audio
// properties, which tagging does not need.
std::unique_ptr<TagLib::File> OpenTagged(CheckedTagStream& stream, std::string_view suffix) {
  TagLib::ID3v2::FrameFactory* frames = TagLib::ID3v2::FrameFactory::instance();
  if (suffix == "flac") return std::make_unique<TagLib::FLAC::File>(&stream, frames, false);
  if (suffix == "ogg") return std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, false);
  if (suffix == "opus") return std::make_unique<TagLib::Ogg::Opus::File>(&stream, false);
  if (suffix == "mp3") return std::make_unique<TagLib::MPEG::File>(&stream, frames, false);
  return nullptr;
}

}  // namespace

bool TagsWrittenAfterwards(std::string_view suffix) {
  return suffix == "flac" || suffix == "ogg" || suffix == "opus" || suffix == "mp3";
}

void WriteSoundFileTags(const std::filesystem::path& path, std::string_view suffix,
                        const SoundTags& tags, const std::string& name) {
  CheckedTagStream stream(path);
  const std::unique_ptr<TagLib::File> file = OpenTagged(stream, suffix);
  if (!stream.fault().empty()) {
    throw std::runtime_error("cannot write " + name + ": " + stream.fault());
  }
  if (file == nullptr || !file->isValid()) {
    throw std::runtime_error("cannot write the tags of " + name + ": it does not read back");
  }
  TagLib::PropertyMap properties;
  // An empty value adds no field. A later put of the same key replaces the earlier one, so a named
  // field TITLE wins over tags.title.
  const auto put = [&](const std::string& key, const std::string& value) {
    if (!value.empty()) properties.replace(key, TagLib::String(value, TagLib::String::UTF8));
  };
  put("TITLE", tags.title);
  put("COMMENT", tags.comment);
  // TagLib maps ENCODING to the TSSE frame in ID3v2; ENCODER would become a TXXX frame there.
  put(suffix == "mp3" ? "ENCODING" : "ENCODER", tags.software);
  for (const auto& [key, value] : tags.fields) put(key, value);
  file->setProperties(properties);
  // An MP3 keeps its one ID3v2 tag: an ID3v1 tag would hold a cut copy of each field.
  auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(file.get());
  const bool saved = mp3 != nullptr
                         ? mp3->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers)
                         : file->save();
  if (!stream.fault().empty()) {
    throw std::runtime_error("cannot write " + name + ": " + stream.fault());
  }
  if (!saved) throw std::runtime_error("cannot write the tags of " + name);
}

}  // namespace host
