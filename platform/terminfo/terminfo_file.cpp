#include "platform/terminfo/terminfo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// The two headers of a compiled entry: numbers of 16 bits, and of 32 bits (ncurses 6).
constexpr int kShortNumbersMagic = 0432;
constexpr int kLongNumbersMagic = 01036;
constexpr std::size_t kHeaderSize = 12;
// No compiled entry is longer (the library's own limit for the 32-bit form).
constexpr std::size_t kLongestEntry = 32768;
// Places in the standard order of the booleans and the strings.
constexpr std::size_t kGenericFlag = 6;     // gn
constexpr std::size_t kHardcopyFlag = 7;    // hc
constexpr std::size_t kCursorAddress = 10;  // cup

constexpr const char* kSystemDirectory = "/etc/terminfo";
constexpr const char* kSystemDirectories[] = {kSystemDirectory, "/lib/terminfo",
                                              "/usr/share/terminfo"};

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

// A little-endian signed short of the compiled form.
int short_at(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(low | high << 8);
}

// The file's first bytes, where it is a regular file; a FIFO or a device is never opened. The
// open itself would not wait on one that took a FIFO's place since the look.
std::optional<std::string> regular_file_bytes(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace(kLongestEntry, '\0');
    std::size_t got = 0;
    while (got < kLongestEntry) {
      const ssize_t n = read(fd, bytes->data() + got, kLongestEntry - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes->resize(got);
  }
  close(fd);
  return bytes;
}

// The flags and cup of a compiled entry; nothing when the bytes are no such entry: a header of
// neither form, or sections that run past the end.
std::optional<TerminfoFile> parse_entry(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const int magic = short_at(bytes, 0);
  if (magic != kShortNumbersMagic && magic != kLongNumbersMagic) return std::nullopt;
  const int names = short_at(bytes, 2);
  const int flags = short_at(bytes, 4);
  const int numbers = short_at(bytes, 6);
  const int strings = short_at(bytes, 8);
  const int table = short_at(bytes, 10);
  if (names <= 0 || flags < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  const std::size_t number_size = magic == kLongNumbersMagic ? 4 : 2;
  const std::size_t flags_at = kHeaderSize + static_cast<std::size_t>(names);
  std::size_t numbers_at = flags_at + static_cast<std::size_t>(flags);
  numbers_at += numbers_at % 2;  // the numbers start on an even byte
  const std::size_t strings_at = numbers_at + static_cast<std::size_t>(numbers) * number_size;
  const std::size_t table_at = strings_at + static_cast<std::size_t>(strings) * 2;
  if (table_at + static_cast<std::size_t>(table) > bytes.size()) return std::nullopt;

  TerminfoFile entry;
  const auto flag = [&](std::size_t i) {
    return i < static_cast<std::size_t>(flags) && bytes[flags_at + i] == 1;
  };
  entry.generic = flag(kGenericFlag);
  entry.hardcopy = flag(kHardcopyFlag);
  if (kCursorAddress < static_cast<std::size_t>(strings)) {
    // -1 absent, -2 cancelled; any other offset lies in the table.
    const int offset = short_at(bytes, strings_at + 2 * kCursorAddress);
    if (offset >= 0 && offset < table) {
      const std::string_view text = bytes.substr(table_at + static_cast<std::size_t>(offset),
                                                 static_cast<std::size_t>(table - offset));
      entry.cursor_address = text.substr(0, text.find('\0'));
    }
  }
  return entry;
}

}  // namespace

std::vector<std::string> terminfo_directories(const char* terminfo, const char* home,
                                              const char* terminfo_dirs) {
  std::vector<std::string> dirs;
  if (set(terminfo)) dirs.emplace_back(terminfo);
  if (set(home)) dirs.push_back(std::string(home) + "/.terminfo");
  if (set(terminfo_dirs)) {
    const std::string_view list = terminfo_dirs;
    for (std::size_t start = 0;;) {
      const std::size_t end = list.find(':', start);
      const std::string_view dir = list.substr(start, end - start);
      dirs.emplace_back(dir.empty() ? std::string_view(kSystemDirectory) : dir);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  for (const char* dir : kSystemDirectories)
    dirs.emplace_back(dir);
  return dirs;
}

std::vector<std::string> terminfo_directories() {
  return terminfo_directories(std::getenv("TERMINFO"), std::getenv("HOME"),
                              std::getenv("TERMINFO_DIRS"));
}

std::optional<TerminfoFile> find_terminfo_file(const std::string& name,
                                               const std::vector<std::string>& directories) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : directories) {
    const std::optional<std::string> bytes = regular_file_bytes(dir + "/" + name[0] + "/" + name);
    if (!bytes) continue;
    std::optional<TerminfoFile> entry = parse_entry(*bytes);
    if (!entry) continue;
    entry->directory = dir;
    return entry;
  }
  return std::nullopt;
}

}  // namespace platform
