/*
 * Serves DOS file calls from a host directory mounted as drive C:, opening files for reading only.
 * Resolve walks a DOS path one component at a time, and Find matches each name against a fresh
 * List of the host directory, so lookups follow changes on the host. Open stores a host descriptor
 * in the handle table that Read, Seek and Close index. FindFirst keeps a listing in one of a few
 * slots, while the position in it lives in the caller's record, which FindNext reads and updates.
 * Relative paths start from the current directory, held both as DOS names and as host paths.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos_names.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kDriveC = 2;  // 0 = A
// With the terminating zero this fills the 64 bytes that CurrentDirectory writes to.
constexpr size_t kMaxDirectoryPath = 63;
// Open gives out no handle below this; DOS reserves 0 to 4 for the standard devices.
constexpr uint16_t kFirstHandle = 5;
// How many searches can be in progress at once; one more takes over the oldest one's slot.
constexpr size_t kSearchSlots = 8;

struct DosEntry {
  std::string name;  // "NAME.EXT" or "NAME"
  std::string host_name;
  uint8_t attribute = 0;
};

// An open host file descriptor, closed with its owner.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  // The source is left with -1, so the descriptor is closed once.
  HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Swapping hands the old descriptor to the source, whose destructor closes it. In FindFirst that
  // is a temporary, gone at the end of the statement.
  HostFd& operator=(HostFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~HostFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// DOS packed time and date of a host modification time (local time, years from 1980).
void PackTime(time_t t, uint16_t* time, uint16_t* date) {
  tm local{};
  localtime_r(&t, &local);
  // The year has 7 bits, so it is held to 1980..2107. 5 March 2024 packs as 44 << 9 | 3 << 5 | 5 =
  // 5865h. Seconds are stored halved.
  const int year = std::clamp(local.tm_year + 1900 - 1980, 0, 127);
  *date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Compares whole components, not characters: /data/c2 is not inside /data/c. Both paths must be
// canonical, or links and ".." would mislead it. The root counts as inside itself.
bool Inside(const fs::path& root, const fs::path& path) {
  const auto [root_end, unused] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace

struct DosFileSystem::Impl {
  fs::path root;                       // canonical host root
  // Runs parallel to current_host: the same length, one entry per level, both empty at the root.
  // Change them together.
  std::vector<std::string> current;    // DOS names from the root
  std::vector<fs::path> current_host;  // host path of each level
  // The host descriptor behind each DOS handle, -1 where the handle is free.
  std::array<int, kMaxHandles> handles;
  fs::path last_opened;
  struct Search {
    // 0 marks a slot that has not been used; real ids start at 1.
    uint32_t id = 0;
    HostFd directory;  // the searched host directory, where FindNext looks its matches up
    std::vector<DosEntry> entries;
  };
  std::array<Search, kSearchSlots> searches{};
  uint32_t next_search_id = 1;

  Impl() { handles.fill(-1); }

  fs::path HostDirectory() const { return current_host.empty() ? root : current_host.back(); }

  // The DOS view of one host directory, in the stable order: names and attributes. Entries
  // whose type the directory read gives are not looked up; sizes and times are left to the
  // search that returns them.
  std::vector<DosEntry> List(const fs::path& host_dir, bool is_root) const {
    std::vector<DosEntry> entries;
    // A DOS root directory has no "." and ".." entries.
    if (!is_root) {
      entries.push_back(DosEntry{".", ".", kAttrDirectory()});
      entries.push_back(DosEntry{"..", "..", kAttrDirectory()});
    }
    // The names straight from the directory read, each with its type where the file system
    // gives one; the others are looked up relative to the open directory.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host_dir.c_str()), closedir);
    // A directory that cannot be read looks empty instead of raising an error.
    if (!dir) return entries;
    std::vector<std::pair<std::string, unsigned char>> host_names;
    while (const dirent* e = readdir(dir.get())) host_names.emplace_back(e->d_name, e->d_type);
    // readdir gives no fixed order. Every lookup builds its names anew, so they must be added in
    // the same order each time for a file to keep its DOS name between calls.
    std::sort(host_names.begin(), host_names.end());
    entries.reserve(entries.size() + host_names.size());
    DirectoryNames names(host_names.size());
    for (const auto& [host_name, type] : host_names) {
      // Passes over hidden host files, and the host's own "." and "..", which were added above
      // where they belong.
      if (host_name.empty() || host_name[0] == '.') continue;
      const bool maybe_link = type == DT_LNK || type == DT_UNKNOWN;
      struct stat st {};
      if (maybe_link) {
        // Follows links, so st describes the target; a dangling link fails here and is skipped.
        if (fstatat(dirfd(dir.get()), host_name.c_str(), &st, 0) != 0) continue;
      } else {
        // Pipes, sockets and devices get mode 0 and are dropped by the test below.
        st.st_mode = type == DT_DIR ? S_IFDIR : type == DT_REG ? S_IFREG : 0;
      }
      const bool is_dir = S_ISDIR(st.st_mode);
      if (!is_dir && !S_ISREG(st.st_mode)) continue;
      // A link that leads outside the root is not listed, so Find cannot reach it by name.
      if (maybe_link) {
        std::error_code cec;
        const fs::path target = fs::canonical(host_dir / host_name, cec);
        if (cec || !Inside(root, target)) continue;
      }
      std::string name = names.Add(host_name);
      if (name.empty()) continue;  // no alias left
      entries.push_back(
          DosEntry{std::move(name), host_name, is_dir ? kAttrDirectory() : dos::kAttrArchive});
    }
    return entries;
  }

  static uint8_t kAttrDirectory() { return dos::kAttrDirectory; }

  // A resolved DOS directory: its DOS components and host paths.
  struct Location {
    std::vector<std::string> names;
    std::vector<fs::path> hosts;
  };

  // Resolves the directory part of a DOS path (every component but the last when
  // `keep_last` is set, which is then returned in *last).
  std::optional<Location> Resolve(std::string_view dos_path, bool keep_last,
                                  std::string* last) const {
    std::string path(dos_path);
    // Drive C is the one drive accepted. "C:SONGS" has no leading backslash and so stays relative
    // to the current directory.
    if (path.size() >= 2 && path[1] == ':') {
      if (std::toupper(static_cast<unsigned char>(path[0])) != 'C') return std::nullopt;
      path.erase(0, 2);
    }
    Location loc;
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
      path.erase(0, 1);
    } else {
      // Works on copies, so a failed path leaves the current directory as it was.
      loc.names = current;
      loc.hosts = current_host;
    }
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
      if (c == '\\' || c == '/') {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    // Added even when empty, so parts has at least one element: "SONGS\" gives "SONGS" and "", and
    // "\" gives a single "".
    parts.push_back(part);
    // The last component is handed back unchecked: it may be a wildcard pattern, empty, or a name
    // that does not exist.
    if (keep_last) {
      *last = parts.back();
      parts.pop_back();
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p.empty()) {
        // A trailing backslash ("SONGS\") is allowed; an empty inner component is not.
        if (i + 1 == parts.size() && i > 0) continue;
        if (parts.size() == 1) continue;
        return std::nullopt;
      }
      if (p == ".") continue;
      // At the root ".." stays put, so the walk cannot climb above the mounted directory.
      if (p == "..") {
        if (!loc.names.empty()) {
          loc.names.pop_back();
          loc.hosts.pop_back();
        }
        continue;
      }
      const fs::path dir = loc.hosts.empty() ? root : loc.hosts.back();
      const auto entry = Find(dir, loc.hosts.empty(), p);
      if (!entry || !(entry->attribute & dos::kAttrDirectory)) return std::nullopt;
      loc.names.push_back(entry->name);
      loc.hosts.push_back(dir / entry->host_name);
    }
    return loc;
  }

  // Listed names are compared exactly with the normalised one. The dot names are refused because
  // Resolve handles them itself.
  std::optional<DosEntry> Find(const fs::path& dir, bool is_root, const std::string& name) const {
    const std::string wanted = NormaliseDosName(name);
    if (wanted.empty() || wanted == "." || wanted == "..") return std::nullopt;
    for (DosEntry& e : List(dir, is_root)) {
      if (e.name == wanted) return std::move(e);
    }
    return std::nullopt;
  }
};

DosFileSystem::DosFileSystem(const fs::path& host_root, const fs::path& start_directory)
    : impl_(std::make_unique<Impl>()) {
  std::error_code ec;
  impl_->root = fs::canonical(host_root, ec);
  if (ec || !fs::is_directory(impl_->root, ec)) {
    throw std::runtime_error("cannot mount " + host_root.string() + " as drive C:");
  }
  const fs::path start = fs::weakly_canonical(start_directory, ec);
  if (ec || !Inside(impl_->root, start)) return;
  // Walk down from the root through the DOS names of the start directory's host components.
  fs::path host = impl_->root;
  // Skips the root's own components: with root /srv/dos and start /srv/dos/GAMES/A the walk begins
  // at GAMES.
  for (auto it = std::next(start.begin(), std::distance(impl_->root.begin(), impl_->root.end()));
       it != start.end(); ++it) {
    if (it->empty()) continue;
    const auto entries = impl_->List(host, host == impl_->root);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const DosEntry& e) {
      return e.host_name == it->string() && (e.attribute & dos::kAttrDirectory);
    });
    if (found == entries.end()) break;
    std::vector<std::string> names = impl_->current;
    names.push_back(found->name);
    size_t length = 0;
    // Each name counts with one separator, and the surplus one is taken off below: GAMES\A is 6 +
    // 2 - 1 = 7.
    for (const auto& n : names) length += n.size() + 1;
    if (length - 1 > kMaxDirectoryPath) break;
    host /= found->host_name;
    impl_->current = std::move(names);
    impl_->current_host.push_back(host);
  }
}

// Handles are plain descriptors and need closing here; the search directories close themselves
// through HostFd.
DosFileSystem::~DosFileSystem() {
  for (const int fd : impl_->handles) {
    if (fd >= 0) close(fd);
  }
}

uint8_t DosFileSystem::CurrentDrive() const {
  return kDriveC;
}

// The request is ignored, as C: stays current. The result, 3, counts the drives A to C.
uint8_t DosFileSystem::SelectDrive(uint8_t) {
  return kDriveC + 1;
}

bool DosFileSystem::CurrentDirectory(uint8_t drive, char path[64]) const {
  // Here 0 means the current drive and 3 means C, unlike CurrentDrive, which counts from 0 = A.
  if (drive != 0 && drive != kDriveC + 1) return false;
  std::string joined;
  for (const std::string& name : impl_->current) {
    if (!joined.empty()) joined += '\\';
    joined += name;
  }
  joined.resize(std::min(joined.size(), kMaxDirectoryPath));
  std::memcpy(path, joined.c_str(), joined.size() + 1);
  return true;
}

bool DosFileSystem::ChangeDirectory(std::string_view dos_path) {
  if (dos_path.empty()) return false;
  auto loc = impl_->Resolve(dos_path, false, nullptr);
  if (!loc) return false;
  size_t length = 0;
  for (const auto& n : loc->names) length += n.size() + 1;
  // The limit is raised by one instead of taking one off length, which is 0 at the root and would
  // wrap round.
  if (length > kMaxDirectoryPath + 1) return false;
  impl_->current = std::move(loc->names);
  impl_->current_host = std::move(loc->hosts);
  return true;
}

bool DosFileSystem::Open(std::string_view dos_path, uint16_t* handle) {
  std::string last;
  const auto loc = impl_->Resolve(dos_path, true, &last);
  if (!loc) return false;
  const fs::path dir = loc->hosts.empty() ? impl_->root : loc->hosts.back();
  const auto entry = impl_->Find(dir, loc->hosts.empty(), last);
  if (!entry || (entry->attribute & dos::kAttrDirectory)) return false;
  // Takes the lowest free handle, as DOS does.
  const auto slot = std::find(impl_->handles.begin() + kFirstHandle, impl_->handles.end(), -1);
  if (slot == impl_->handles.end()) return false;
  // Without blocking, and only a regular file: a name that became a pipe or a device since it
  // was listed must not stall the machine.
  const int fd = open((dir / entry->host_name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // Once the file is known to be regular, F_SETFL clears O_NONBLOCK again.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_RDONLY) != 0) {
    close(fd);
    return false;
  }
  *slot = fd;
  *handle = static_cast<uint16_t>(slot - impl_->handles.begin());
  // Stays set after the handle is closed, until another Open succeeds.
  impl_->last_opened = dir / entry->host_name;
  return true;
}

const fs::path& DosFileSystem::LastOpenedHostPath() const {
  return impl_->last_opened;
}

// Returns the bytes read, fewer than count at the end of the file or on an error; a handle that is
// not open gives 0.
uint16_t DosFileSystem::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  if (handle >= kMaxHandles || impl_->handles[handle] < 0) return 0;
  uint16_t done = 0;
  // A host read may return less than asked, so it is repeated until count is met or nothing more
  // comes.
  while (done < count) {
    const ssize_t n = read(impl_->handles[handle], buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done = static_cast<uint16_t>(done + n);
  }
  return done;
}

bool DosFileSystem::Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position) {
  if (handle >= kMaxHandles || impl_->handles[handle] < 0 || method > 2) return false;
  // Methods 0, 1 and 2 count from the start, the current position and the end; the offset is
  // signed in each case.
  const int whence = method == 0 ? SEEK_SET : method == 1 ? SEEK_CUR : SEEK_END;
  const off_t result = lseek(impl_->handles[handle], offset, whence);
  if (result < 0 || result > 0xFFFFFFFF) return false;
  *position = static_cast<uint32_t>(result);
  return true;
}

bool DosFileSystem::Close(uint16_t handle) {
  if (handle >= kMaxHandles || impl_->handles[handle] < 0) return false;
  close(impl_->handles[handle]);
  // Frees the handle for the next Open and makes a second Close fail.
  impl_->handles[handle] = -1;
  return true;
}

// The reserved bytes of a find record hold the search: the drive, the 11-character template,
// the attribute mask, the next entry's index (32 bits: a host folder may hold any number of
// entries) and the search's id.
namespace {
#pragma pack(push, 1)
struct SearchState {
  uint8_t drive;
  char pattern[11];
  uint8_t attributes;
  uint32_t next;
  uint32_t id;
};
#pragma pack(pop)
// Packing matters: with natural alignment next would move from byte 13 to 16 and the struct would
// grow to 24 bytes.
static_assert(sizeof(SearchState) == 21);
}  // namespace

// Sets up the search, then lets FindNext deliver the first match, so both apply the same filters.
// The listing is taken once, which keeps the stored index meaningful while the host directory
// changes.
bool DosFileSystem::FindFirst(std::string_view pattern, uint8_t attributes,
                              dos::FindRecord* record) {
  std::string name;
  const auto loc = impl_->Resolve(pattern, true, &name);
  if (!loc) return false;
  SearchState state{};
  state.drive = kDriveC + 1;
  const std::string tmpl = PatternTemplate(name);
  std::memcpy(state.pattern, tmpl.data(), 11);
  state.attributes = attributes;
  state.next = 0;
  state.id = impl_->next_search_id++;
  // Ids go round the slots: id 9 lands in slot 1 and replaces search 1, whose records then find
  // nothing more.
  Impl::Search& search = impl_->searches[state.id % kSearchSlots];
  search.id = state.id;
  const fs::path dir = loc->hosts.empty() ? impl_->root : loc->hosts.back();
  // If this fails the descriptor is -1, the lookups in FindNext fail too, and the search ends
  // without a match.
  search.directory = HostFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  search.entries = impl_->List(dir, loc->hosts.empty());
  std::memcpy(record->reserved, &state, sizeof state);
  return FindNext(record);
}

bool DosFileSystem::FindNext(dos::FindRecord* record) {
  SearchState state;
  std::memcpy(&state, record->reserved, sizeof state);
  const Impl::Search& search = impl_->searches[state.id % kSearchSlots];
  // A zeroed record has id 0, which would match an unused slot 0 without the first test. The
  // second ends a search whose slot was taken over.
  if (state.id == 0 || search.id != state.id) return false;
  const std::string tmpl(state.pattern, 11);
  constexpr uint8_t kSpecial = dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory;
  while (state.next < search.entries.size()) {
    const DosEntry& e = search.entries[state.next++];
    // Hidden, system and directory entries need their bit in the mask; plain files pass with any
    // mask.
    if ((e.attribute & kSpecial & ~state.attributes) != 0) continue;
    if (!MatchesTemplate(e.name, tmpl)) continue;
    // The size and time as they are now; an entry gone since the listing is passed over. "."
    // and ".." carry the searched directory's time.
    struct stat st {};
    const bool is_dot = e.name == "." || e.name == "..";
    if (fstatat(search.directory.get(), is_dot ? "." : e.host_name.c_str(), &st, 0) != 0) {
      continue;
    }
    const bool is_dir = (e.attribute & dos::kAttrDirectory) != 0;
    uint16_t time = 0, date = 0;
    PackTime(st.st_mtime, &time, &date);
    record->attribute = e.attribute;
    record->time = time;
    record->date = date;
    // Directories report size 0, and a file too large for 32 bits reports FFFFFFFFh.
    record->size = is_dir ? 0 : static_cast<uint32_t>(std::min<uint64_t>(st.st_size, 0xFFFFFFFFu));
    std::memset(record->name, 0, sizeof record->name);
    // 12 characters hold a full 8.3 name with its dot; the bytes after a shorter name stay zero.
    std::memcpy(record->name, e.name.c_str(), std::min<size_t>(e.name.size(), 12));
    // next already points past this entry, so the following call resumes there.
    std::memcpy(record->reserved, &state, sizeof state);
    return true;
  }
  // Saves the end position, so calling again finds nothing without going through the entries anew.
  std::memcpy(record->reserved, &state, sizeof state);
  return false;
}

fs::path DosFileSystem::CurrentHostDirectory() const {
  return impl_->HostDirectory();
}

// Looks in the current directory only and compares the host name exactly; an empty string means it
// has no DOS name there.
std::string DosFileSystem::DosNameOf(std::string_view host_name) const {
  for (auto& [host, dos] : ListedNames()) {
    if (host == host_name) return std::move(dos);
  }
  return {};
}

// Pairs of host name and DOS name for the current directory, subdirectories included, in listing
// order.
std::vector<std::pair<std::string, std::string>> DosFileSystem::ListedNames() const {
  std::vector<std::pair<std::string, std::string>> names;
  for (DosEntry& e : impl_->List(impl_->HostDirectory(), impl_->current_host.empty())) {
    if (e.name != "." && e.name != "..") {
      names.emplace_back(std::move(e.host_name), std::move(e.name));
    }
  }
  return names;
}

}  // namespace platform
