/*
 * Parses program options, either from an argument vector or from the lines of an argument file,
 * and keeps them in a doubly linked list. get_parameter and read_parameter each deliver one option
 * per call and null at the end, so a caller repeats them and passes each result to
 * append_parameter. From then on the list owns the option. Deleting an option unlinks it from its
 * list, and emptying the list relies on that. The dump methods print the contents and check the
 * links as they go.
 */
#include "korvoit/zsliceNT/parameter.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "korvoit/zsliceNT/errexit.h"

namespace {

// Argument-file lines whose one value is the rest of the line, blanks
// included: file names may contain blanks.
constexpr const char* kFileOptions[] = {"-stlFile ", "-messageFile ", "-sliceFile "};

// A byte of this value ends an argument file like the end of the file.
constexpr int kEndOfFileByte = 255;

// For printing only: where unsigned long is narrower than a pointer, the upper bits are lost.
unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

// An argument that starts a new option: a dash followed by a letter ("-0.5"
// is a value).
bool starts_option(const char* arg) {
  // The cast matters because isalpha is undefined for negative char values. A lone dash is
  // followed by the terminator, which is no letter, so it counts as a value.
  return arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]));
}

// Our own number: more values than an option can hold is an error rather
// than values dropped without a word.
constexpr int kTooManyValues = 1118;

std::unique_ptr<PARAMETER> make_option(std::string name, std::vector<std::string> values) {
  // Exactly kMaxValues values are still accepted.
  if (values.size() > PARAMETER::kMaxValues)
    errexit("ERROR #%d:  Option \"%s\" has more than %zu values", kTooManyValues, name.c_str(),
            PARAMETER::kMaxValues);
  return std::make_unique<PARAMETER>(std::move(name), std::move(values));
}

}  // namespace

PARAMETER::PARAMETER(std::string name, std::vector<std::string> values)
    : name_(std::move(name)), values_(std::move(values)) {}

PARAMETER::~PARAMETER() {
  // An option that was never appended has no neighbours to mend. Otherwise each side is patched on
  // its own: deleting A from A, B, C makes B the list's first and clears B's prev.
  if (parent == nullptr) return;
  if (prev != nullptr)
    prev->next = next;
  else
    parent->first = next;
  if (next != nullptr)
    next->prev = prev;
  else
    parent->last = prev;
}

const char* PARAMETER::value(int i) const {
  if (i < 0 || i >= nvalues()) return nullptr;
  // The pointer refers to the option's own string and must not be used after the option is
  // deleted.
  return values_[static_cast<std::size_t>(i)].c_str();
}

std::unique_ptr<PARAMETER> PARAMETER::get_parameter(int argc, const char* const* argv, int* next,
                                                    int* unknownMode) {
  if (argv == nullptr || *next >= argc || argv[*next] == nullptr) return nullptr;
  const char* arg = argv[*next];
  const char* name = nullptr;
  if (std::strcmp(arg, "-i") == 0) {
    // From here on unknown options are only reported; the next argument is
    // the option, whatever its first character.
    *unknownMode = 1;
    ++*next;
    // The mode stays set even when nothing follows the switch.
    if (*next >= argc || argv[*next] == nullptr) return nullptr;
    arg = argv[*next];
    // An empty argument has no first character to drop; stepping over it would pass the
    // terminator.
    name = arg[0] != '\0' ? arg + 1 : arg;
  } else {
    if (arg[0] != '-') errexit("ERROR #1001:  Option \"%s\" missing leading \"-\"", arg);
    if (!std::isalpha(static_cast<unsigned char>(arg[1])))
      errexit("ERROR #1002:  Option \"%s\" does not begin with a letter", arg);
    name = arg + 1;
  }
  ++*next;
  std::vector<std::string> values;
  // Leaves *next on the argument that starts the following option, ready for the next call. For
  // "-size 3 -0.5 -out" the values are 3 and -0.5, and *next stops at "-out".
  while (*next < argc && argv[*next] != nullptr && !starts_option(argv[*next])) {
    values.emplace_back(argv[*next]);
    ++*next;
  }
  return make_option(name, std::move(values));
}

