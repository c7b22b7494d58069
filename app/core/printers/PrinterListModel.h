// The printers the application follows, as one list model: the printers the
// status router recorded and, while it is shown, the offline printer; with
// the current printer and the printers found without a free control
// connection. Views show it through the model's roles. Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <memory>

#include "app/core/printers/PrinterModel.h"

// Kind of the selected printer, as the print tab and the popovers number it.
enum class CurrentPrinterKind : int {
  Verdalo = 0,
  Korvo3 = 1,
  Offline = 2,
};

class PrinterListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    // The status sentence of the printer's state ("Lab is ready").
    StateTextRole,
    // The cartridges, left then right: "Red, 80 %" or "Unavailable".
    CartridgesTextRole,
    DeviceIndexRole,
    OfflineRole,
  };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  const QList<std::shared_ptr<PrinterModel>>& printers() const { return printers_; }
  int count() const { return static_cast<int>(printers_.size()); }
  bool isEmpty() const { return printers_.isEmpty(); }
  std::shared_ptr<PrinterModel> at(int row) const;
  // The row of the first record of that device index / hardware id; -1.
  int rowOfDevice(int deviceIndex) const;
  int rowOfHardwareId(const QString& hardwareId) const;
  bool contains(const std::shared_ptr<PrinterModel>& printer) const { return printers_.contains(printer); }

  // A printer that comes back becomes the current printer again when it
  // was current when it went and no printer was chosen since.
  void append(std::shared_ptr<PrinterModel> printer);
  // Removes every row holding the record (by identity). The current printer
  // stays current; when it is the one removed, the printer that takes its
  // row (or the last one) is current instead, and a real printer is
  // remembered until it comes back or another printer is chosen.
  void remove(const std::shared_ptr<PrinterModel>& printer);
  // The new record takes the old one's row (by identity).
  void replace(const std::shared_ptr<PrinterModel>& old, std::shared_ptr<PrinterModel> printer);
  void clear();
  // The record of the row changed: views show it again.
  void printerChanged(int row);

  // Index into the list; -1, or any index outside the list, means none.
  int currentPrinterIndex() const { return currentPrinterIndex_; }
  // A move away from the current printer is a choice, unless it comes
  // while rows are inserted or removed (views follow the list then).
  void setCurrentPrinterIndex(int index);
  // Rows are being inserted, removed or reset: a view's row that moves now
  // follows the list and is no choice.
  bool rowsChanging() const { return rowsChanging_; }
  bool hasCurrentPrinter() const { return currentPrinterIndex_ >= 0 && currentPrinterIndex_ < count(); }
  std::shared_ptr<PrinterModel> currentPrinterModel() const;
  CurrentPrinterKind currentPrinter() const { return currentPrinter_; }
  void setCurrentPrinter(CurrentPrinterKind kind);

  // Hardware ids of printers found without a free control connection, each
  // once.
  QStringList& cannotAddPrinterArray() { return cannotAddPrinterArray_; }
  const QStringList& cannotAddPrinterArray() const { return cannotAddPrinterArray_; }

  static QString cartridgesText(const PrinterModel& printer);

 signals:
  void currentPrinterChanged();
  // The kind of the current printer changed: the print settings follow it.
  void currentPrinterKindChanged();

 private:
  // Sets the index without counting it as a choice.
  void followCurrentPrinter(int index);

  QList<std::shared_ptr<PrinterModel>> printers_;
  int currentPrinterIndex_ = 0;
  // The hardware id of the real printer that was current when it went and
  // that becomes current again when it comes back; empty when none.
  QString awaitedPrinter_;
  // Rows are being inserted, removed or reset.
  bool rowsChanging_ = false;
  CurrentPrinterKind currentPrinter_ = CurrentPrinterKind::Verdalo;
  QStringList cannotAddPrinterArray_;
};
