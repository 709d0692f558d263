// The corpus of real 669 modules the tests play: a folder beside the checkout
// (../shared/corpus/669), or wherever ZUNDA_CORPUS_DIR points.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

std::filesystem::path CorpusFolder();
// The folder's .669 files, sorted; empty when the folder is missing.
std::vector<std::filesystem::path> CorpusFiles(
    const std::filesystem::path& folder = CorpusFolder());
// Why a test that needs the corpus did not run: the folder it looked in and how to point
// it elsewhere. Tests skip with it and the soak run prints it, so one reason covers both.
std::string NoCorpus(const std::filesystem::path& folder = CorpusFolder());

}  // namespace test_support
