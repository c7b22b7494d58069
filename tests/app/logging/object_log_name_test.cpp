/*
 * Checks the text logged for a Qt object: one with a log name gives a quoted "tapped" line, and
 * one without gives a description that includes its objectName.
 */
#include "app/logging/ObjectLogName.h"

#include <gtest/gtest.h>

#include <QObject>

#include "app/logging/QRNLogging.h"
#include "tests/app/log_capture.h"

namespace {

TEST(ObjectLogNameTest, NamedObjectLogsTappedAndUnnamedObjectLogsItsDescription) {
  // Must exist before qrn_log is called, since it keeps only messages that arrive while its sink
  // is registered.
  LogCapture capture;
  QObject named;
  qrn_setLogName(&named, QStringLiteral("Print %d"));
  QObject unnamed;
  unnamed.setObjectName(QStringLiteral("plainObject"));
  qrn_setLogName(&unnamed, QString());

  EXPECT_EQ(qrn_logText(&named), QStringLiteral("\"Print %d\" tapped"));
  const QString description = qrn_logText(&unnamed);
  EXPECT_TRUE(description.startsWith(QStringLiteral("trying to log for \""))) << description.toStdString();
  EXPECT_TRUE(description.contains(QStringLiteral("plainObject")));

  qrn_log(&named);
  // The name is logged as text: its "%d" is kept, never used as a format.
  EXPECT_TRUE(capture.contains(QRNLogFlagInfo, "\"Print %d\" tapped"));
}

}  // namespace
