/*
 * Checks a TagLib file stream by making the same edits to a file on disk and to a string in
 * memory, then comparing the two byte for byte. A second test checks that open and write errors
 * stay readable through fault().
 */
#include "host/sound_module/checked_tag_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "support/temp_folder.h"

namespace host {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Inserting, replacing and removing bytes move the rest of a file larger than one piece
// exactly as a string's would move.
TEST(CheckedTagStreamTest, EditsMoveTheRestOfTheFileExactly) {
  test_support::TempFolder folder;
  std::mt19937 rng(3);
  std::string model(2'500'000, '\0');
  for (char& c : model) c = static_cast<char>(rng());
  folder.WriteFile("f", model);
  const std::filesystem::path path = folder.path() / "f";
  CheckedTagStream stream(path);
  const struct {
    unsigned long start, replace;
    size_t inserted;
  } edits[] = {
      {100, 0, 10}, {5, 50, 3}, {1'200'000, 7, 2'000'000}, {0, 1'000'000, 0}, {3'000'000, 0, 5}};
  // The third edit grows the file to 4,499,956 bytes and the fourth cuts it to 3,499,956, so the
  // last insertion still falls inside it.
  for (const auto& e : edits) {
    std::string bytes(e.inserted, 'x');
    stream.insert(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())),
                  e.start, e.replace);
    model.replace(e.start, e.replace, bytes);
    ASSERT_EQ(Contents(path), model) << e.start;
    ASSERT_EQ(stream.tell(), static_cast<long>(e.start + e.inserted));
  }
  stream.removeBlock(10, 20);
  model.erase(10, 20);
  EXPECT_EQ(Contents(path), model);
  stream.seek(-4, TagLib::IOStream::End);
  // Only four bytes remain, so the read of 100 must come back short.
  EXPECT_EQ(std::string(stream.readBlock(100).data(), 4), model.substr(model.size() - 4));
  EXPECT_TRUE(stream.fault().empty());
}

TEST(CheckedTagStreamTest, AFailedWriteIsKept) {
  // On Linux every write to this device fails as if the disk were full. writeBlock returns
  // nothing, so fault() has to report it.
  CheckedTagStream stream("/dev/full");
  stream.writeBlock(TagLib::ByteVector("tag", 3));
  EXPECT_EQ(stream.fault(), "No space left on device");
  EXPECT_FALSE(CheckedTagStream("/nonexistent/f").fault().empty());
}

}  // namespace
}  // namespace host
