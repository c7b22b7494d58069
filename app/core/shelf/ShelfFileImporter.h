// Puts a file from the desktop on the shelf: copies it into the user's
// model folder (asking for a new name when one is taken), makes its shelf
// row in the object store and saves it, and reads a print file's header and
// previews through the bridge. A file that cannot be copied or read makes
// no row. Main thread only; the bridge reads synchronously.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "app/core/print/QRNBridgeKorvoHeader.h"
#include "app/ports/Alerts.h"

class IAlerts;
class QRNModel;
class VPStorageManager;
class VarEzeBridge;

struct ShelfAddResult {
  enum class Status {
    Added,
    Cancelled,  // the user cancelled the rename: the whole open stops
    Failed,     // the copy failed or the print file could not be read; shown
  };
  Status status = Status::Failed;
  std::shared_ptr<QRNModel> model;
};

class ShelfFileImporter {
 public:
  static constexpr const char* kVarEzeErrorDomain = "com.dralvik.Velmora.varEze";

  struct Context {
    QString applicationSupport;  // AS
    // The store, which also says who is signed in.
    VPStorageManager* storage = nullptr;
    IAlerts* alerts = nullptr;
    VarEzeBridge* bridge = nullptr;
  };

  explicit ShelfFileImporter(Context context) : context_(std::move(context)) {}

  ShelfAddResult addLocalFileToShelf(const QString& sourcePath, bool copyIntoAppFolder);
  // The name to copy under, or nothing when the user cancelled.
  std::optional<QString> showRenameDialog(const QString& fileName);
  // The user's model folder, created when missing.
  QString filePathInAppBundle() const;
  bool readZPB(QRNModel& row, AppError* error);
  std::optional<QRNBridgeKorvoHeader> readZPBFromVarEzeWithPath(const QString& path, const QString& thumbnailImage,
                                                                 const QString& frontViewImage, AppError* error);

  // The model name of a path: its last component without the extension,
  // with every "%20" shown as a blank.
  static QString modelNameForPath(const QString& path);
  // A typed file name that stays one plain file in the model folder: no
  // separator, no "..", no leading '.', no control character.
  static bool isAcceptableFileName(const QString& name);

 private:
  void showError(const QString& message, const QString& fileName);

  Context context_;
};
