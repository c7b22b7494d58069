// Test support: the calls doubles received, in order, as one list of names
// shared by the doubles of one test.
#pragma once

#include <QString>
#include <QStringList>

struct CallLog {
  QStringList calls;
  void add(const QString& call) { calls.append(call); }
  qsizetype indexOf(const QString& call) const { return calls.indexOf(call); }
  qsizetype count(const QString& call) const { return calls.count(call); }
};

// Adds the call to the log when there is one.
inline void noteCall(CallLog* log, const QString& call) {
  if (log) log->add(call);
}
