/*
 * Checks a DOS view of a host folder: searches, the current directory, file handles and the 8.3
 * names that stand for host names. Each test gets a newly built folder from the fixture and mounts
 * it with a DosFileSystem, whose second argument is the directory to start in. Search and Cwd turn
 * the DOS-style calls into values that can be compared. Names are looked up in the current
 * directory, so the results depend on the start directory and on earlier ChangeDirectory calls.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;

// Collects the names in the order found. The same record goes from FindFirst to each FindNext,
// which takes no pattern or mask of its own.
std::vector<std::string> Search(DosFileSystem& fs, const char* pattern, uint8_t attributes) {
  std::vector<std::string> names;
  dos::FindRecord record{};
  for (bool found = fs.FindFirst(pattern, attributes, &record); found;
       found = fs.FindNext(&record)) {
    names.push_back(record.name);
  }
  return names;
}

// The path has no drive letter and no leading backslash, so the root is an empty string. Drive 0
// is the current drive, and 64 bytes hold the longest DOS path, 63 characters, with its
// terminator.
std::string Cwd(const DosFileSystem& fs) {
  char path[64];
  EXPECT_TRUE(fs.CurrentDirectory(0, path));
  return path;
}

class DosFilesTest : public ::testing::Test {
 protected:
  // Runs before each test. b.669 is made before a.669, so creation order differs from the name
  // order that the searches expect.
  void SetUp() override {
    folder.WriteFile("b.669", "bb");
    folder.WriteFile("a.669", "aaaa");
    folder.WriteFile("readme.txt", "x");
    folder.WriteFile(".hidden.669", "h");
    folder.WriteFile("scope.bmp", "BM");
    folder.MakeDirectory("songs/old");
    folder.WriteFile("songs/tune.669", "0123456789");
    folder.MakeDirectory(".git");
  }
  TempFolder folder;
};

TEST_F(DosFilesTest, RootListsInHostNameOrderWithoutDotFilesOrDotEntries) {
  DosFileSystem fs(folder.path(), folder.path());
  // The pattern *.* also matches SONGS, which has no extension.
  EXPECT_EQ(Search(fs, "*.*", 0x3F),
            (std::vector<std::string>{"A.669", "B.669", "README.TXT", "SCOPE.BMP", "SONGS"}));
  EXPECT_EQ(Search(fs, "*.669", dos::kAttrArchive), (std::vector<std::string>{"A.669", "B.669"}));
}

TEST_F(DosFilesTest, AttributeMaskKeepsDirectoriesOutUnlessAsked) {
  DosFileSystem fs(folder.path(), folder.path() / "songs");
  EXPECT_EQ(Cwd(fs), "SONGS");
  // Below the root, the search begins with the two dot entries; they are directories, so the
  // archive mask drops them along with OLD.
  EXPECT_EQ(Search(fs, "*.*", 0x3F), (std::vector<std::string>{".", "..", "OLD", "TUNE.669"}));
  EXPECT_EQ(Search(fs, "*.*", dos::kAttrArchive), (std::vector<std::string>{"TUNE.669"}));
  dos::FindRecord record{};
  ASSERT_TRUE(fs.FindFirst("TUNE.669", 0x20, &record));
  EXPECT_EQ(record.attribute, dos::kAttrArchive);
  const uint32_t size = record.size;  // packed field: copy before binding a reference
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(fs.FindFirst("OLD", 0x10, &record));
  EXPECT_EQ(record.attribute, dos::kAttrDirectory);
  // The only .bmp file is in the root, and the search looks in SONGS alone.
  EXPECT_FALSE(fs.FindFirst("*.BMP", 0x20, &record));
}

TEST_F(DosFilesTest, ChangeDirectoryWalksTheTreeAndNeverLeavesTheMount) {
  DosFileSystem fs(folder.path(), folder.path());
  // The steps share one file system, so each starts where the last one ended. A refused step
  // leaves the directory as it was. Surplus ".." parts stop at the root: from there, three of them
  // and SONGS end in SONGS. Another drive, a file, an empty part between two backslashes and an
  // empty path are refused.
  const struct {
    const char* path;
    bool ok;
    const char* after;
  } steps[] = {
      {"C:\\SONGS", true, "SONGS"},
      {"old", true, "SONGS\\OLD"},
      {"..", true, "SONGS"},
      {"C:\\", true, ""},
      {"..", true, ""},
      {"..\\..\\..\\SONGS", true, "SONGS"},
      {"\\..\\..", true, ""},
      {"NOWHERE", false, ""},
      {"A.669", false, ""},
      {"D:\\", false, ""},
      {"SONGS\\\\OLD", false, ""},
      {"", false, ""},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(fs.ChangeDirectory(step.path), step.ok) << step.path;
    EXPECT_EQ(Cwd(fs), step.after) << step.path;
    // rfind with position 0 can match only at the start, so this tests that the host directory has
    // the mount's path as a prefix.
    EXPECT_EQ(fs.CurrentHostDirectory().string().rfind(folder.path().string(), 0), 0u);
  }
}

TEST_F(DosFilesTest, OpenReadSeekClose) {
  DosFileSystem fs(folder.path(), folder.path());
  uint16_t h = 0;
  ASSERT_TRUE(fs.Open("SONGS\\TUNE.669", &h));
  // DOS keeps handles 0 to 4 for the standard devices, so files start at 5.
  EXPECT_GE(h, 5);
  uint32_t size = 0;
  // Origin 2 is the end of the file, so offset 0 from there gives the size.
  ASSERT_TRUE(fs.Seek(h, 2, 0, &size));
  EXPECT_EQ(size, 10u);
  // Starts at a wrong value, so the 0 below must have been written by Seek.
  uint32_t pos = 1;
  ASSERT_TRUE(fs.Seek(h, 0, 0, &pos));
  EXPECT_EQ(pos, 0u);
  uint8_t buffer[16] = {};
  EXPECT_EQ(fs.Read(h, buffer, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123");
  EXPECT_EQ(fs.Read(h, buffer, 16), 6);  // the rest
  EXPECT_EQ(fs.Read(h, buffer, 16), 0);
  // Origin 0 is the start of the file, and a position before it is refused.
  EXPECT_FALSE(fs.Seek(h, 0, -1, &pos));
  EXPECT_TRUE(fs.Close(h));
  EXPECT_FALSE(fs.Close(h));
  // A closed handle reads 0 bytes, the same result as at the end of a file.
  EXPECT_EQ(fs.Read(h, buffer, 1), 0);
}

TEST_F(DosFilesTest, OpenRefusesWhatIsNotAVisibleRegularFile) {
  DosFileSystem fs(folder.path(), folder.path());
  uint16_t h = 0;
  // In turn: a directory, a dot file, a path that goes through a file, a missing file, a path
  // above the mount, a wildcard and an empty name.
  for (const char* path :
       {"SONGS", ".HIDDEN.669", "..\\a.669\\x", "C:\\NOPE.669", "\\..\\etc\\passwd", "*.669", ""}) {
    EXPECT_FALSE(fs.Open(path, &h)) << path;
  }
  EXPECT_TRUE(fs.Open("a.669", &h));  // lower case resolves to the DOS name
}

TEST_F(DosFilesTest, HandlesRunOut) {
  DosFileSystem fs(folder.path(), folder.path());
  uint16_t h = 0;
  // No handle is closed, so the loop ends when the table is full; numbers below 5 are not given
  // out.
  int opened = 0;
  while (fs.Open("A.669", &h)) ++opened;
  EXPECT_EQ(opened, DosFileSystem::kMaxHandles - 5);
}

TEST_F(DosFilesTest, SymbolicLinksLeadingOutsideAndSpecialFilesAreHidden) {
  TempFolder outside;
  outside.WriteFile("secret.669", "s");
  std::filesystem::create_directory_symlink(outside.path(), folder.path() / "out");
  // This link's target is inside the mount, so it is listed and opened like a file.
  std::filesystem::create_symlink(folder.path() / "a.669", folder.path() / "link.669");
  // A blocking open of a FIFO for reading waits for a writer, so Open has to refuse it without
  // waiting.
  ASSERT_EQ(mkfifo((folder.path() / "pipe.669").c_str(), 0600), 0);
  DosFileSystem fs(folder.path(), folder.path());
  const auto names = Search(fs, "*.*", 0x3F);
  EXPECT_EQ(std::count(names.begin(), names.end(), "OUT"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "PIPE.669"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "LINK.669"), 1);
  // Opening and changing directory find names the same way as the search lists them.
  EXPECT_FALSE(fs.ChangeDirectory("OUT"));
  uint16_t h = 0;
  EXPECT_FALSE(fs.Open("OUT\\SECRET.669", &h));
  EXPECT_FALSE(fs.Open("PIPE.669", &h));
  EXPECT_TRUE(fs.Open("LINK.669", &h));
}

TEST_F(DosFilesTest, DosNameOfGivesTheListedNameOfAHostEntry) {
  folder.WriteFile("A long name.669", "l");
  folder.WriteFile("songs/Tune2.669", "t");
  DosFileSystem fs(folder.path(), folder.path());
  EXPECT_EQ(fs.DosNameOf("a.669"), "A.669");
  // The spaces go, the letters become capitals, and six of them are kept before ~1: ALONGNAME
  // gives ALONGN~1.
  EXPECT_EQ(fs.DosNameOf("A long name.669"), "ALONGN~1.669");
  EXPECT_EQ(fs.DosNameOf("songs"), "SONGS");
  for (const char* unlisted : {".hidden.669", "missing.669", "Tune2.669", "", ".", ".."}) {
    // Tune2.669 exists, but in songs, so it has no name here until the directory changes below.
    EXPECT_EQ(fs.DosNameOf(unlisted), "") << unlisted;
  }
  ASSERT_TRUE(fs.ChangeDirectory("SONGS"));
  EXPECT_EQ(fs.DosNameOf("Tune2.669"), "TUNE2.669");
}

// Every listed name, in code page 437 or an alias, opens the host file it stands for.
TEST_F(DosFilesTest, ListedNamesOpenTheirHostFiles) {
  // A name that fits 8.3 in code page 437 keeps its letters as capitals: u umlaut becomes 9Ah, the
  // capital. Names that are too long or have other characters get an alias, numbered when the
  // stems are equal. The last host name is not valid UTF-8, and its E9h bytes stay as they are.
  const struct {
    const char* host;
    const char* dos;
  } names[] = {
      {"M\u00FCller.669", "M\x9ALLER.669"},     {"Symphony, take 1.669", "SYMPHO~1.669"},
      {"Symphony, take 2.669", "SYMPHO~2.669"}, {"\u00E9t\u00E9 \u2603.669", "T~1.669"},
      {"\xE9t\xE9.669", "\xE9T\xE9.669"},
  };
  // Each file contains its own host name, so the text read back shows which file was opened.
  for (const auto& n : names) folder.WriteFile(std::string("names/") + n.host, n.host);
  DosFileSystem fs(folder.path(), folder.path() / "names");
  const auto listed = Search(fs, "*.669", 0x20);
  // With this count and one match for each expected name, nothing else can be in the list.
  ASSERT_EQ(listed.size(), std::size(names));
  for (const auto& n : names) {
    SCOPED_TRACE(n.host);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), n.dos), 1);
    uint16_t h = 0;
    ASSERT_TRUE(fs.Open(n.dos, &h));
    char text[64] = {};
    // Reading one byte less than the zeroed buffer holds leaves the text terminated.
    fs.Read(h, reinterpret_cast<uint8_t*>(text), sizeof text - 1);
    EXPECT_STREQ(text, n.host);
    fs.Close(h);
    EXPECT_EQ(fs.DosNameOf(n.host), n.dos);
  }
}

TEST_F(DosFilesTest, StartDirectoryOutsideTheMountFallsBackToTheRoot) {
  TempFolder other;
  DosFileSystem fs(folder.path(), other.path());
  EXPECT_EQ(Cwd(fs), "");
}

TEST_F(DosFilesTest, DirectoryPathsLongerThanDosAllowsAreRefused) {
  std::filesystem::path deep;
  for (int i = 0; i < 8; ++i) deep /= "dir" + std::to_string(i) + "abcd";  // 8 characters each
  folder.MakeDirectory(deep);
  DosFileSystem fs(folder.path(), folder.path());
  int depth = 0;
  for (int i = 0; i < 8; ++i) {
    // Stops at the first refusal, so depth counts the levels entered.
    if (!fs.ChangeDirectory("DIR" + std::to_string(i) + "ABCD")) break;
    ++depth;
  }
  EXPECT_EQ(depth, 7);  // 7 x 8 + 6 separators = 62; an eighth would make 71
  EXPECT_LE(Cwd(fs).size(), 63u);
}

// Past 65,536 entries the search goes on to the end (its position is not a 16-bit count).
TEST_F(DosFilesTest, ManyEntriesAreListedInFull) {
  // A 16-bit position would wrap to 0 after 65,536 entries.
  constexpr int kEntries = 65'536 + 2;
  folder.MakeDirectory("many");
  for (int i = 0; i < kEntries; ++i) {
    const std::string name = (folder.path() / "many" / ("f" + std::to_string(i) + ".669")).string();
    const int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  // Sorts after all the f names, so finding it last shows that the search got to the end.
  folder.MakeDirectory("many/zz");
  DosFileSystem fs(folder.path(), folder.path() / "many");
  const auto all = Search(fs, "*.*", 0x3F);
  // The three extra entries are ".", ".." and ZZ.
  ASSERT_EQ(all.size(), kEntries + 3u);
  EXPECT_EQ(all.back(), "ZZ");
  EXPECT_EQ(Search(fs, "*.669", 0x20).size(), static_cast<size_t>(kEntries));
}

}  // namespace
}  // namespace platform
