/*
 * Turns a numeric message code and an optional detail string into one block of text and writes it
 * to a stream. Both printing routines force the code into the table's range before they call the
 * shared formatter, which indexes the table without a check of its own. The handler pointer is
 * kept in the shared mesh state record and is read again on each ErrorMsg call.
 */
#include "korvoit/SupportGeneration/asg_error.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/held_output.h"

// A message's position is its code, so inserting or reordering entries changes what existing
// callers print; code 24 is the memory message, for instance. If kAsgErrorCount grows without a
// new string, the last entry is a null pointer, from which print_message cannot build a
// std::string.
const char* const ErrorStrings[kAsgErrorCount] = {
    "OK.",
    "ERROR: Unknown error.",
    "ERROR: Display type 'selected' for part.",
    "ERROR: Too many parameter dialog groups.",
    "ERROR: Trouble opening file:",
    "ERROR: Trouble reading file:",
    "ERROR: Trouble writing file:",
    "ERROR: Cannot make sense of parameter:",
    "ERROR: Group ID space exhausted.",
    "WARNING: No regions selected for hand draw.",
    "WARNING: Trouble reading button image file(s):",
    "ERROR: Component file name has no suffix:",
    "ERROR: Component name suffix mismatch:",
    "ERROR: Trouble parsing component file:",
    "ERROR: Empty file name and/or suffix passed to compress_stl:",
    "ERROR: File suffix must be 'stl':",
    "ERROR: Facet count out of range:",
    "ERROR: Byte swap buffer overflow:",
    "ERROR: Usage: compress_stl <filename.stl> <INCH | MM>.",
    "ERROR: Cannot use groupID 0.",
    "ERROR: Usage: asg <filename.odf>.",
    "ERROR: Inventor initialization failed.",
    "ERROR: Vertex count out of range:",
    "ERROR: Usage: generate_defaults <filename.odf> [-p <paramfilename>].",
    "ERROR: Memory exhausted.",
    "WARNING: Unrecognized parameters:",
    "WARNING: Unrecognized parameter group:",
    "ERROR: Trouble reading parameters from odf.",
    "WARNING: Not implemented:",
    "ERROR: _fwrite buffer overflow:",
    "ERROR: Grid extent out of range:",
    "ERROR: X grid out of range:",
    "ERROR: Unrecognized odf section:",
    "ERROR: Too many segments: invalid stl file.",
    "WARNING: Region extent > 20 inches. Could the part really be metric?",
    "WARNING: Part extents very large (Could the part really be metric?):",
    "ERROR: Part extents very large (Could the part really be metric?):",
    "WARNING: Grid extents out of range:",
    "ERROR: Grid extents out of range:",
    "WARNING: segment has fewer than two associated triangles.",
    "WARNING: Too many triangles visited for this vline.",
    "WARNING: No upfacing regions.",
    "ERROR: No downfacing regions.",
    "WARNING: File not found.",
    "NOTE: Help file is comming up, please wait.",
    "   ",
};

namespace {

// With 46 entries, 45 passes unchanged, while 46 and -1 both become 1.
AsgError corrected(AsgError code) {
  return (code < 0 || code >= kAsgErrorCount) ? kAsgUnknownError : code;
}

void print_message(AsgError code, const std::string& detail, FILE* stream) {
  // Message and detail go out in a single write. An empty detail adds no second newline, so the
  // output has no blank line.
  std::string text = std::string(ErrorStrings[code]) + "\n" + detail;
  if (!detail.empty()) text += '\n';
  korvoit::write_output(stream, text);
}

}  // namespace

void ErrorMsg(AsgError code, const std::string& detail) {
  code = corrected(code);
  print_message(code, detail, stdout);
  // The handler runs before ErrorMsg returns, and detail still belongs to the caller, so a handler
  // that needs the text later must copy it.
  if (korvoit::mesh::state().supplemental_handler)
    korvoit::mesh::state().supplemental_handler(code, detail);
}

void ErrorMsgFile(AsgError code, const std::string& detail, FILE* stream) {
  if (!stream) return;
  print_message(corrected(code), detail, stream);
}

void RegisterSuplimentalErrorHandler(SuplimentalErrorHandler handler) {
  korvoit::mesh::state().supplemental_handler = handler;
}

void ErrorExit(int /*status*/) {}

void MessageDialog(const std::string& text) { korvoit::write_output(stdout, text); }
