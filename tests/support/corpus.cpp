/*
 * Finds the real modules for the tests: it chooses the folder, lists the module files in it and
 * words the message for when there are none.
 */
#include "support/corpus.h"

#include <algorithm>
#include <cstdlib>

namespace test_support {

std::filesystem::path CorpusFolder() {
  const char* dir = std::getenv("ZUNDA_CORPUS_DIR");
  // A variable that is set but empty counts as unset.
  const std::filesystem::path folder =
      dir != nullptr && *dir != '\0' ? dir : ZUNDA_DEFAULT_CORPUS_DIR;
  return folder.lexically_normal();
}

std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // With an error code, a missing folder gives an empty loop instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".669") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string NoCorpus(const std::filesystem::path& folder) {
  return "no 669 files in " + folder.string() +
         " (the corpus of real modules; set ZUNDA_CORPUS_DIR to its folder)";
}

}  // namespace test_support
