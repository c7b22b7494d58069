#include "app/adapters/slicer/KorvoitInstaller.h"

#include <QFile>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/logging/QRNLogging.h"

namespace fs = std::filesystem;

namespace KorvoitInstaller {

namespace {

QString text(const fs::path& path) { return QFile::decodeName(path.c_str()); }

// Removes whatever stands at the path: a folder with its content, a file or
// a link (never what a link points to).
bool removeEntry(const fs::path& path, std::error_code& ec) {
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) {
    ec.clear();
    return true;
  }
  if (fs::is_directory(status)) {
    fs::remove_all(path, ec);
  } else {
    fs::remove(path, ec);
  }
  return !ec;
}

}  // namespace

bool install(const QString& source, const QString& destination) {
  const fs::path from(QFile::encodeName(source).toStdString());
  const fs::path to(QFile::encodeName(destination).toStdString());
  std::error_code ec;

  if (!fs::is_directory(from, ec)) {
    QRNLogError(QStringLiteral("korvoitinstaller: no korvoit folder to install at %1").arg(source));
    return false;
  }

  // Assemble the new folder beside the destination first.
  const fs::path staging = to.string() + ".installing-" + std::to_string(::getpid());
  removeEntry(staging, ec);
  fs::create_directories(staging.parent_path(), ec);
  fs::copy(from, staging, fs::copy_options::recursive, ec);
  if (ec) {
    QRNLogError(
        QStringLiteral("korvoitinstaller: could not copy %1: %2").arg(source, QString::fromStdString(ec.message())));
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return false;
  }

  const fs::file_status old = fs::symlink_status(to, ec);
  if (fs::exists(old)) {
    if (!removeEntry(to, ec)) {
      QRNLogError(QStringLiteral("Error removing old korvoit: %1").arg(QString::fromStdString(ec.message())));
      std::error_code ignored;
      fs::remove_all(staging, ignored);
      return false;
    }
  } else {
    QRNLogInfo("No old korvoit directory to remove.");
  }
  fs::rename(staging, to, ec);
  if (ec) {
    QRNLogError(QStringLiteral("korvoitinstaller: could not move the new korvoit folder into place: %1")
                    .arg(QString::fromStdString(ec.message())));
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return false;
  }
  QRNLogDebug(QStringLiteral("copied %1 to %2").arg(source, destination));

  // The tool runs as a child process: it must be executable by its owner.
  const fs::path tool = to / kToolProgramName;
  const fs::file_status toolStatus = fs::status(tool, ec);
  if (!fs::is_regular_file(toolStatus)) {
    QRNLogError(QStringLiteral("korvoitinstaller: the installed folder has no tool program %1").arg(text(tool)));
    return false;
  }
  if ((toolStatus.permissions() & fs::perms::owner_exec) == fs::perms::none) {
    fs::permissions(tool, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add,
                    ec);
    if (ec) {
      QRNLogError(QStringLiteral("korvoitinstaller: the tool program %1 is not executable: %2")
                      .arg(text(tool), QString::fromStdString(ec.message())));
      return false;
    }
  }
  return true;
}

}  // namespace KorvoitInstaller
