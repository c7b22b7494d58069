// The object store: one SQLite file, one table per entity, a schema version
// (the database's user_version) brought up to date by numbered migrations,
// and bound parameters only. Changes gather in one transaction until save()
// commits them, so "unsaved changes" mean what they mean to the user.
// Every connection knows two helpers for the shelf's searches and sorts:
// the function velmora_fold(text) (case and diacritics folded away) and the
// collation VELMORA_LOCALIZED (the user's locale, ignoring case).
#pragma once

#include <sqlite3.h>

#include <QCollator>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One schema step: brings the store from version - 1 to version.
struct StoreMigration {
  int version;
  QString sql;  // one or more statements
};

// The current row of a query, read column by column without copies.
class StoreCursor {
 public:
  explicit StoreCursor(sqlite3_stmt* statement) : statement_(statement) {}
  int columnCount() const { return sqlite3_column_count(statement_); }
  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double real(int column) const { return sqlite3_column_double(statement_, column); }
  QString text(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class ObjectStore {
 public:
  static constexpr const char* kFoldFunction = "velmora_fold";
  static constexpr const char* kLocalizedCollation = "VELMORA_LOCALIZED";
  // The text velmora_fold gives: case folded, diacritics removed.
  static QString fold(const QString& text);
  // The text with LIKE's wildcards and the escape character '\' escaped.
  static QString escapeLike(const QString& text);

  enum class OpenStatus {
    Opened,
    Unusable,  // not a database, corrupt, or its schema cannot be migrated
    Failed,    // the file could not be read or written (I/O, permissions)
  };

  ObjectStore(QString path, std::vector<StoreMigration> migrations);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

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
  bool query(const QString& sql, const QVariantList& parameters, const std::function<void(const QVariantList&)>& row,
             QString* message = nullptr);
  // Runs a query; each row is read through the cursor while it is current.
  bool queryRows(const QString& sql, const QVariantList& parameters, const std::function<void(const StoreCursor&)>& row,
                 QString* message = nullptr);

  bool hasChanges() const { return inTransaction_; }
  // A Normal commit reaches the disk at the log's next checkpoint (a power
  // cut before it may lose it, never damage the store); a Durable one is on
  // the disk when save() returns.
  enum class Commit { Normal, Durable };
  // Commits the pending changes. On failure the transaction is still open
  // or already rolled back, as the engine left it; rollback() ends it.
  bool save(QString* message, Commit commit = Commit::Normal);
  // Drops the pending changes.
  void rollback();

  // The connection, for tools that measure or inspect the store.
  sqlite3* handle() const { return db_; }

 private:
  // A statement lent for one run: back to the cache, reset, at its end (or
  // finalized when it was made for that run only).
  class Lent;
  // Statements kept prepared by their text, so that the same insert or
  // update is compiled once rather than once per row. A statement still in
  // use (a query stepping while another asks for the same text) is not lent
  // twice: the second run gets one of its own.
  struct CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };
  static constexpr std::size_t kCachedStatements = 64;

  bool exec(const char* sql, QString* message);
  QString lastError() const;
  bool prepare(const QString& sql, const QVariantList& parameters, Lent& lent, QString* message);
  void finalizeStatements();
  bool registerHelpers(sqlite3* db, QString* message);
  // Whether the store holds just the tables (with their columns), indexes,
  // views and triggers the migrations up to the version make.
  bool schemaAsBuilt(int version, QString* message);

  QString path_;
  std::vector<StoreMigration> migrations_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
  QCollator collator_;
  std::unordered_map<std::string, CachedStatement> statements_;
};