std::unique_ptr<PARAMETER> PARAMETER::read_parameter(FILE* file) {
  if (file == nullptr) return nullptr;
  std::string line;
  int ch = 0;
  // ch must stay an int: as a char, the byte 255 could not be told apart from EOF.
  while ((ch = std::getc(file)) != EOF && ch != kEndOfFileByte && ch != '\n')
    line.push_back(static_cast<char>(ch));
  // Nothing after the end-of-file byte is read.
  if (ch == kEndOfFileByte) std::fseek(file, 0, SEEK_END);
  // Only an empty read without a newline means the end. A last line lacking its newline is still
  // parsed, and an empty line goes on to parse_line, which reports the missing dash.
  if (line.empty() && ch != '\n') return nullptr;
  return parse_line(line);
}

std::unique_ptr<PARAMETER> PARAMETER::parse_line(const std::string& line) {
  for (const char* key : kFileOptions) {
    if (line.find(key) == std::string::npos) continue;
    std::string name(key + 1);
    name.pop_back();  // the blank after the option name
    std::vector<std::string> values;
    // The key just found contains a blank, so this search cannot fail. "-stlFile my part.stl"
    // gives the name stlFile and the single value "my part.stl".
    const std::size_t blank = line.find(' ');
    std::string value = line.substr(blank + 1);
    // A line without a name leaves the option without a value.
    if (!value.empty()) values.push_back(std::move(value));
    return std::make_unique<PARAMETER>(std::move(name), std::move(values));
  }
  // Text before the first dash is skipped. Later dashes stay in their words, so "-shift 2 -3" has
  // the values 2 and -3.
  const std::size_t dash = line.find('-');
  if (dash == std::string::npos) errexit("Invalid zslice argument syntax. Missing leading \"-\"");
  std::vector<std::string> words;
  std::string word;
  // Runs one step past the end, where a blank is supplied, so that the last word is stored too.
  for (std::size_t i = dash + 1; i <= line.size(); ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is emptied before the next word.
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  // A dash with no word after it gives an option with an empty name.
  if (words.empty()) return std::make_unique<PARAMETER>(std::string(), std::vector<std::string>());
  std::string name = std::move(words.front());
  words.erase(words.begin());
  return make_option(std::move(name), std::move(words));
}

void PARAMETER::dump_parameter() const {
  dump("PARAMETER %08lx: ", address(this));
  dump("parent=%lx name=%s\n", address(parent), name_.c_str());
  for (int i = 0; i < nvalues(); ++i) dump("value[%d]=%s\n", i, value(i));
  // The neighbours are compared only for an option that belongs to a list.
  if (parent != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this)))
    errexit("ERROR #1005:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
}

PARAMETERLIST::~PARAMETERLIST() { clear(); }

void PARAMETERLIST::append_parameter(std::unique_ptr<PARAMETER> p) {
  if (!p) return;
  // Ownership passes to the list here. The old links are overwritten without being mended, so the
  // option must not still be in another list.
  PARAMETER* item = p.release();
  item->parent = this;
  item->next = nullptr;
  item->prev = last;
  if (last != nullptr)
    last->next = item;
  else
    first = item;
  last = item;
}

void PARAMETERLIST::clear() {
  while (first != nullptr) delete first;  // each option unlinks itself
}

int PARAMETERLIST::count() const {
  int n = 0;
  for (const PARAMETER* p = first; p != nullptr; p = p->next) ++n;
  return n;
}

void PARAMETERLIST::dump_parameterlist() const {
  dump("PARAMETERLIST %08lx:\n", address(this));
  // An empty list has both ends null; one null end alone is an error.
  if ((first == nullptr) != (last == nullptr))
    errexit("ERROR #1007:  Corrupted list:  first=%lx last=%lx\n", address(first), address(last));
  if (first == nullptr) return;
  if (first->prev != nullptr || last->next != nullptr)
    errexit("ERROR #1008:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(first->prev), address(first), address(last), address(last->next));
  dump("first=%lx last=%lx\n", address(first), address(last));
  int index = 0;
  const PARAMETER* p = first;
  // The loop breaks before stepping to null, so p is left on the final option and can be compared
  // with last below.
  for (;; p = p->next) {
    if (p->parent == nullptr) errexit("ERROR #1009:  Missing parent:  p=%lx\n", address(p));
    if ((p->prev != nullptr && p->prev->next != p) || (p->next != nullptr && p->next->prev != p))
      errexit("ERROR #1010:  Corrupted list:  prev=%08lx next=%08lx", address(p->prev),
              address(p->next));
    dump("#%d ", index++);
    p->dump_parameter();
    if (p->next == nullptr) break;
  }
  if (p != last)
    errexit("ERROR #1011:  Corrupted list:  p=%lx last=%lx\n", address(p), address(last));
}
