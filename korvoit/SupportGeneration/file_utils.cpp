/*
 * Handles files, path text and the environment for the slicing tool. The text routines work on the
 * caller's strings in place or fill strings passed in, and stage_message_file_name builds on
 * strtail. inpath splits PATH and hands the entries one by one to findtarget, which reports on
 * standard error. init_default_dirs stores the tool folders in the shared mesh state, where
 * default_bin_dir and default_lib_dir read them, so it must run before these two give its result.
 */
#include "korvoit/SupportGeneration/file_utils.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>
#include <climits>

namespace {

// PATH values this long are refused by inpath.
constexpr std::size_t kMaxPathVariable = 1024;
// Copy chunk of CopyFile.
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

const char* const kFallbackBinDir = "/usr/lib/korvoit/bin";
const char* const kFallbackLibDir = "/usr/lib/korvoit/lib";

// A plain range test keeps the result independent of the locale; bytes outside A to Z pass
// unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The first blank-separated word of text (empty when there is none).
std::string first_word(const char* text) {
  // Needs a non-null text, so callers test the getenv result first.
  std::string_view view(text);
  const char* const blanks = " \t\n\r\f\v";
  std::size_t start = view.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  std::size_t end = view.find_first_of(blanks, start);
  return std::string(view.substr(start, end == std::string_view::npos ? end : end - start));
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& target, bool fail_if_exists) {
  // The probe opens for reading, so a target that exists but cannot be read counts as absent here.
  if (fail_if_exists && StdioFile(std::fopen(target.c_str(), "r"))) return false;
  StdioFile in(std::fopen(source.c_str(), "rb"));
  if (!in) return false;
  // Mode "wb" empties the target, so the source is opened first: a missing source leaves an old
  // target intact. A failure after this point leaves a partial target behind.
  StdioFile out(std::fopen(target.c_str(), "wb"));
  if (!out) return false;
  std::vector<char> chunk(kCopyChunkBytes);
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0) {
    if (std::fwrite(chunk.data(), 1, got, out.get()) != got) return false;
  }
  // fread returns 0 both at the end and on an error; only ferror tells a complete copy from a
  // broken read.
  if (std::ferror(in.get())) return false;
  // A copy whose last bytes never reached the disk is not a copy.
  return std::fclose(out.release()) == 0;
}

void snap_name(const std::string& path, std::string& base, std::string& suffix) {
  const std::size_t slash = path.rfind('/');
  const std::size_t component = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // For "x/part.stl" component is 2 and dot is 6, giving "x/part" and "stl"; for "a.b/c" the dot
  // at 1 lies before component 4, so nothing is cut.
  if (dot == std::string::npos || dot < component) {
    base = path;
    return;
  }
  // path is read again after base is written, so base must not be the same string as path.
  base = path.substr(0, dot);
  suffix = path.substr(dot + 1);
}

void snap_name2(const std::string& path, std::string& base, std::string& suffix) {
  snap_name(path, base, suffix);
}

std::string path_component(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void trim(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  // Text that is empty or all blanks has no last character to keep and is erased from 0.
  text.erase(last == std::string::npos ? 0 : last + 1);
}

int strcasecmp_j(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, bytes above 127 rank after ASCII whether or not char is signed.
    const unsigned char ca = static_cast<unsigned char>(ascii_lower(a[i]));
    const unsigned char cb = static_cast<unsigned char>(ascii_lower(b[i]));
    if (ca != cb) return ca > cb ? 1 : -1;
  }
  return a.size() == b.size() ? 0 : 1;
}

int inpath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) {
    korvoit::write_output(stderr, "PATH not found\n");
    return 0;
  }
  std::string_view entries(path);
  if (entries.size() >= kMaxPathVariable) {
    korvoit::write_output(stderr, "PATH too long\n");
    return 0;
  }
  while (true) {
    const std::size_t colon = entries.find(':');
    findtarget(std::string(entries.substr(0, colon)), name);
    // The last entry has no colon and must leave the loop here: npos + 1 wraps to 0, so
    // remove_prefix would drop nothing and the loop would never end.
    if (colon == std::string_view::npos) break;
    entries.remove_prefix(colon + 1);
  }
  return 0;
}

// Only a diagnostic of the tool's start-up: the path is composed as the
// lookup would use it, but no entry is probed.
int findtarget(const std::string& directory, const std::string& name) {
  std::string target = directory;
  trim(target);
  target += '/';
  target += name;
  korvoit::write_output(stderr, "No execute access\n");
  return 0;
}

void FillComputerName(std::string& name) {
  // Zeroed and offered one byte short, the buffer stays terminated even if the system cuts a long
  // name.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    name.clear();
    return;
  }
  name = host;
}

void FillUserName(std::string& name) {
  const char* user = std::getenv("USER");
  name = user ? user : "";
}

void init_default_dirs() {
  const char* bin = std::getenv("QKBINDIR");
  // The fallback applies only when the variable is unset; one that is set but blank gives an empty
  // folder.
  korvoit::mesh::state().bin_dir = bin ? first_word(bin) : kFallbackBinDir;
  const char* lib = std::getenv("QKLIBDIR");
  korvoit::mesh::state().lib_dir = lib ? first_word(lib) : kFallbackLibDir;
}

const std::string& default_bin_dir() { return korvoit::mesh::state().bin_dir; }

const std::string& default_lib_dir() { return korvoit::mesh::state().lib_dir; }

const int bit_num[16] = {1,   2,   4,    8,    16,   32,   64,    128,
                         256, 512, 1024, 2048, 4096, 8192, 16384, 32768};

void binary_print(unsigned short value) {
  for (int bit = 15; bit >= 0; --bit) {
    korvoit::write_output(stdout, std::string(1, (value & bit_num[bit]) ? '1' : '0'));
    std::fflush(stdout);
  }
  korvoit::write_output(stdout, "\n");
}

void print_int(int value) {
  // Shifting the unsigned form brings in zeros and is well defined for negative values; -1 prints
  // 32 ones.
  const unsigned int bits = static_cast<unsigned int>(value);
  for (int bit = 31; bit >= 0; --bit)
    korvoit::print_output(stdout, "%i", static_cast<int>((bits >> bit) & 1u));
  korvoit::write_output(stdout, "\n");
}

void my_new_handler() {
  korvoit::write_output(stderr, "Unable to allocate memory\n");
  std::fflush(stderr);
}

std::string& strtail(std::string& text, char c, std::string_view tail) {
  // With '.' and tail ".x", "a.b.c" becomes "a.b.x" here but "a.x" in strtailCompress.
  const std::size_t at = text.rfind(c);
  if (at != std::string::npos) text.erase(at);
  text.append(tail);
  return text;
}

std::string& strtailCompress(std::string& text, char c, std::string_view tail) {
  const std::size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at);
  text.append(tail);
  return text;
}

std::string stage_message_file_name(char stage, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // Dropping the folder first keeps strtail from cutting at a dot in a folder name: stage 's' with
  // "v1.2/part" gives "spart.msg".
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return stage + strtail(base, '.', ".msg");
}
