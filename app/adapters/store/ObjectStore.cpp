/*
 * Runs SQL against one SQLite file and keeps that file at a known schema. Opening checks the
 * file's first bytes and contents, compares its schema with what the migrations build, then
 * applies the newer migrations. Writes go through execute(), which begins a transaction on first
 * need; save() or rollback() ends it, so writes by several callers commit or fall together. Reads
 * and writes share prepare(), which lends out statements cached by their SQL text and takes them
 * back when the run ends. The text folding and collation defined here are registered on each
 * connection, so SQL can use them by name.
 */
#include "app/adapters/store/ObjectStore.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <map>

namespace {

// How long a statement waits for another connection's lock.
constexpr int kBusyTimeoutMs = 2000;
// Every SQLite database file starts with these 16 bytes.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// For statements used once and finalized at scope end. Statements from the cache are held by Lent
// instead, because they must survive their use.
struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void setMessage(QString* message, const QString& text) {
  if (message) *message = text;
}

// The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff
// gives 11, SQLITE_CORRUPT. The mask leaves primary codes unchanged, so both kinds can be passed.
bool isUnusable(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Binds by position and stops at the first failure. The caller compares the number of parameters
// with the number of marks; this function does not. A type without a case of its own, such as
// ULongLong, is bound as its text.
bool bind(sqlite3_stmt* statement, const QVariantList& parameters) {
  for (int i = 0; i < parameters.size(); ++i) {
    const QVariant& value = parameters[i];
    // SQLite numbers parameters from 1, the list from 0.
    const int index = i + 1;
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
      rc = sqlite3_bind_null(statement, index);
    } else {
      switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
          rc = sqlite3_bind_int64(statement, index, value.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(statement, index, value.toDouble());
          break;
        case QMetaType::QDateTime:
          // Dates are kept as milliseconds since 1970 (UTC): exact and
          // ordered as numbers.
          rc = sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch());
          break;
        case QMetaType::QByteArray: {
          const QByteArray bytes = value.toByteArray();
          // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone before
          // the statement runs. The text case below needs it for the same reason.
          rc = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray text = value.toString().toUtf8();
          rc = sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        }
      }
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Goes by the type of the value in this row, not by the column's declared type. What bind() turned
// into a number therefore comes back as one: a date as qint64 milliseconds, a bool as 0 or 1.
QVariant column(sqlite3_stmt* statement, int index) {
  switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                                        sqlite3_column_bytes(statement, index)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                                 sqlite3_column_bytes(statement, index)));
    default:
      return QVariant();
  }
}

void foldFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // NULL stays NULL, so a LIKE on the folded value is NULL too and a row without a text does not
  // match, not even the pattern "%".
  if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
  const QByteArray folded = ObjectStore::fold(text).toUtf8();
  sqlite3_result_text64(context, folded.constData(), static_cast<sqlite3_uint64>(folded.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// What a store holds, told apart by what its statements rely on: each
// table, index, view and trigger by type and name (SQLite's own objects
// aside), with a table's columns and their declared types.
using SchemaShape = std::map<std::string, std::string>;

// Fills the shape from an open database and returns false if any read breaks off, so a partial
// shape is not taken for a whole one. A table t with columns a INTEGER and b TEXT becomes the key
// "table t" with the value "a INTEGER,b TEXT,". Indexes, views and triggers get an empty value:
// only their type and name are compared, not their SQL.
bool shapeOf(sqlite3* db, SchemaShape& shape) {
  sqlite3_stmt* raw = nullptr;
  // The underscore is escaped because LIKE would otherwise take it for any one character, and a
  // name such as "sqlitex" would be left out as well.
  if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1,
                         &raw, nullptr) != SQLITE_OK) {
    return false;
  }
  Statement objects(raw);
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &raw, nullptr) != SQLITE_OK) {
    return false;
  }
  Statement columns(raw);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 1));
    std::string described;
    if (type == "table") {
      // One statement serves all tables. It must be reset before the next name is bound, since
      // SQLite refuses to bind to a statement that has been stepped and not reset.
      sqlite3_reset(columns.get());
      sqlite3_bind_text(columns.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
      int step = SQLITE_OK;
      while ((step = sqlite3_step(columns.get())) == SQLITE_ROW) {
        described += reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        described += ' ';
        described += reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        described += ',';
      }
      if (step != SQLITE_DONE) return false;
    }
    shape.emplace(type + ' ' + name, described);
  }
  // The loop also ends on an error; only SQLITE_DONE means that each object was seen.
  return rc == SQLITE_DONE;
}

