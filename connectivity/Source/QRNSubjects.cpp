/*
 * Logs the creation and destruction of the two subjects that have a LOG_TAG, both through one
 * helper, as verbose lines such as "QRNVitalParametersSubject Destructor."
 */
#include "connectivity/Source/QRNSubjects.h"

#include "connectivity/Source/QRNLogger.h"

#include <string>

namespace VarEze {

namespace {
void LogLifecycle(const char* tag, const char* what) {
  // The tag appears twice on purpose: as the logger's tag and as the start of the text.
  QRNLogger::LogToConsole(LogLevel::Verbose, tag, std::string(tag) + " " + what);
}
}  // namespace

QRNDeviceDisconnectedSubject::QRNDeviceDisconnectedSubject() {
  LogLifecycle(LOG_TAG, "Constructor.");
}
QRNDeviceDisconnectedSubject::~QRNDeviceDisconnectedSubject() {
  LogLifecycle(LOG_TAG, "Destructor.");
}

QRNVitalParametersSubject::QRNVitalParametersSubject() { LogLifecycle(LOG_TAG, "Constructor."); }
QRNVitalParametersSubject::~QRNVitalParametersSubject() { LogLifecycle(LOG_TAG, "Destructor."); }

}  // namespace VarEze
