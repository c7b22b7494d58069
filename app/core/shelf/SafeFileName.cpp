/*
 * Works on a copy in passes: replace, trim both ends, cut, then fall back to a fixed name; "
 * .a/b:c. " comes out as "a_b_c".
 */
#include "app/core/shelf/SafeFileName.h"

QString safeFileNameComponent(const QString& name) {
  QString safe;
  safe.reserve(name.size());
  for (const QChar c : name) {
    const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                        c.category() == QChar::Other_Control || c == QChar(0x7f);
    safe.append(unsafe ? QLatin1Char('_') : c);
  }
  qsizetype start = 0;
  while (start < safe.size() && (safe[start] == QLatin1Char('.') || safe[start].isSpace())) ++start;
  safe = safe.mid(start);
  while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace())) safe.chop(1);
  if (safe.size() > kMaxFileNameComponent) {
    qsizetype cut = kMaxFileNameComponent;
    // With a high surrogate at index 99 its partner sits at index 100, so cutting at 99 drops the
    // pair whole.
    if (safe[cut - 1].isHighSurrogate()) --cut;
    safe.truncate(cut);
  }
  if (safe.isEmpty()) return QStringLiteral("model");
  return safe;
}
