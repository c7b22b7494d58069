// The object store: one SQLite file, one table per entity, a schema version
// (the database's user_version) brought up to date by numbered migrations,
// and bound parameters only. Changes gather in one transaction until save()
// commits them, so "unsaved changes" mean what they mean to the user.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

// One schema step: brings the store from version - 1 to version.
struct QRNStoreMigration {
  int version;
  QString sql;  // one or more statements
};

class QRNObjectStore {
 public:
  enum class OpenStatus {
    Opened,
    Unusable,  // not a database, corrupt, or its schema cannot be migrated
    Failed,    // the file could not be read or written (I/O, permissions)
  };

  QRNObjectStore(QString path, std::vector<QRNStoreMigration> migrations);
  ~QRNObjectStore();
  QRNObjectStore(const QRNObjectStore&) = delete;
  QRNObjectStore& operator=(const QRNObjectStore&) = delete;

  // Opens the file (creating it) and migrates it to the newest version.
  OpenStatus open(QString* message);
  bool isOpen() const { return db_ != nullptr; }
  void close();
  const QString& path() const { return path_; }
  int schemaVersion() const;

  // Moves the store file and its -wal and -shm companions aside under a
  // dated name; returns the new name of the store file (empty on failure).
  static QString moveAside(const QString& path, QString* message);

  // Runs one statement with bound parameters inside the pending transaction.
  bool execute(const QString& sql, const QVariantList& parameters = {}, QString* message = nullptr);
  // Runs a query; each row is handed over as a list of column values.
  bool query(const QString& sql, const QVariantList& parameters,
             const std::function<void(const QVariantList&)>& row, QString* message = nullptr);

  bool hasChanges() const { return inTransaction_; }
  // Commits the pending changes.
  bool save(QString* message);
  // Drops the pending changes.
  void rollback();

 private:
  bool exec(const char* sql, QString* message);
  QString lastError() const;

  QString path_;
  std::vector<QRNStoreMigration> migrations_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};