// SQLite passes lengths in bytes and texts that need not end in a zero, hence the explicit sizes.
// The collator is the store's own member, given as a bare pointer in registerHelpers(), so it has
// to outlive the connection's use of it.
int localizedCompare(void* collator, int sizeA, const void* a, int sizeB, const void* b) {
  const QString left = QString::fromUtf8(static_cast<const char*>(a), sizeA);
  const QString right = QString::fromUtf8(static_cast<const char*>(b), sizeB);
  const int order = static_cast<QCollator*>(collator)->compare(left, right);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

QString StoreCursor::text(int column) const {
  // SQLite's buffer is good only until the next step or conversion; fromUtf8 copies it, so the
  // string may be kept after the row has passed.
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                           sqlite3_column_bytes(statement_, column));
}

// Splits letters from their accents, drops the accents and then folds case: "Été" becomes "ete".
// ObjectContext folds the search text with this function and the SQL function folds the column
// with it, so a change here reaches both sides of the comparison alike.
QString ObjectStore::fold(const QString& text) {
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString folded;
  folded.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    folded.append(c);
  }
  return folded.toCaseFolded();
}

// Makes a text match literally inside a LIKE pattern: "50%_a" becomes "50\%\_a". The backslash is
// escaped too, and the statement must say ESCAPE '\' for this to work. Escape after folding and
// before adding the wildcards, as ObjectContext does.
QString ObjectStore::escapeLike(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped.append(QLatin1Char('\\'));
    escaped.append(c);
  }
  return escaped;
}

ObjectStore::ObjectStore(QString path, std::vector<StoreMigration> migrations)
    : path_(std::move(path)), migrations_(std::move(migrations)) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
  // Digits compare as numbers: "Part 2" sorts before "Part 10".
  collator_.setNumericMode(true);
  // Later code relies on this order: open() takes the last entry as the newest version and applies
  // the rest in turn, and schemaAsBuilt() stops at the first version beyond the one it wants.
  std::sort(migrations_.begin(), migrations_.end(),
            [](const StoreMigration& a, const StoreMigration& b) { return a.version < b.version; });
}

// Writes not yet saved are rolled back by close(), not committed.
ObjectStore::~ObjectStore() { close(); }

// Holds one statement for the length of one run and gives it back on every way out of the scope. A
// cached statement returns to the cache; one without a cache entry is finalized. It cannot be
// copied, as two holders would release the same statement twice.
class ObjectStore::Lent {
 public:
  Lent() = default;
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  ~Lent() { release(); }

  void lend(sqlite3_stmt* statement, CachedStatement* cached) {
    release();
    statement_ = statement;
    cached_ = cached;
    // The mark keeps prepare() from handing the same statement to a nested query, which would
    // reset the outer loop's position, and keeps finalizeStatements() from destroying it in
    // mid-run.
    if (cached_) cached_->inUse = true;
  }
  void release() {
    if (!statement_) return;
    if (cached_) {
      sqlite3_reset(statement_);
      // A reset keeps the bound values; clearing them frees copied texts and blobs and leaves
      // nothing for the next user. The reset itself matters as well, since a SELECT left halfway
      // keeps its read open.
      sqlite3_clear_bindings(statement_);
      cached_->inUse = false;
    } else {
      sqlite3_finalize(statement_);
    }
    statement_ = nullptr;
    cached_ = nullptr;
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
  CachedStatement* cached_ = nullptr;
};

// Empties the cache except for statements that are lent out, which a caller may still be stepping.
void ObjectStore::finalizeStatements() {
  for (auto it = statements_.begin(); it != statements_.end();) {
    if (it->second.inUse) {
      ++it;
      continue;
    }
    sqlite3_finalize(it->second.statement);
    it = statements_.erase(it);
  }
}

void ObjectStore::close() {
  if (!db_) return;
  // The order counts: the rollback needs the connection, and the cached statements have to go
  // before the connection they belong to.
  if (inTransaction_) rollback();
  finalizeStatements();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Describes the connection's most recent failed call, so take the text before close() or any
// further SQLite call.
QString ObjectStore::lastError() const {
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no store open");
}

// Runs one or more statements separated by semicolons and ignores their rows. It does not touch
// inTransaction_; callers that send BEGIN, COMMIT or ROLLBACK for the store's own transaction keep
// that flag themselves.
bool ObjectStore::exec(const char* sql, QString* message) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  setMessage(message, QString::fromUtf8(error ? error : "unknown error"));
  // SQLite allocated the message, so SQLite must free it; a null pointer is accepted.
  sqlite3_free(error);
  return false;
}

// A database just created reports 0, which makes open() run all migrations with a version above 0.
// -1 means that no store is open or that the version could not be read.
int ObjectStore::schemaVersion() const {
  if (!db_) return -1;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) return -1;
  Statement statement(raw);
  return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int(raw, 0) : -1;
}

