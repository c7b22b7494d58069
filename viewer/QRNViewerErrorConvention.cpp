/*
 * Writes caught exceptions to the console log at error level: framework ones with their code
 * before the message, others with their own text alone.
 */
#include "viewer/QRNViewerErrorConvention.h"

#include "viewer/QRNGraphicsLogger.h"

#include <string>

namespace NimraLib {

void LogFrameworkException(const char* tag, const QRNGraphicsExceptions& error) {
  QRNGraphicsLogger::LogToConsole(
      QRN_LOG_ERROR, tag, "ErrorCode: " + std::to_string(error.GetCode()) + error.GetMessage());
}

void LogOtherException(const char* tag, const std::exception& error) {
  QRNGraphicsLogger::LogToConsole(QRN_LOG_ERROR, tag, error.what());
}

}  // namespace NimraLib
