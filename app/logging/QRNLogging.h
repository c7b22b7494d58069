// The application's log calls. Each carries its level, source file, function
// and line; error calls are written before they return, the others later on
// the logging thread. Texts start with the lower-case class name and a colon.
// No secret (key, token, password, cookie value) is ever passed here.
#pragma once

#include <QString>

#include <string>

#include "app/logging/LogRegistry.h"

inline void QRNLogWriteText(int flag, const char* file, const char* function, int line, const QString& text) {
  if (!LogRegistry::shared().hasSinks()) return;
  QRNLogWrite(flag, file, function, line, text.toStdString());
}
inline void QRNLogWriteText(int flag, const char* file, const char* function, int line, std::string text) {
  QRNLogWrite(flag, file, function, line, std::move(text));
}
inline void QRNLogWriteText(int flag, const char* file, const char* function, int line, const char* text) {
  QRNLogWrite(flag, file, function, line, text);
}

#define QRNLogError(text) QRNLogWriteText(QRNLogFlagError, __FILE__, __func__, __LINE__, (text))
#define QRNLogWarn(text) QRNLogWriteText(QRNLogFlagWarning, __FILE__, __func__, __LINE__, (text))
#define QRNLogInfo(text) QRNLogWriteText(QRNLogFlagInfo, __FILE__, __func__, __LINE__, (text))
#define QRNLogDebug(text) QRNLogWriteText(QRNLogFlagDebug, __FILE__, __func__, __LINE__, (text))
#define QRNLogVerbose(text) QRNLogWriteText(QRNLogFlagVerbose, __FILE__, __func__, __LINE__, (text))
