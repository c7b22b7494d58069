// A model is known by what it holds: a local model whose file holds the
// same bytes as a cloud copy's is that creation (an upload whose answer was
// lost, a model kept at a sign-out, the same model uploaded elsewhere).
// Before a local model is sent, it waits for the cloud copies being fetched
// that could hold its content, so that it is not sent twice. Main thread
// only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "app/ports/StoreEntities.h"

// Both files exist and hold the same bytes.
bool sameFileContent(const QString& first, const QString& second);

class UploadsAwaitingCopies {
 public:
  using Row = std::shared_ptr<QRNModel>;

  // `local` is not sent before each of `copies` has come (or failed).
  void wait(const Row& local, QList<Row> copies);
  // The local models waiting for this copy, in the order they began to.
  QList<Row> waitingFor(const Row& copy) const;
  // The copy came, failed or went: nobody waits for it any longer. Answers
  // the local models that wait for nothing now, in order: they go.
  QList<Row> copyEnded(const Row& copy);
  // The local model waits no longer (it took a copy).
  void forget(const Row& local);
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    Row local;
    QList<Row> copies;
  };
  std::vector<Entry> entries_;
};
