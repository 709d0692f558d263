// Output files appear under their name only when whole, in a new file of their own, and
// nothing else in their folder is touched.
#include "host/core/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Hidden files are listed too, which is how the tests see partial ones. The order is unspecified,
// so a caller expecting several names must compare them in any order.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Binary mode keeps every byte as it is. A file that cannot be opened reads as empty.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutputFile, TakesItsNameOnlyWhenCommittedAndLeavesNothingOtherwise) {
  test_support::TempFolder folder;
  const fs::path path = folder.path() / "out.wav";
  {
    OutputFile file(path);
    file.Write("RIFF....");
    // Writing at an offset leaves the end where it was: "size" replaces the four dots at bytes 4
    // to 7, and "data" then follows at byte 8.
    file.WriteAt(4, "size", 4);
    file.Write("data");
    // Meanwhile the bytes are in one hidden file beside the name.
    const std::vector<std::string> names = Names(folder.path());
    ASSERT_EQ(names.size(), 1u);
    // The process id in the name is what lets RemovePartials pick out the files of one process.
    EXPECT_THAT(names[0], testing::StartsWith(".out.wav." + std::to_string(getpid()) + "."));
    EXPECT_THAT(names[0], testing::EndsWith(".partial"));
    file.Commit();
  }
  EXPECT_THAT(Names(folder.path()), ElementsAre("out.wav"));
  EXPECT_EQ(Contents(path), "RIFFsizedata");
  { OutputFile abandoned(folder.path() / "other.wav"); }
  // The second file was destroyed without Commit, so neither its name nor its hidden file remains.
  EXPECT_THAT(Names(folder.path()), ElementsAre("out.wav"));
}

// Commit puts a new file under the name, so a link there is itself replaced and its target keeps
// its bytes.
TEST(OutputFile, ReplacesTheNameNotWhatALinkThereLeadsTo) {
  test_support::TempFolder folder;
  folder.WriteFile("old.wav", "the old output");
  folder.WriteFile("elsewhere/victim", "not ours");
  fs::create_symlink(folder.path() / "elsewhere/victim", folder.path() / "link.wav");
  for (const char* name : {"old.wav", "link.wav"}) {
    OutputFile file(folder.path() / name);
    file.Write(name);
    file.Commit();
    EXPECT_FALSE(fs::is_symlink(folder.path() / name));
    EXPECT_EQ(Contents(folder.path() / name), name);
  }
  EXPECT_EQ(Contents(folder.path() / "elsewhere/victim"), "not ours");
}

// A device has to be opened directly: putting a regular file under its name would replace the
// device.
TEST(OutputFile, WritesADeviceInPlace) {
  {
    OutputFile null("/dev/null");
    null.Write("nothing");
    null.WriteAt(0, "at the start", 12);
    null.Commit();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Every write to this device fails for lack of space, and the error has to come from Write
  // itself, before any Commit.
  OutputFile full("/dev/full");
  try {
    full.Write("more than fits");
    ADD_FAILURE() << "wrote to /dev/full";
  } catch (const OutputError& error) {
    EXPECT_STREQ(error.what(), "cannot write /dev/full: No space left on device");
  }
}

// These faults come from the constructor, before anything is written. The path appears as the
// caller gave it, trailing slash included, and not as the hidden file's name.
TEST(OutputFile, FaultsNameTheOutputAsGiven) {
  test_support::TempFolder folder;
  folder.MakeDirectory("a folder");
  const struct {
    fs::path path;
    const char* message;
  } cases[] = {
      {folder.path() / "missing/out.wav",
       "cannot create {}/missing/out.wav: No such file or directory"},
      {folder.path() / "a folder", "cannot create {}/a folder: Is a directory"},
      {folder.path() / "a folder/", "cannot create {}/a folder/: Is a directory"},
      // A name with control bytes is shown with them escaped.
      {folder.path() / "missing/\x1b]2;title\a", "cannot create {}/missing/\\x1b]2;title\\x07"},
  };
  for (const auto& c : cases) {
    std::string expected = c.message;
    // The temporary folder is known only at run time, so its path takes the place of the two
    // characters "{}".
    expected.replace(expected.find("{}"), 2, folder.path().string());
    try {
      OutputFile file(c.path);
      ADD_FAILURE() << "created " << c.path;
    } catch (const OutputError& error) {
      // A substring is enough because the last row leaves out the system's reason.
      EXPECT_THAT(error.what(), HasSubstr(expected));
    }
  }
  EXPECT_THAT(Names(folder.path()), ElementsAre("a folder"));
}

// Only a partial file with both this output's name and this process id goes. The id must match
// whole: for process 123, a file marked 1230 stays, as do the finished output and the partial
// files of other.wav.
TEST(OutputFile, RemovesWhatAnEndedProcessLeft) {
  test_support::TempFolder folder;
  const std::string pid = std::to_string(getpid());
  for (const std::string& name : std::vector<std::string>{
           ".out.wav." + pid + ".abcdefgh.partial", ".out.wav." + pid + "0.abcdefgh.partial",
           ".out.wav.1.x.partial", "out.wav", ".other.wav." + pid + ".abcdefgh.partial"}) {
    folder.WriteFile(name, "left");
  }
  RemovePartials(folder.path() / "out.wav", getpid());
  EXPECT_THAT(Names(folder.path()),
              UnorderedElementsAre(".out.wav." + pid + "0.abcdefgh.partial", ".out.wav.1.x.partial",
                                   "out.wav", ".other.wav." + pid + ".abcdefgh.partial"));
}

}  // namespace
}  // namespace host
