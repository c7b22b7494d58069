#include "korvoit/SupportGeneration/parameters.h"

#include "korvoit/base/held_output.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/stdio_file.h"

namespace {

constexpr AsgError kUnrecognizedParameter = 25;
constexpr AsgError kUnrecognizedGroup = 26;

// Group names are matched on their first characters only, so abbreviations
// such as "Basic" name the group.
constexpr std::size_t kGroupPrefixLength = 4;

// Parameter lines: what follows the '-' must fit the reader's line buffer of
// 400 bytes (399 characters with the line end) in at most 100 words.
constexpr std::size_t kMaxLineCharacters = 399;
constexpr int kMaxLineWords = 100;
constexpr const char* kWordDelimiters = " \t\n";

// Integer units per inch: lengths are converted once per unit of dimension.
constexpr float kThousandthsPerInch = 1000.0f;

const float kUnknownLimit = -1.0f;

// Quantises x to the step grid starting at minimum; the index of the grid
// point is rounded half up and truncated toward zero.
float quantize(float x, float step, float minimum) {
  if (step == 0.0f) return x;
  const float steps = (x - minimum) / step;
  const double k = std::trunc(static_cast<double>(steps) + 0.5);
  return static_cast<float>(k) * step + minimum;
}

// Skips to the end of the current line (the line end included).
void skip_line(FILE* stream) {
  int c;
  while ((c = std::getc(stream)) != EOF && c != '\n') {
  }
}

}  // namespace

korvoit::mesh::ParameterTable& PARAMETERS::table() {
  return korvoit::mesh::state().parameter_table;
}

PARAMETERS::PARAMETERS() {
  if (!table().initialized) one_time_initialization(korvoit::mesh::state().grid_size);
  useDefaults();
}

PARAMETERS& PARAMETERS::operator=(const PARAMETERS& other) {
  if (this == &other) return *this;
  std::memcpy(values, other.values, sizeof values);
  std::memcpy(set_flags, other.set_flags, sizeof set_flags);
  return *this;
}

void PARAMETERS::re_initialization(short grid) {
  one_time_initialization(grid);
  useDefaults();
  for (int i = 0; i < number_parameters; ++i) set_flags[i] = 0;
}

void PARAMETERS::initialize(const char* name, float default_value, float minimum, float maximum,
                            ParamType type, int dimension, const char* group_name) {
  initialize(name, default_value, minimum, maximum, type, dimension, 0.0f, group_name);
}

void PARAMETERS::initialize(const char* name, float default_value, float minimum, float maximum,
                            ParamType type, int dimension, float step, const char* group_name) {
  const int i = index(name);
  if (i < 0) return;
  table().types[i] = type;
  table().defaults[i] = step != 0.0f ? quantize(default_value, step, minimum) : default_value;
  table().mins[i] = minimum;
  table().maxs[i] = maximum;
  table().dims[i] = dimension;
  table().quants[i] = step;
  table().groups[i] = group_index(group_name);
}

int PARAMETERS::index(std::string_view name) const {
  for (int i = 0; i < number_parameters; ++i)
    if (name == names[i]) return i;
  ErrorMsg(kUnrecognizedParameter, std::string(name));
  return -1;
}

float PARAMETERS::value(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? 0.0f : values[i];
}

int PARAMETERS::con_value(std::string_view name) const { return con_value(index(name)); }