// Closes what was open, then goes from the cheapest check to the dearest before it changes the
// schema. Unusable stands for a file whose contents cannot serve as this store, Failed for trouble
// in reaching or setting it up. Each failing path closes the connection, so db_ is set only after
// Opened.
ObjectStore::OpenStatus ObjectStore::open(QString* message) {
  close();
  // Something else at the store's name is told by its first bytes, before
  // SQLite opens it: SQLite would drop a write-ahead log it cannot use.
  {
    // A missing or empty file passes, and SQLite makes a new store of it. The block closes the
    // file again before SQLite opens it.
    QFile existing(path_);
    if (existing.open(QIODevice::ReadOnly) && existing.size() > 0 &&
        existing.read(kSqliteHeader.size()) != kSqliteHeader) {
      setMessage(message, QStringLiteral("\"%1\" is not a store file").arg(path_));
      return OpenStatus::Unusable;
    }
  }
  const QByteArray file = QFile::encodeName(path_);
  int rc = sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  // SQLite usually hands out a connection even when opening fails; it carries the message and
  // still has to be closed.
  if (rc != SQLITE_OK) {
    setMessage(message, lastError());
    close();
    return isUnusable(rc) ? OpenStatus::Unusable : OpenStatus::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  {
    QString error;
    // Comes before the first statement so that the check, the migrations and later queries can all
    // use the function and the collation.
    if (!registerHelpers(db_, &error)) {
      setMessage(message, error);
      close();
      return OpenStatus::Failed;
    }
  }

  // The first read of the file tells a store from something else.
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
  if (rc == SQLITE_OK) {
    Statement check(raw);
    rc = sqlite3_step(raw);
    // quick_check answers with the single row "ok" or with rows that name problems, so the first
    // row decides. A row counts as success from here on, hence the reset of rc below.
    if (rc == SQLITE_ROW) {
      const char* result = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      if (!result || std::string(result) != "ok") {
        setMessage(message, QStringLiteral("the store is damaged: %1").arg(QString::fromUtf8(result ? result : "")));
        close();
        return OpenStatus::Unusable;
      }
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    setMessage(message, lastError());
    close();
    return isUnusable(rc) ? OpenStatus::Unusable : OpenStatus::Failed;
  }
  QString error;
  // With the write-ahead log, NORMAL syncs at checkpoints rather than at
  // every commit: a power cut may lose the last saves but never damages the
  // store, and a shelf of many files added at once saves each row without
  // waiting for the disk (15 ms a commit here).
  if (!exec("PRAGMA journal_mode=WAL", &error) || !exec("PRAGMA synchronous=NORMAL", &error)) {
    setMessage(message, error);
    close();
    return OpenStatus::Failed;
  }

  // With migrations 1 to 3 and a store at version 1, newest is 3: the schema is checked as version
  // 1, migrations 2 and 3 run, and the result is checked as version 3. A new store at 0 skips the
  // first check, having nothing to compare.
  const int newest = migrations_.empty() ? 0 : migrations_.back().version;
  const int version = schemaVersion();
  if (version > newest) {
    setMessage(
        message,
        QStringLiteral("the store's schema version %1 is newer than this program's %2").arg(version).arg(newest));
    close();
    return OpenStatus::Unusable;
  }
  // A store is trusted only with the objects its version's migrations
  // make: a view or trigger in a table's place could run any query (an
  // endless one among them) when the store is read.
  if (version > 0 && !schemaAsBuilt(version, &error)) {
    setMessage(message, error);
    close();
    return OpenStatus::Unusable;
  }
  for (const StoreMigration& migration : migrations_) {
    if (migration.version <= version) continue;
    const QByteArray sql =
        migration.sql.toUtf8() + QByteArray("; PRAGMA user_version = ") + QByteArray::number(migration.version);
    if (!exec("BEGIN", &error) || !exec(sql.constData(), &error) || !exec("COMMIT", &error)) {
      // Passes no message pointer, so the error of the step that failed is kept for the report.
      exec("ROLLBACK", nullptr);
      const int code = sqlite3_extended_errcode(db_);
      setMessage(message,
                 QStringLiteral("cannot migrate the store to version %1: %2").arg(migration.version).arg(error));
      close();
      const int primary = code & 0xff;
      const bool ioProblem = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_READONLY ||
                             primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_BUSY;
      return ioProblem ? OpenStatus::Failed : OpenStatus::Unusable;
    }
  }
  // Runs only when there were migrations to apply; otherwise the check above has already covered
  // this version.
  if (newest > version && !schemaAsBuilt(newest, &error)) {
    setMessage(message, error);
    close();
    return OpenStatus::Unusable;
  }
  return OpenStatus::Opened;
}

// Replays the migrations into an empty database in memory and compares its shape with the open
// store's. Migrations must therefore also run on tables without rows. Changing the tables that an
// already applied migration makes can turn existing stores away: a column once built as INTEGER no
// longer equals one now declared TEXT.
bool ObjectStore::schemaAsBuilt(int version, QString* message) {
  // What the migrations up to the version build, in a database in memory.
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes ownership before rc is looked at, because a failed open may still return a connection to
  // close.
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> reference(raw, sqlite3_close_v2);
  SchemaShape expected;
  bool built = rc == SQLITE_OK && registerHelpers(reference.get(), message);
  for (const StoreMigration& migration : migrations_) {
    if (!built || migration.version > version) break;
    built = sqlite3_exec(reference.get(), migration.sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (!built || !shapeOf(reference.get(), expected)) {
    setMessage(message, QStringLiteral("cannot build the schema of version %1").arg(version));
    return false;
  }
  SchemaShape found;
  if (!shapeOf(db_, found)) {
    setMessage(message, QStringLiteral("cannot read the store's schema: %1").arg(lastError()));
    return false;
  }
  // Whole maps are compared, so an additional table or index in the store counts as a difference
  // just as a missing one does.
  if (found != expected) {
    setMessage(message, QStringLiteral("the store's tables are not those of schema version %1").arg(version));
    return false;
  }
  return true;
}

// Returns the new path, or an empty string when the file stayed where it was. The name is exact to
// the second, and a name already taken is a failure, so an earlier file set aside is not
// overwritten. Close the store before calling this.
QString ObjectStore::moveAside(const QString& path, QString* message) {
  const QString aside =
      path + QStringLiteral(".unusable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (QFile::exists(aside) || !QFile::rename(path, aside)) {
    setMessage(message, QStringLiteral("cannot move \"%1\" aside").arg(path));
    return QString();
  }
  // The write-ahead log belongs to the store file it was written for.
  for (const char* companion : {"-wal", "-shm"}) {
    const QString from = path + QLatin1String(companion);
    // The suffix goes after the new name because SQLite looks for the log at the database's full
    // name plus "-wal".
    if (QFile::exists(from)) QFile::rename(from, aside + QLatin1String(companion));
  }
  return aside;
}

bool ObjectStore::registerHelpers(sqlite3* db, QString* message) {
  // DETERMINISTIC promises the same result for the same input, which allows the function in an
  // index; INNOCUOUS allows it in views and triggers even where the schema is not trusted.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  if (sqlite3_create_function_v2(db, kFoldFunction, 1, flags, nullptr, foldFunction, nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_collation_v2(db, kLocalizedCollation, SQLITE_UTF8, &collator_, localizedCompare, nullptr) !=
          SQLITE_OK) {
    setMessage(message, QString::fromUtf8(sqlite3_errmsg(db)));
    return false;
  }
  return true;
}

// Runs one writing statement. If it fails, the transaction stays open with the earlier writes in
// it, and the caller chooses between save() and rollback().
bool ObjectStore::execute(const QString& sql, const QVariantList& parameters, QString* message) {
  if (!db_) {
    setMessage(message, lastError());
    return false;
  }
  if (!inTransaction_) {
    QString error;
    if (!exec("BEGIN", &error)) {
      setMessage(message, error);
      return false;
    }
    inTransaction_ = true;
  }
  return query(sql, parameters, nullptr, message);
}

// The SQL text is the cache key, so values belong in parameters: written into the text, each value
// would make another entry. On failure nothing stays lent.
bool ObjectStore::prepare(const QString& sql, const QVariantList& parameters, Lent& lent, QString* message) {
  if (!db_) {
    setMessage(message, lastError());
    return false;
  }
  const QByteArray text = sql.toUtf8();
  std::string key(text.constData(), static_cast<std::size_t>(text.size()));
  const auto found = statements_.find(key);
  if (found != statements_.end() && !found->second.inUse) {
    lent.lend(found->second.statement, &found->second);
  } else {
    sqlite3_stmt* statement = nullptr;
    // A text found here is already running further out, perhaps in the loop whose row callback
    // asked for it. This run then gets a private statement that is finalized afterwards.
    const bool keep = found == statements_.end();
    if (sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                           &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      setMessage(message, lastError());
      return false;
    }
    // A full cache drops all its idle statements at once. If it is still full because the rest are
    // in use, the new statement is lent without being cached.
    if (keep && statements_.size() >= kCachedStatements) finalizeStatements();
    if (keep && statements_.size() < kCachedStatements) {
      CachedStatement& cached = statements_[std::move(key)];
      cached.statement = statement;
      lent.lend(statement, &cached);
    } else {
      lent.lend(statement, nullptr);
    }
  }
  // SQLite treats an unbound mark as NULL without complaint: "a = ? AND b = ?" with one value
  // would just find nothing. The count check turns that into an error.
  if (sqlite3_bind_parameter_count(lent.get()) != parameters.size() || !bind(lent.get(), parameters)) {
    lent.release();
    setMessage(message, QStringLiteral("parameters do not match the statement"));
    return false;
  }
  return true;
}

// Hands over the live row without copying it, so the cursor is meaningful only inside the
// callback, which must not be empty. Rows delivered before an error stay delivered; the caller has
// to discard them, as ObjectContext::fetch does by returning nothing.
bool ObjectStore::queryRows(const QString& sql, const QVariantList& parameters,
                            const std::function<void(const StoreCursor&)>& row, QString* message) {
  Lent statement;
  if (!prepare(sql, parameters, statement, message)) return false;
  sqlite3_stmt* raw = statement.get();
  const StoreCursor cursor(raw);
  for (;;) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) {
      setMessage(message, lastError());
      return false;
    }
    row(cursor);
  }
}

// Copies each row into values that may outlive the step. The callback may be empty, as it is for
// execute(); the statement is still stepped to its end.
bool ObjectStore::query(const QString& sql, const QVariantList& parameters,
                        const std::function<void(const QVariantList&)>& row, QString* message) {
  Lent statement;
  if (!prepare(sql, parameters, statement, message)) return false;
  sqlite3_stmt* raw = statement.get();
  for (;;) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) {
      setMessage(message, lastError());
      return false;
    }
    if (row) {
      QVariantList values;
      const int count = sqlite3_column_count(raw);
      for (int i = 0; i < count; ++i) values.append(column(raw, i));
      row(values);
    }
  }
}

bool ObjectStore::save(QString* message, Commit commit) {
  // With nothing written there is nothing to commit, which counts as success.
  if (!inTransaction_) return true;
  QString error;
  if (!exec("COMMIT", &error)) {
    setMessage(message, error);
    // Some failures end the transaction themselves (a commit turned into a
    // rollback); others leave it open for another try or a rollback.
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return false;
  }
  inTransaction_ = false;
  // The safety level cannot change inside a transaction; a checkpoint syncs
  // the log before it copies it into the store, so the commit is on the
  // disk once it returns. The commit stands whatever the checkpoint does:
  // with this one connection it meets no reader that could hold it back.
  if (commit == Commit::Durable) exec("PRAGMA wal_checkpoint(PASSIVE)", nullptr);
  return true;
}

void ObjectStore::rollback() {
  if (!inTransaction_) return;
  exec("ROLLBACK", nullptr);
  // Cleared whatever ROLLBACK answers, since it also fails when SQLite has already ended the
  // transaction itself.
  inTransaction_ = false;
}
