/*
 * Compares two files byte for byte, and keeps the list of local models held back until their cloud
 * copies are settled. Between calls each entry has at least one copy left: wait adds nothing for
 * an empty list, and copyEnded removes the entries it empties.
 */
#include "app/core/shelf/CloudCopyMatch.h"

#include <QFile>

#include <algorithm>

bool sameFileContent(const QString& first, const QString& second) {
  QFile a(first);
  QFile b(second);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) return false;
  constexpr qint64 kBlock = 1 << 16;
  while (!a.atEnd()) {
    const QByteArray left = a.read(kBlock);
    // Asks the second file for exactly as many bytes as the first gave; an empty block before the
    // end counts as a difference.
    if (left.isEmpty() || left != b.read(left.size())) return false;
  }
  return b.atEnd();
}

void UploadsAwaitingCopies::wait(const Row& local, QList<Row> copies) {
  // Waiting again replaces the model's earlier entry and moves it to the end of the order.
  forget(local);
  if (!copies.isEmpty()) entries_.push_back(Entry{local, std::move(copies)});
}

QList<UploadsAwaitingCopies::Row> UploadsAwaitingCopies::waitingFor(const Row& copy) const {
  QList<Row> locals;
  for (const Entry& entry : entries_) {
    if (entry.copies.contains(copy)) locals.append(entry.local);
  }
  return locals;
}

QList<UploadsAwaitingCopies::Row> UploadsAwaitingCopies::copyEnded(const Row& copy) {
  QList<Row> free;
  // The freed models are collected before the erase below drops their entries.
  for (Entry& entry : entries_) {
    if (entry.copies.removeAll(copy) > 0 && entry.copies.isEmpty()) free.append(entry.local);
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.copies.isEmpty(); }),
                 entries_.end());
  return free;
}

void UploadsAwaitingCopies::forget(const Row& local) {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [&local](const Entry& e) { return e.local == local; }),
      entries_.end());
}
