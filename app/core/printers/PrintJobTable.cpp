/*
 * Keeps the jobs in a flat list and finds them by a linear scan over their device indexes, which
 * value, remove and jobChanged share. Each lookup reads the index from the job itself, so a stored
 * job's deviceIndex must not be changed.
 */
#include "app/core/printers/PrintJobTable.h"

int PrintJobTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

QVariant PrintJobTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= jobs_.size() || role != Qt::DisplayRole) return {};
  return jobs_[index.row()]->fileName;
}

int PrintJobTable::rowOf(int deviceIndex) const {
  for (int row = 0; row < jobs_.size(); ++row) {
    if (jobs_[row]->deviceIndex == deviceIndex) return row;
  }
  return -1;
}

std::shared_ptr<CurrentlyPrintingInfo> PrintJobTable::value(int deviceIndex) const {
  const int row = rowOf(deviceIndex);
  return row < 0 ? nullptr : jobs_[row];
}

void PrintJobTable::insert(std::shared_ptr<CurrentlyPrintingInfo> job) {
  if (!job) return;
  // Removal ends before the insertion begins, because row notifications must not overlap and the
  // new row number is read from the shortened list. A replaced job moves to the end: with jobs for
  // devices 4 and 7, a new job for 4 gives 7, 4.
  remove(job->deviceIndex);
  beginInsertRows(QModelIndex(), static_cast<int>(jobs_.size()), static_cast<int>(jobs_.size()));
  jobs_.append(std::move(job));
  endInsertRows();
}

void PrintJobTable::remove(int deviceIndex) {
  const int row = rowOf(deviceIndex);
  if (row < 0) return;
  beginRemoveRows(QModelIndex(), row, row);
  jobs_.removeAt(row);
  endRemoveRows();
}

void PrintJobTable::jobChanged(int deviceIndex) {
  const int row = rowOf(deviceIndex);
  if (row < 0) return;
  emit dataChanged(index(row), index(row));
}
