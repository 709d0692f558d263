/*
 * Turns a list of songs into output paths and throws as soon as two writers would share one.
 * PlanCollection claims each song's files in list order, then the play list, all in one
 * OutputClaims.
 */
#include "host/render/render_plan.h"

#include <system_error>

#include "host/core/shown_name.h"
#include "host/render/render_files.h"
#include "host/render/render_song.h"

namespace host {

namespace fs = std::filesystem;

void OutputClaims::ClaimSong(const fs::path& song, const fs::path& output,
                             const RenderOptions& render) {
  const std::string writer = ShownName(song);
  if (!render.stems_only) Claim(output, writer);
  if (!render.stems && !render.stems_only) return;
  for (int channel = 1; channel <= kStemChannels; ++channel) {
    Claim(StemPath(output, channel), writer + " (its channel " + std::to_string(channel) + ")");
  }
}

void OutputClaims::ClaimPlayList(const RenderOptions& render) {
  if (!render.playlist_out.empty()) Claim(render.playlist_out, "the play list --playlist-out");
}

void OutputClaims::Claim(const fs::path& file, const std::string& writer) {
  std::error_code error;
  // The path is made absolute and normalised as text, so a/../b.wav and b.wav count as one file;
  // the file need not exist, and symbolic links are not followed.
  fs::path key = fs::absolute(file, error);
  if (error) key = file;
  key = key.lexically_normal();
  if (const auto taken = claimed_.find(key); taken != claimed_.end()) {
    throw RenderFault(taken->second + " and " + writer + " would both be written to " +
                      ShownName(file));
  }
  claimed_.emplace(std::move(key), writer);
}

std::vector<PlannedSong> PlanCollection(const RenderOptions& render) {
  std::vector<PlannedSong> plan;
  OutputClaims claims;
  for (const fs::path& song : render.songs) {
    fs::path output = fs::path(render.output_dir) / song.stem();
    // Appending keeps dots inside the name: a.b.669 becomes a.b.wav. Songs of the same stem from
    // two folders clash here and are refused.
    output += "." + render.format;
    claims.ClaimSong(song, output, render);
    plan.push_back(PlannedSong{song, output});
  }
  claims.ClaimPlayList(render);
  return plan;
}

}  // namespace host
