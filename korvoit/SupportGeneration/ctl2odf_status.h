// Progress text of region finding. Under "-reportstatus" every pass of the
// stage writes its headings, per-cent lines and "done!" through this one
// sink, which sends the text to standard error and to the stage's message
// file "O<base>.msg" while a run holds it open.
#pragma once

#include <string>

// Writes text to standard error and to the open message file; nothing
// without the report-status flag (ctl2odf_reportstatus).
void ctl2odf_status_text(const char* text);

// The per-cent line "%4d%% \n" of a pass at index of count items, written
// through ctl2odf_status_text about ten times over the pass (at every
// multiple of count / 10); nothing for an empty pass.
void ctl2odf_status_percent(int index, int count);

// The message file of a run on the triangle list file ctl_path: "O" followed
// by the path's base name (after its last '/') with everything from its last
// '.' replaced by ".msg" (".msg" appended without a '.'); relative to the
// working folder.
std::string ctl2odf_message_file_name(const std::string& ctl_path);

// Opens the message file for text writing (closing one left open). False when it cannot
// be created: the text then goes to standard error only.
bool open_ctl2odf_message_file(const std::string& ctl_path);
// Closes the message file when one is open.
void close_ctl2odf_message_file();
