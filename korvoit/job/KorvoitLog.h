// The job runner's log: every message is one line on standard error, dated
// and tagged with the process, which the application shows as the progress
// text of the slicing step. Nothing logged may carry the cipher key or its
// stored key text; the log masks both should a caller ever pass them.
#pragma once

#include <string>

// Writes "<yyyy-mm-dd hh:mm:ss.mmm> <program>[<pid>] <message>\n" as one
// write. Line ends inside the message become blanks, so one message is always
// one line of progress text. On a thread that holds its output (a task of
// the task pool, korvoit/base/held_output.h) the message is
// held, and dated and written when the holder is released.
void KorvoitLog(const std::string& message);

// printf-style form of KorvoitLog.
void KorvoitLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where finished log lines go; the default writes them to standard error.
// Tests install a sink to see the lines. Returns the previous sink; null
// restores the default.
using KorvoitLogSink = void (*)(const std::string& line);
KorvoitLogSink SetKorvoitLogSink(KorvoitLogSink sink);
