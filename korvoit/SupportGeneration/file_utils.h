// Small file and text routines of the slicing tool: copying files, splitting
// file names, comparing text, looking up the host, the user and the tool
// folders, and printing bit patterns for diagnostics.
#pragma once

#include <string>
#include <string_view>

// Copies source to target byte for byte. With fail_if_exists, an existing
// (readable) target is left alone and the result is false. False when either
// file cannot be opened or the copy cannot be completed.
bool CopyFile(const std::string& source, const std::string& target, bool fail_if_exists);

// Splits path at the last '.' of its last component: base gets the text before
// it, suffix the text after it. Without such a '.', base is the whole path and
// suffix is left as it was. Dots in folder names never cut.
void snap_name(const std::string& path, std::string& base, std::string& suffix);
void snap_name2(const std::string& path, std::string& base, std::string& suffix);

// The folder part of path up to and including its last '/'; empty without '/'.
std::string path_component(const std::string& path);

// Replaces everything from the last occurrence of c in text by tail, or
// appends tail when c does not occur. Changes text and returns it.
std::string& strtail(std::string& text, char c, std::string_view tail);
// The same, cut at the first occurrence of c.
std::string& strtailCompress(std::string& text, char c, std::string_view tail);

// The message file of a stage run on path: stage followed by the path's base
// name (after its last '/') with everything from its last '.' replaced by
// ".msg" (".msg" appended without a '.'); relative to the working folder.
std::string stage_message_file_name(char stage, const std::string& path);

// Removes trailing blanks (' ' only).
void trim(std::string& text);

// ASCII case-insensitive comparison: 0 when equal; 1 when either text ends at
// the first difference; otherwise 1 when a's (lower-cased) character is the
// greater, -1 when b's is.
int strcasecmp_j(std::string_view a, std::string_view b);

// Walks the PATH entries for name (diagnostic); returns 0.
int inpath(const std::string& name);

// Builds directory + '/' + name and reports it as not executable; returns 0.
int findtarget(const std::string& directory, const std::string& name);

// The host name (empty when the system cannot give one).
void FillComputerName(std::string& name);

// The value of USER (empty when it is not set).
void FillUserName(std::string& name);

// Sets the tools' bin and lib folders from the first word of QKBINDIR and
// QKLIBDIR, or from fixed defaults when those are not set.
void init_default_dirs();
const std::string& default_bin_dir();
const std::string& default_lib_dir();

// Bit masks 1, 2, 4, ... 32768: bit i at index i.
extern const int bit_num[16];

// Prints the 16 bits of value, bit 15 first, as '1' and '0', then a newline.
void binary_print(unsigned short value);

// Prints the 32 bits of value, bit 31 first, as 1 and 0, then a newline.
void print_int(int value);

// Out-of-memory report: "Unable to allocate memory" on standard error.
void my_new_handler();
