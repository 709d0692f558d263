// A host path as a file URL (file:///...), for the desktop's media controls and the lines of a
// play list that a plain path cannot be.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// "file://" and the absolute path, its bytes other than letters, digits and "-._~/"
// percent-encoded.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace host
