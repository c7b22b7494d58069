// Colours of the interface are six-digit hex texts ("FF0000"); this is the
// one reader of them.
#pragma once

#include <QColor>
#include <QString>

// Reads the text as an unsigned 32-bit hexadecimal number (an optional "0x"
// first; reading stops at the first other character; too many digits read as
// FFFFFFFF) and takes its low 24 bits as red,
// green and blue, so an eight-digit text loses its leading alpha byte. A
// text that does not start with a hex digit gives white and a console line.
QColor colorFromHexString(const QString& text);
