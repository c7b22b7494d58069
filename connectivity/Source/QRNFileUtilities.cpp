/*
 * Measures a file with stat and hands a failure back as its errno value.
 */
#include "connectivity/Source/QRNFileUtilities.h"

#include "connectivity/Source/QRNLogger.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace VarEze {

int QRNFileUtilities::GetFileLength(const char* path, unsigned long* length) {
  struct stat status {};
  if (::stat(path, &status) != 0) {
    // Saved first, because building the message and logging it may overwrite errno.
    const int error = errno;
    QRNLogger::LogToConsole(
        LogLevel::Error, "QRNFileUtilities",
        std::string("The stat() function call failed with error; ") + std::strerror(error));
    return error;
  }
  *length = static_cast<unsigned long>(status.st_size);
  return 0;
}

}  // namespace VarEze
