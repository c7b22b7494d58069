/*
 * Holds shared printer records as rows and keeps the current index on the same record while rows
 * come and go. append and remove change the rows under the rowsChanging_ flag, so an index that a
 * view sets in answer to the row signals does not count as a choice, and then settle the index
 * through followCurrentPrinter. remove stores the hardware id of a real current printer that goes,
 * and append looks for that id to make the printer current again.
 */
#include "app/core/printers/PrinterListModel.h"

#include <QCoreApplication>

#include <algorithm>

#include "app/core/printers/VarezeConstants.h"

namespace {

// Marks the rows as changing while it lives.
class RowsChanging {
 public:
  explicit RowsChanging(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag is set to false, not put back to an earlier value, so the lifetimes of two guards on
  // one flag must not overlap.
  ~RowsChanging() { flag_ = false; }
  RowsChanging(const RowsChanging&) = delete;
  RowsChanging& operator=(const RowsChanging&) = delete;

 private:
  bool& flag_;
};

QString printerListText(const char* text) { return QCoreApplication::translate("PrinterListModel", text); }
}  // namespace

int PrinterListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QString PrinterListModel::cartridgesText(const PrinterModel& printer) {
  QStringList parts;
  for (const auto& cartridge : printer.cartridges) {
    // A missing cartridge still adds a part, so an empty left slot does not make the right
    // cartridge look like the left one.
    if (!cartridge || !cartridge->isPresent) {
      parts.append(printerListText("Unavailable"));
      continue;
    }
    // The volume is rounded to the nearest whole: "Red" at 79.6 gives "Red, 80 %". The last
    // percent sign has no digit after it, so arg() leaves it alone.
    parts.append(printerListText("%1, %2 %").arg(cartridge->colorName).arg(qRound(cartridge->volume)));
  }
  return parts.join(QStringLiteral(" | "));
}

QVariant PrinterListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const PrinterModel& printer = *printers_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return printer.printerName;
    case StateTextRole:
      return printer.isOffline ? QString()
                               : VarezeConstants::getPrinterState(printer.printerState, {}, printer.printerName);
    case CartridgesTextRole:
      return cartridgesText(printer);
    case DeviceIndexRole:
      return printer.deviceIndex;
    case OfflineRole:
      return printer.isOffline;
    default:
      return {};
  }
}

QHash<int, QByteArray> PrinterListModel::roleNames() const {
  return {{NameRole, "name"},
          {StateTextRole, "stateText"},
          {CartridgesTextRole, "cartridges"},
          {DeviceIndexRole, "deviceIndex"},
          {OfflineRole, "offline"}};
}

std::shared_ptr<PrinterModel> PrinterListModel::at(int row) const {
  return row >= 0 && row < count() ? printers_[row] : nullptr;
}

int PrinterListModel::rowOfDevice(int deviceIndex) const {
  for (int row = 0; row < count(); ++row) {
    if (printers_[row] && printers_[row]->deviceIndex == deviceIndex) return row;
  }
  return -1;
}

int PrinterListModel::rowOfHardwareId(const QString& hardwareId) const {
  for (int row = 0; row < count(); ++row) {
    if (printers_[row] && printers_[row]->serialNumber == hardwareId) return row;
  }
  return -1;
}

void PrinterListModel::append(std::shared_ptr<PrinterModel> printer) {
  // Worked out before the record is moved into the list, since the pointer is null after that.
  const bool awaited =
      printer && !printer->isOffline && !awaitedPrinter_.isEmpty() && printer->serialNumber == awaitedPrinter_;
  {
    const RowsChanging changing(rowsChanging_);
    beginInsertRows(QModelIndex(), count(), count());
    printers_.append(std::move(printer));
    endInsertRows();
  }
  // Done after the insertion has ended, so that listeners to currentPrinterChanged find the new
  // row in place.
  if (awaited) {
    awaitedPrinter_.clear();
    followCurrentPrinter(count() - 1);
  }
}

void PrinterListModel::remove(const std::shared_ptr<PrinterModel>& printer) {
  // The record is taken before the rows change, because afterwards the same index can mean another
  // printer.
  const std::shared_ptr<PrinterModel> current = currentPrinterModel();
  const int currentRow = currentPrinterIndex_;
  bool removed = false;
  // Runs from the end so that a removal does not shift the rows still to be checked.
  for (int row = count() - 1; row >= 0; --row) {
    if (printers_[row] != printer) continue;
    removed = true;
    const RowsChanging changing(rowsChanging_);
    beginRemoveRows(QModelIndex(), row, row);
    printers_.removeAt(row);
    endRemoveRows();
  }
  if (!removed || !current) return;
  // With rows A, B, C and C current at 2, removing A puts the index at 1. Searching for the record
  // also undoes an index that a view set during the removal.
  if (current != printer) {
    // Its row may have moved up.
    followCurrentPrinter(static_cast<int>(printers_.indexOf(current)));
    return;
  }
  // An id already awaited is kept. When A goes and B becomes current merely by taking its place, B
  // going too still leaves A as the printer to return to.
  if (!printer->isOffline && !printer->serialNumber.isEmpty() && awaitedPrinter_.isEmpty()) {
    awaitedPrinter_ = printer->serialNumber;
  }
  // With three rows and the last one current, min(2, 1) gives the new last row; an emptied list
  // gives -1, which means none.
  followCurrentPrinter(std::min(currentRow, count() - 1));
}

// The row is overwritten in place, so the current index stays and views get a data change, not a
// removal and an insertion. An old record that is not listed changes nothing.
void PrinterListModel::replace(const std::shared_ptr<PrinterModel>& old, std::shared_ptr<PrinterModel> printer) {
  const int row = static_cast<int>(printers_.indexOf(old));
  if (row < 0) return;
  printers_[row] = std::move(printer);
  printerChanged(row);
}

// The current index and the awaited id are not reset here. hasCurrentPrinter() is false for an
// empty list whatever the index, and an awaited printer appended later still becomes current.
void PrinterListModel::clear() {
  if (printers_.isEmpty()) return;
  const RowsChanging changing(rowsChanging_);
  beginResetModel();
  printers_.clear();
  endResetModel();
}

void PrinterListModel::printerChanged(int row) {
  if (row < 0 || row >= count()) return;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed);
}

// The kind is stored apart from the index and neither is derived from the other here, so a caller
// that changes the printer has to set both.
void PrinterListModel::setCurrentPrinter(CurrentPrinterKind kind) {
  if (kind == currentPrinter_) return;
  currentPrinter_ = kind;
  emit currentPrinterKindChanged();
}

// Moving from an index outside the list to a row is not a choice either: going from -1 to 0 keeps
// the awaited printer.
void PrinterListModel::setCurrentPrinterIndex(int index) {
  if (index == currentPrinterIndex_) return;
  // Another printer chosen: the one that went is not made current again.
  if (!rowsChanging_ && hasCurrentPrinter()) awaitedPrinter_.clear();
  followCurrentPrinter(index);
}

// Stores the index without a range check, so -1 is accepted, and signals just when the number
// differs.
void PrinterListModel::followCurrentPrinter(int index) {
  if (index == currentPrinterIndex_) return;
  currentPrinterIndex_ = index;
  emit currentPrinterChanged();
}

std::shared_ptr<PrinterModel> PrinterListModel::currentPrinterModel() const {
  return hasCurrentPrinter() ? printers_[currentPrinterIndex_] : nullptr;
}
