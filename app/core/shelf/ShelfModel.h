// The shelf's selections as the rest of the application shares them: the
// shelf's current selection, the models the print tab loads next, the
// models loaded there, and what a cloud sync brought or is bringing. The
// shelf's rows themselves are the store's (VPStorageManager), listed by the
// shelf's own list model. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class QRNModel;

class ShelfModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The shelf's current selection (a copy).
  QList<std::shared_ptr<QRNModel>> shelfSelectedModels;
  // The models the print tab loads next.
  QList<std::shared_ptr<QRNModel>> selectedModels;
  // The models loaded in the print tab.
  QList<std::shared_ptr<QRNModel>> globalModelsList;
  // What shelf syncs downloaded, and the store ids of rows being downloaded.
  QList<std::shared_ptr<QRNModel>> syncedModels;
  QStringList modelsCurrentlySyncing;
};
