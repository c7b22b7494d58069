// The named support parameters that steer region finding and support
// generation. A PARAMETERS set holds one value per parameter over a
// process-wide description table (name, type, default, limits, quantisation
// step, length dimension, group) and reads and writes the parameter text
// lines "-<name> \t<value>" of support parameter files and region
// definition files.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How a parameter's value is kept.
namespace korvoit::mesh {
struct ParameterTable;
}

enum ParamType : int {
  PARAM_NUMBER = 0,
  PARAM_SELECTION = 1,  // a number too; only "Support Pattern" is marked so
  PARAM_FLAG = 2,       // on (1) or off (0)
};

class PARAMETERS {
 public:
  // Room of the description table and of a set's values.
  static constexpr int kTableEntries = 112;
  static constexpr int kValueSlots = 113;
  static constexpr int kGroupCount = 9;

  // Builds the description table on first use (with the current grid size);
  // every value is its default and nothing counts as explicitly set.
  PARAMETERS();
  PARAMETERS(const PARAMETERS& other) = default;
  virtual ~PARAMETERS() = default;

  // Copies every value and every set flag.
  PARAMETERS& operator=(const PARAMETERS& other);

  // Reads the parameter file at path (text mode). 0 at the end of its
  // parameter lines or when it cannot be opened; -1 on a malformed line.
  virtual int file_read(const std::string& path);

  // Rebuilds the description table for grid size grid (the grid-dependent
  // steps and defaults) and zeroes this set's values.
  void one_time_initialization(short grid);
  // one_time_initialization, then every value its default, no set flags.
  void re_initialization(short grid);

  // Description table entries, looked up by name.
  void initialize(const char* name, float default_value, float minimum, float maximum,
                  ParamType type, int dim, const char* group_name);
  void initialize(const char* name, float default_value, float minimum, float maximum,
                  ParamType type, int dim, float step, const char* group_name);

  // Table index of name (exact match), or -1 after message 25.
  int index(std::string_view name) const;
  // Current value; 0 for a name not in the table.
  float value(std::string_view name) const;
  // Value in thousandths of an inch (lengths), square thousandths (areas) or
  // unchanged (dimensionless), rounded half up toward zero; 0 for an unknown
  // parameter.
  int con_value(std::string_view name) const;
  int con_value(int param_index) const;
  float quant(std::string_view name) const;
  ParamType paramType(std::string_view name) const;
  int dim(std::string_view name) const;
  // -1.0 for a name not in the table.
  float defaultVal(std::string_view name) const;
  float Min(std::string_view name) const;
  float Max(std::string_view name) const;
  // First group whose first four characters match; 0 after message 26.
  int group_index(std::string_view group_name) const;
  int NumInGroup(int group) const;
  // Minimum, maximum, default, current value and step of param_index;
  // 0, or -1 for an index outside the table.
  int GetParameterInfo(int param_index, float& minimum, float& maximum, float& default_value,
                       float& current, float& step) const;
  // Leaves name as it is; 0.
  int GetParameterName(int param_index, std::string& name) const;

  // Stores a quantised, clamped value (flags: 1 for non-zero) and marks it set;
  // -1 for an index outside the table.
  int set(int param_index, float new_value);
  int set(std::string_view name, float new_value);
  void useDefaults();
  // Takes other's value for every parameter this set did not set explicitly.
  void inherit_from(const PARAMETERS& other);
  // Takes every value of other; nothing counts as set afterwards.
  void inherit_from_overwrite(const PARAMETERS& other);
  // Replaces every non-zero step of the table.
  void new_quant(float step);
  // x on the parameter's step grid (unchanged when it has no step); no clamping.
  float quantized_value(std::string_view name, float x) const;
  float quantized_value(int param_index, float x) const;

  // Every parameter as "-%s \t%f\n" in table order; returns their number.
  int ascii_dump_all(FILE* stream) const;
  // Only the explicitly set parameters; returns how many.
  int ascii_dump(FILE* stream) const;
  // Reads parameter lines from the current position up to the first line
  // that starts with neither '-' nor '#', which is left unread. 0 at the end of
  // the lines, -1 on a malformed line.
  int file_read(FILE* stream);
  // The same; a refused line's message names source (a file name) and the
  // line's number counted from the current position.
  int file_read(FILE* stream, const std::string& source);

  friend std::ostream& operator<<(std::ostream& out, const PARAMETERS& params);

  // The fixed part of the description table: names and group names, and
  // how many of each the table holds. The rest (types, defaults, limits,
  // steps, dimensions, groups) is process-wide state in the mesh state
  // record, built for the grid size of the moment.
  static const char* const names[kTableEntries];
  static const char* const groupNames[kGroupCount];
  static constexpr int number_parameters = 101;
  static constexpr int number_groups = 9;

 private:
  static korvoit::mesh::ParameterTable& table();
  bool valid_index(int param_index) const {
    return param_index >= 0 && param_index < number_parameters;
  }
  int read_parameter_line(FILE* stream, const std::string& source, int line_number);

  float values[kValueSlots] = {};
  int set_flags[kValueSlots] = {};
};

// Splits text at any of the delimiter characters into tokens (empty tokens
// skipped); returns the token count.
int sbreak_up(std::string_view text, std::vector<std::string>& tokens, std::string_view delimiters);
