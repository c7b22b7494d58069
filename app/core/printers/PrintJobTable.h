// The print-job table: the print job of each printer that is receiving or
// printing a file, under the printer's device index, as one list model.
// Main thread only.
#pragma once

#include <QAbstractListModel>

#include <memory>

#include "app/core/printers/PrinterModel.h"

class PrintJobTable : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The job of the printer, or nothing.
  std::shared_ptr<CurrentlyPrintingInfo> value(int deviceIndex) const;
  bool contains(int deviceIndex) const { return value(deviceIndex) != nullptr; }
  bool isEmpty() const { return jobs_.isEmpty(); }
  const QList<std::shared_ptr<CurrentlyPrintingInfo>>& jobs() const { return jobs_; }
  // Stores the job under its device index, replacing the one there.
  void insert(std::shared_ptr<CurrentlyPrintingInfo> job);
  void remove(int deviceIndex);
  // The job's fields changed.
  void jobChanged(int deviceIndex);

 private:
  int rowOf(int deviceIndex) const;

  QList<std::shared_ptr<CurrentlyPrintingInfo>> jobs_;
};
