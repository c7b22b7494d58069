// Puts a file from the desktop on the shelf: copies it into the user's
// model folder (asking for a new name when one is taken), makes its shelf
// row in the object store and saves it, and has a print file's header and
// previews read. A file that cannot be copied or read makes no row. Main
// thread only; a model file is checked and a print file read off the main
// thread, so its result comes later, once no question is open.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/ports/Alerts.h"
#include "app/ports/PrintFilePacker.h"

class IAlerts;
class ModelFileCheck;
class QRNModel;
class VPStorageManager;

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
    VPStorageManager* storage = nullptr;
    IAlerts* alerts = nullptr;
    PrintFilePacker* packer = nullptr;
    // Refuses model files the 3D view cannot load before anything is
    // copied or made; none: every model file is taken.
    ModelFileCheck* modelFiles = nullptr;
  };
  using Done = std::function<void(const ShelfAddResult&)>;

  explicit ShelfFileImporter(Context context) : context_(std::move(context)) {}

  // Adds the file and tells `done` how it went, once a model file was
  // checked or a print file's header read. A file that cannot be loaded
  // is refused where it stands, with the parse error shown: no question,
  // no copy, no row. Nothing is told when `context` is gone by then.
  void addLocalFileToShelf(const QString& sourcePath, bool copyIntoAppFolder, QObject* context, Done done);
  // Reads a print file's header and previews into its row (a file the
  // cloud sync downloaded); `done` hears whether it could be read. Nothing
  // is told when `context` is gone by then.
  void readZPB(const std::shared_ptr<QRNModel>& row, QObject* context, std::function<void(bool)> done);
  // The name to copy under, or nothing when the user cancelled.
  std::optional<QString> showRenameDialog(const QString& fileName);
  // The user's model folder, created when missing.
  QString filePathInAppBundle() const;
  // The error of a print file whose header cannot be read.
  static AppError readError(int result);
  // The alert of a model file that cannot be loaded (status: the viewer's
  // model-load status, text: its description).
  static AlertRequest modelParseErrorAlert(const QString& modelName, const QString& text, int status);
  // The description of a model-load status: for a model reader that could
  // not be started, with the reader's path (and the reason in the log).
  QString loadErrorText(int status) const;

  // The model name of a path: its last component without the extension,
  // with every "%20" shown as a blank.
  static QString modelNameForPath(const QString& path);
  // A typed file name that stays one plain file in the model folder: no
  // separator, no "..", no leading '.', no control character.
  static bool isAcceptableFileName(const QString& name);

 private:
  // A step after a result that came later: in its turn among the questions.
  void inTurn(QObject* context, std::function<void()> step);
  void showError(const QString& message, const QString& fileName);
  // The file passed the model check (or needs none).
  void addCheckedFile(const QString& sourcePath, bool copyIntoAppFolder, QObject* context, Done done);
  // Names the pictures of a row's print file; empty names when it has them.
  void choosePicturePaths(QRNModel& row, QString& isometric, QString& front) const;
  static void fillFromHeader(QRNModel& row, const PrintFileHeader& header);
  // Inserts the finished row into the store, marks the shelf's cloud copy
  // out of date, saves both and tells `done`.
  void keep(const QRNModel& draft, bool copied, const Done& done);

  Context context_;
};