int PARAMETERS::con_value(int param_index) const {
  if (!valid_index(param_index)) return 0;
  float scaled = values[param_index];
  for (int d = 0; d < table().dims[param_index]; ++d) scaled *= kThousandthsPerInch;
  const double rounded = std::trunc(static_cast<double>(scaled) + 0.5);
  // Only the widest ranges ("TR Display Limit") can leave the 32-bit range.
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

float PARAMETERS::quant(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? 0.0f : table().quants[i];
}

ParamType PARAMETERS::paramType(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? PARAM_NUMBER : table().types[i];
}

int PARAMETERS::dim(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? 0 : table().dims[i];
}

float PARAMETERS::defaultVal(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? kUnknownLimit : table().defaults[i];
}

float PARAMETERS::Min(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? kUnknownLimit : table().mins[i];
}

float PARAMETERS::Max(std::string_view name) const {
  const int i = index(name);
  return i < 0 ? kUnknownLimit : table().maxs[i];
}

int PARAMETERS::group_index(std::string_view group_name) const {
  const std::string_view prefix = group_name.substr(0, kGroupPrefixLength);
  for (int g = 0; g < kGroupCount; ++g)
    if (std::string_view(groupNames[g]).substr(0, kGroupPrefixLength) == prefix) return g;
  ErrorMsg(kUnrecognizedGroup, std::string(group_name));
  return 0;
}

int PARAMETERS::NumInGroup(int group) const {
  int count = 0;
  for (int i = 0; i < number_parameters; ++i)
    if (table().groups[i] == group) ++count;
  return count;
}

int PARAMETERS::GetParameterInfo(int param_index, float& minimum, float& maximum,
                                 float& default_value, float& current, float& step) const {
  if (!valid_index(param_index)) return -1;
  minimum = table().mins[param_index];
  maximum = table().maxs[param_index];
  default_value = table().defaults[param_index];
  current = values[param_index];
  step = table().quants[param_index];
  return 0;
}

int PARAMETERS::GetParameterName(int /*param_index*/, std::string& /*name*/) const { return 0; }

int PARAMETERS::set(int param_index, float new_value) {
  if (!valid_index(param_index)) return -1;
  float& stored = values[param_index];
  if (table().types[param_index] == PARAM_FLAG) {
    stored = new_value != 0.0f ? 1.0f : 0.0f;
  } else {
    stored = quantized_value(param_index, new_value);
    if (stored < table().mins[param_index]) stored = table().mins[param_index];
    if (stored > table().maxs[param_index]) stored = table().maxs[param_index];
  }
  set_flags[param_index] = 1;
  return 0;
}

int PARAMETERS::set(std::string_view name, float new_value) { return set(index(name), new_value); }

void PARAMETERS::useDefaults() {
  for (int i = 0; i < number_parameters; ++i) values[i] = table().defaults[i];
}

void PARAMETERS::inherit_from(const PARAMETERS& other) {
  for (int i = 0; i < number_parameters; ++i)
    if (!set_flags[i]) values[i] = other.values[i];
}

void PARAMETERS::inherit_from_overwrite(const PARAMETERS& other) {
  for (int i = 0; i < number_parameters; ++i) {
    values[i] = other.values[i];
    set_flags[i] = 0;
  }
}

void PARAMETERS::new_quant(float step) {
  for (int i = 0; i < number_parameters; ++i)
    if (table().quants[i] != 0.0f) table().quants[i] = step;
}

float PARAMETERS::quantized_value(std::string_view name, float x) const {
  return quantized_value(index(name), x);
}

float PARAMETERS::quantized_value(int param_index, float x) const {
  if (!valid_index(param_index)) return x;
  return quantize(x, table().quants[param_index], table().mins[param_index]);
}

int PARAMETERS::ascii_dump_all(FILE* stream) const {
  for (int i = 0; i < number_parameters; ++i)
    std::fprintf(stream, "-%s \t%f\n", names[i], static_cast<double>(values[i]));
  return number_parameters;
}

int PARAMETERS::ascii_dump(FILE* stream) const {
  int written = 0;
  for (int i = 0; i < number_parameters; ++i) {
    if (!set_flags[i]) continue;
    std::fprintf(stream, "-%s \t%f\n", names[i], static_cast<double>(values[i]));
    ++written;
  }
  return written;
}

std::ostream& operator<<(std::ostream& out, const PARAMETERS& params) {
  for (int i = 0; i < PARAMETERS::number_parameters; ++i)
    if (params.set_flags[i])
      out << "-" << PARAMETERS::names[i] << " \t" << params.values[i] << "\n";
  return out;
}

int PARAMETERS::file_read(FILE* stream) { return file_read(stream, std::string()); }

int PARAMETERS::file_read(FILE* stream, const std::string& source) {
  int line_number = 0;
  while (true) {
    const int c = std::getc(stream);
    if (c == EOF) return 0;
    ++line_number;
    if (c == '#') {
      skip_line(stream);
      continue;
    }
    if (c != '-') {
      // The first line of whatever follows the parameters belongs to the caller.
      std::ungetc(c, stream);
      return 0;
    }
    if (read_parameter_line(stream, source, line_number) != 0) return -1;
  }
}

namespace {

// Refusals of lines that do not fit the reader's line or word buffers name
// where the line is, so the file can be mended.
void report_refused_line(const std::string& source, int line_number, const char* reason) {
  korvoit::print_output(stderr, "ERROR: Parameter line %d of %s %s.\n", line_number,
                        source.empty() ? "the parameter section" : source.c_str(), reason);
}

}  // namespace

// Reads the rest of a '-' line and sets the parameter it names. A line with
// fewer than two words is malformed (-1). A line longer than the line buffer
// or with more words than the word buffer is refused (-1, with a message);
// a last word that is not a number leaves the parameter as it was.
int PARAMETERS::read_parameter_line(FILE* stream, const std::string& source, int line_number) {
  std::string line;
  int c;
  while ((c = std::getc(stream)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
    if (line.size() > kMaxLineCharacters) break;
  }
  if (line.size() > kMaxLineCharacters) {
    report_refused_line(source, line_number, "is too long");
    return -1;
  }

  std::vector<std::string> words;
  const int count = sbreak_up(line, words, kWordDelimiters);
  if (count > kMaxLineWords) {
    report_refused_line(source, line_number, "has too many words");
    return -1;
  }
  if (count < 2) return -1;

  std::string name = words[0];
  for (int w = 1; w < count - 1; ++w) name += " " + words[w];

  float new_value = 0.0f;
  if (std::sscanf(words[count - 1].c_str(), "%f", &new_value) != 1 || std::isnan(new_value))
    return 0;
  // An unknown name is reported by the lookup and the reading goes on.
  set(name, new_value);
  return 0;
}

int PARAMETERS::file_read(const std::string& path) {
  StdioFile file(std::fopen(path.c_str(), "r"));
  if (!file) return 0;
  return file_read(file.get(), path);
}

int sbreak_up(std::string_view text, std::vector<std::string>& tokens,
              std::string_view delimiters) {
  tokens.clear();
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(delimiters, pos)) != std::string_view::npos) {
    const std::size_t end = text.find_first_of(delimiters, pos);
    tokens.emplace_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
    pos = end;
  }
  return static_cast<int>(tokens.size());
}
