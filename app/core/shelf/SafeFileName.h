// Model names become parts of file names (thumbnails, print-file pictures,
// exported STL files). A name is the user's or the cloud's text: it may hold
// separators, control characters, a leading dot or be very long. This is the
// one helper that turns such a text into a single, harmless file-name
// component; the name shown to the user stays as it was.
#pragma once

#include <QString>

// Separators ('/' and '\\'), control characters and ':' become '_'; leading
// dots and blanks are dropped, trailing blanks and dots too; the result is
// cut to at most kMaxFileNameComponent characters (never inside a surrogate
// pair). A name with nothing left becomes "model".
QString safeFileNameComponent(const QString& name);

// Long enough for any real model name, short enough that the name with the
// suffixes the application adds ("_FrontViewBmp", a time stamp, a number,
// an extension) stays well inside a file system's 255-byte limit.
inline constexpr int kMaxFileNameComponent = 100;
