// The options of one slicer run as they were read: PARAMETER is one option
// (name and value texts), PARAMETERLIST all of them in order. The list is
// written into every slice file and shown in the debug dump.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class PARAMETERLIST;
class STREAM;

class PARAMETER {
 public:
  // Most values an option may have; the grammar rejects more.
  static constexpr std::size_t kMaxValues = 9;

  PARAMETER(std::string name, std::vector<std::string> values);
  // Unlinks the option from its list.
  ~PARAMETER();
  PARAMETER(const PARAMETER&) = delete;
  PARAMETER& operator=(const PARAMETER&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& values() const { return values_; }
  int nvalues() const { return static_cast<int>(values_.size()); }
  // The value text at index i, or null when there is none.
  const char* value(int i) const;

  // Command-line grammar: the next option of the argument vector (argc
  // entries), starting at index *next (1 for a new parse), or null when the
  // vector is exhausted. "-i" switches *unknownMode on. Bad arguments end the
  // run (#1001, #1002).
  static std::unique_ptr<PARAMETER> get_parameter(int argc, const char* const* argv, int* next,
                                                  int* unknownMode);
  // Argument-file grammar: the option of the next line of the file, or null
  // at its end. A line without a dash, or an option with more than
  // kMaxValues values, ends the run (also on the command line).
  static std::unique_ptr<PARAMETER> read_parameter(FILE* file);
  // Splits one argument-file line into its option (the line has no line end).
  static std::unique_ptr<PARAMETER> parse_line(const std::string& line);

  // "PARAMETER %08lx: ", "parent=%lx name=%s\n", "value[%d]=%s\n" each.
  void dump_parameter() const;

  // Writes the option as "-name value ... " into a slice or message file
  // header, wrapping before column 80 (slice_file.cpp). Returns stream.
  STREAM* write_parameter(STREAM* stream) const;

  PARAMETER* next = nullptr;
  PARAMETER* prev = nullptr;
  PARAMETERLIST* parent = nullptr;

 private:
  std::string name_;
  std::vector<std::string> values_;
};

class PARAMETERLIST {
 public:
  PARAMETERLIST() = default;
  // Deletes every option of the list.
  ~PARAMETERLIST();
  PARAMETERLIST(const PARAMETERLIST&) = delete;
  PARAMETERLIST& operator=(const PARAMETERLIST&) = delete;

  // Links the option at the end; the list owns it from then on.
  void append_parameter(std::unique_ptr<PARAMETER> p);
  // Deletes every option.
  void clear();
  int count() const;

  // The debug dump with its link checks (#1005 to #1011 end the run).
  void dump_parameterlist() const;

  // Writes every option in order as the header lines of a slice or message
  // file (slice_file.cpp); nothing when the stream has no open file.
  void write_parameterlist(STREAM* stream) const;

  PARAMETER* first = nullptr;
  PARAMETER* last = nullptr;
};
