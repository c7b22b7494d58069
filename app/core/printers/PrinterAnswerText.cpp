/*
 * Turns a printer's error into one translated sentence. The method number picks the request
 * wording from a fixed table, then the printer's message is tested against groups of words, the
 * first match deciding the sentence. A message that matches none is quoted after a general
 * refusal.
 */
#include "app/core/printers/PrinterAnswerText.h"

#include <QCoreApplication>

namespace PrinterAnswerText {

namespace {

// The table keeps untranslated literals, so the translation in force at the call applies.
QString text(const char* source) { return QCoreApplication::translate("PrinterAnswerText", source); }

// The message methods of the printers' protocol.
struct Request {
  int method;
  const char* request;
};
constexpr Request kRequests[] = {
    {1, "answer the search for printers"},
    {11, "start the build"},
    {12, "pause the build"},
    {13, "resume the build"},
    {14, "cancel the build"},
    {15, "report its details"},
    {16, "report its cartridges"},
    {17, "report the build's progress"},
    {18, "report its state"},
    {19, "report its settings"},
    {21, "switch its light"},
    {22, "report its print-jet temperatures"},
    {23, "rename itself"},
    {24, "report the file transfer"},
    {25, "wake up"},
    {101, "send the file"},
    {102, "take the print file"},
};

// Matches parts of words and ignores case, so "Device BUSY" counts as busy.
bool mentions(const QString& message, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (message.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

QString requestOf(int method) {
  for (const Request& known : kRequests) {
    if (known.method == method) return text(known.request);
  }
  return text("do what was asked");
}

QString sentence(const PrinterError& error, const QString& printerName) {
  const QString printer = printerName.trimmed().isEmpty() ? text("The printer") : printerName;
  const QString request = requestOf(error.method);
  // A message of blanks alone becomes empty here and so takes the plain refusal below, without
  // empty quotes.
  const QString message = error.message.simplified();
  if (mentions(message, {"unsupported", "not supported", "unknown command", "unknown request"})) {
    // Both values go into one arg() call, so a printer name that contains "%2" is not filled in as
    // a place marker.
    return text("%1 cannot %2: it does not support this command.").arg(printer, request);
  }
  if (mentions(message, {"busy"})) {
    return text("%1 cannot %2 now: it is busy.").arg(printer, request);
  }
  const QString refused = text("%1 could not %2.").arg(printer, request);
  if (message.isEmpty()) return refused;
  // The printer's own words, as its reason, after the sentence.
  return text("%1 The printer's reason: \"%2\".").arg(refused, message);
}

}  // namespace PrinterAnswerText
