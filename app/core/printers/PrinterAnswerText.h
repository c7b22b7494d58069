// A printer's refusal as the sentence a user reads: what the printer was
// asked to do (by the message method of the exchange) and why it did not,
// in words. A printer's own message is never shown bare: a refusal for a
// command it does not know, or because it is busy, gets its sentence; any
// other message is named as the printer's reason after the sentence.
#pragma once

#include <QString>

#include "app/ports/Printers.h"

namespace PrinterAnswerText {

// What the method asked the printer to do ("rename itself"); a general
// wording for a method not listed.
QString requestOf(int method);

// The sentence for the error of the printer named `printerName` (empty:
// "The printer").
QString sentence(const PrinterError& error, const QString& printerName);

}  // namespace PrinterAnswerText
