// The numbered message table of region finding and support generation and the
// routines that print it. Messages go to standard output and never stop a
// stage: the caller decides whether to go on or to return a failure.
#pragma once

#include <cstdio>
#include <string>

// Index into ErrorStrings; codes outside the table print as 1 ("Unknown error").
using AsgError = int;

// Number of messages in the table (codes 0 to 45).
inline constexpr int kAsgErrorCount = 46;

// The code every out-of-range code is reported as.
inline constexpr AsgError kAsgUnknownError = 1;

extern const char* const ErrorStrings[kAsgErrorCount];

// Optional extra receiver of every message printed by ErrorMsg.
using SuplimentalErrorHandler = void (*)(AsgError code, const std::string& detail);

// Prints the message of code, a newline and the detail (plus a newline when the
// detail is not empty) to standard output, then passes the corrected code and
// the detail to the supplemental handler when one is registered.
void ErrorMsg(AsgError code, const std::string& detail);

// The same text as ErrorMsg to stream (nothing when stream is null); the
// supplemental handler is not called.
void ErrorMsgFile(AsgError code, const std::string& detail, FILE* stream);

// Stores the supplemental handler; null removes it.
void RegisterSuplimentalErrorHandler(SuplimentalErrorHandler handler);

// Kept for callers that ask for an exit after a message; it does nothing.
void ErrorExit(int status);

// Prints text unchanged to standard output.
void MessageDialog(const std::string& text);
