// The model details page's logic: the shelf selection shown one model at a
// time (picture, name, size, designer, date, and for a print file its
// settings, print time, materials and recycled bottles), stepping to the
// previous or next model, renaming the model shown, and deleting it (on
// the shelf, or from the cloud through the sync service). The page widget
// shows `page()` and forwards the buttons. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class IAlerts;
class QRNModel;
class ShelfSync;
class ShelfViewController;
class VPStorageManager;

class PrintPreviewViewController : public QObject {
  Q_OBJECT
 public:
  struct Context {
    VPStorageManager* storage = nullptr;
    // Deletes rows with their files and keeps the shelf's listing.
    ShelfViewController* shelf = nullptr;
    IAlerts* alerts = nullptr;
    ShelfSync* sync = nullptr;
  };

  // What the page shows of the current model.
  struct Page {
    bool empty = true;  // no model to show
    QString imagePath;
    bool isPrintFile = false;
    QString name;
    QString size;
    QString designer;
    QString date;
    bool bottleCountVisible = false;
    QString bottleCount;
    bool colorsUsedVisible = false;
    QString color1Used;
    QString color2Used;
    bool printSettingsVisible = false;
    QString layers;
    QString density;
    QString fillPattern;
    QString printTime;
    QString rafts;
    QString supports;
    bool previousVisible = false;
    bool nextVisible = false;
  };

  explicit PrintPreviewViewController(Context context, QObject* parent = nullptr);

  // Takes the shelf selection and shows its first model.
  void initializeModelDetailView(const QList<std::shared_ptr<QRNModel>>& shelfSelection);
  const QList<std::shared_ptr<QRNModel>>& selectedModels() const { return selectedModels_; }
  int currentModelIndex() const { return currentModelIndex_; }
  std::shared_ptr<QRNModel> currentModel() const;
  Page page() const;
  // The size in the current unit: "%.2f mm X %.2f mm X %.2f mm" or inches.
  QString displayExtents() const;
  static QString printTimeText(int minutes);

  void goToPrevItem();
  void goToNextItem();
  // Asks for a new name of the model shown.
  void renameModels();
  void deleteClicked();
  // Deletes the model (its files and row) and shows the page's next model.
  void deleteModel(const std::shared_ptr<QRNModel>& row);

 signals:
  // What the page shows changed.
  void pageChanged();
  // The page's last model went: the shelf tab shows the shelf again.
  void dismissRequested();

 private:
  int units() const;

  Context context_;
  QList<std::shared_ptr<QRNModel>> selectedModels_;
  int currentModelIndex_ = 0;
};
