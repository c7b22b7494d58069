// The shelf on a store of 10,000 models: opening it (the store opened, the
// application-state row read, the shelf listed and its first page of cells
// read from the list model), searching it and sorting it by name, each
// beside the same SQL run directly with SQLite into memory (the goals: at
// most twice the plain query's time).
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QDateTime>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <vector>

#include "app/adapters/store/ObjectStore.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/store/VelmoraPrintSchema.h"
#include "app/core/shelf/ShelfListModel.h"
#include "app/core/shelf/VPStorageManager.h"

namespace {

// Also the modulus that spreads the dates below, so a new value should share no factor with 37 or
// several rows get the same date.
constexpr int kModels = 10000;
// The cells a shelf window shows at once.
constexpr int kFirstPage = 48;
// Found in 111 of the seeded names: number 12, numbers 120 to 129 and numbers 1200 to 1299. The
// search therefore fills more than one page of cells.
const char* const kSearch = "part 12";

// A support folder with a store of kModels models, made once.
const QString& supportFolder() {
  // Both statics are set up on the first call and live until the process ends, so all the
  // benchmarks read one store. The folder comes first because the path's initialiser uses it.
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString support = folder.path() + QStringLiteral("/AS");
    SqliteApplicationStore store(support);
    VPStorageManager storage({&store, support, QString(), nullptr, nullptr, nullptr, {}, {}, {}});
    storage.initializeApplicationStorageMac(nullptr);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1600000000);
    for (int i = 0; i < kModels; ++i) {
      auto row = storage.insertModel();
      const QString name =
          QStringLiteral("Part %1 %2")
              .arg(i)
              .arg(i % 7 == 0 ? QStringLiteral("Vase") : QStringLiteral("bracket"));
      row->modelName = name;
      row->modelFileName = QStringLiteral("part-%1.stl").arg(i);
      row->modelPath = support + QStringLiteral("/PublicModels/part-%1.stl").arg(i);
      row->modelThumbnailPath = support + QStringLiteral("/Thumbnails/part-%1.png").arg(i);
      // Evaluated left to right as ((i * 37) % kModels) * 60: row 300 gives 11100 % 10000 = 1100
      // minutes, or 66000 seconds after the start. As 37 and 10000 share no factor, each row gets
      // a minute of its own, and date order differs from insertion order.
      row->dateCreated = start.addSecs(i * 37 % kModels * 60);
      row->dateModified = row->dateCreated;
      row->geometryExtentsX = 10.0 + i % 50;
      row->geometryExtentsY = 20.0 + i % 30;
      row->geometryExtentsZ = 5.0 + i % 20;
      row->isModelSupported = true;
      row->isModelPresent = true;
      row->isFromCloud = false;
      row->isKorvoFile = i % 10 == 0;
      row->isThumbnailGenerated = true;
      row->modelCreator = QStringLiteral("maker");
    }
    // One save after the loop, not one per row.
    storage.saveChanges();
    return support;
  }();
  return path;
}

// The shelf's listing query: the current user's rows or nobody's, with a
// search and a sort, every attribute read.
QString listingSql(bool search, const char* order) {
  // The columns come from the application's schema, so an attribute added there is read by the
  // plain query too.
  QStringList columns{QStringLiteral("\"Z_PK\"")};
  for (const auto& attribute : VelmoraPrintSchema::modelEntity().attributes) {
    columns.append(QLatin1Char('"') + QLatin1String(attribute.name) + QLatin1Char('"'));
  }
  QString sql =
      QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
      QStringLiteral(" FROM ZQRNMODEL WHERE (\"username\" IS NULL OR \"username\" IS NULL)");
  // Adds the statement's only placeholder, so a caller passing true must also give read() a
  // pattern. The C++ escape leaves a single backslash in the SQL.
  if (search) sql += QStringLiteral(" AND velmora_fold(\"modelName\") LIKE ? ESCAPE '\\'");
  // The order text is pasted in as SQL, so it must be a complete sort term. The primary key
  // settles ties, such as equal names, and makes the order repeatable.
  return sql + QStringLiteral(" ORDER BY ") + QLatin1String(order) +
         QStringLiteral(", \"Z_PK\" ASC");
}

void fold(sqlite3_context* context, int, sqlite3_value** argv) {
  // Calls the application's own folding, so both sides of the comparison fold names by the same
  // rule.
  const QByteArray folded =
      ObjectStore::fold(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                            sqlite3_value_bytes(argv[0])))
          .toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is gone
  // once this returns.
  sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()),
                      SQLITE_TRANSIENT);
}

// SQLite passes lengths with the bytes and doesn't promise a terminating zero, so both sizes go
// into the conversion.
int collate(void* collator, int sizeA, const void* a, int sizeB, const void* b) {
  return static_cast<QCollator*>(collator)->compare(
      QString::fromUtf8(static_cast<const char*>(a), sizeA),
      QString::fromUtf8(static_cast<const char*>(b), sizeB));
}

// The query run directly: its rows read into memory, column by column.
struct PlainStore {
  PlainStore() {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "Part 2" sorts before "Part 10", where a character by character
    // comparison would put it after.
    collator.setNumericMode(true);
    const QByteArray file = (supportFolder() + QStringLiteral("/Velmora_Print.storedata")).toUtf8();
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_create_function_v2(db, "velmora_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               fold, nullptr, nullptr, nullptr);
    // SQLite keeps the collator's address, not a copy, so this object must stay in place while the
    // connection is open. The destructor's body closes the connection before the members are
    // destroyed.
    sqlite3_create_collation_v2(db, "VELMORA_LOCALIZED", SQLITE_UTF8, &collator, collate, nullptr);
  }
  ~PlainStore() { sqlite3_close_v2(db); }
  // Returns the number of rows, which gives the benchmarks a result to hold on to.
  std::size_t read(const QString& sql, const QString& parameter = QString()) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr);
    const QByteArray bound = parameter.toUtf8();
    // An empty parameter means the SQL has no placeholder, as in the listings without a search.
    if (!parameter.isEmpty())
      sqlite3_bind_text(statement, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    std::vector<std::vector<QVariant>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const int count = sqlite3_column_count(statement);
      std::vector<QVariant> row;
      row.reserve(count);
      for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(statement, i)) {
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<qint64>(sqlite3_column_int64(statement, i)));
            break;
          case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(statement, i));
            break;
          case SQLITE_TEXT:
            row.emplace_back(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                  sqlite3_column_bytes(statement, i)));
            break;
          default:
            // NULL, and a blob too, becomes an invalid QVariant, which keeps later values at their
            // column's position.
            row.emplace_back();
            break;
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows.size();
  }

  sqlite3* db = nullptr;
  QCollator collator;
};

// The application's side: the storage manager over the store, and the
// shelf's list model.
struct Shelf {
  // Members are built in the order they are declared below, so the store exists before the storage
  // manager takes its address.
  Shelf()
      : store(supportFolder()),
        storage({&store, supportFolder(), QString(), nullptr, nullptr, nullptr, {}, {}, {}}) {
    storage.initializeApplicationStorageMac(nullptr);
  }
  int list(const std::optional<QString>& search, int sort, bool ascending) {
    QString error;
    const auto rows = storage.fetchModels(search, sort, ascending, 3, &error);
    // A fetch without a result shows as an empty list, for which this function returns 0.
    model.setRows(rows.value_or(QList<std::shared_ptr<QRNModel>>()));
    // The first page of cells: name, picture, kind and validation mark.
    int read = 0;
    for (int i = 0; i < kFirstPage && i < model.rowCount(); ++i) {
      const QModelIndex index = model.index(i);
      // The sum has no meaning of its own; returning it to DoNotOptimize keeps the cell reads from
      // being optimised away.
      read += model.data(index, Qt::DisplayRole).toString().size();
      read += model.data(index, ShelfListModel::ThumbnailPathRole).toString().size();
      read += model.data(index, ShelfListModel::IsPrintFileRole).toBool();
      read += model.data(index, ShelfListModel::NotValidatedRole).toBool();
    }
    return read;
  }

  SqliteApplicationStore store;
  VPStorageManager storage;
  ShelfListModel model;
};

void BM_OpenShelfAndShowFirstPage(benchmark::State& state) {
  // Fills the store before the loop, so that seeding is not counted in the first iteration.
  supportFolder();
  for (auto _ : state) {
    // Built inside the loop: opening the store, initialising the storage and tearing both down are
    // part of each timing.
    Shelf shelf;
    benchmark::DoNotOptimize(shelf.list(std::nullopt, VPStorageManager::kSortByDate, false));
  }
}
// Iterations repeat until about two seconds have been measured, which steadies the average.
BENCHMARK(BM_OpenShelfAndShowFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenAndReadRowsWithPlainSqlite(benchmark::State& state) {
  supportFolder();
  for (auto _ : state) {
    // A new connection for each iteration, with its function and collation registered again, to
    // match the shelf opened anew above.
    PlainStore plain;
    benchmark::DoNotOptimize(plain.read(listingSql(false, "\"dateCreated\" DESC")));
  }
}
BENCHMARK(BM_OpenAndReadRowsWithPlainSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchShelf(benchmark::State& state) {
  Shelf shelf;
  // A full listing before timing starts, so the loop measures a search on a shelf already open and
  // filled.
  shelf.list(std::nullopt, VPStorageManager::kSortByDate, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        shelf.list(QString::fromLatin1(kSearch), VPStorageManager::kSortByDate, false));
  }
}
BENCHMARK(BM_SearchShelf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchWithPlainSqlite(benchmark::State& state) {
  PlainStore plain;
  const QString sql = listingSql(true, "\"dateCreated\" DESC");
  // The column is folded in the SQL, so the search text is folded as well, then escaped so that
  // its own wildcards would match literally. The outer percent signs are added last and stay
  // wildcards, matching the text anywhere in a name.
  const QString pattern = QStringLiteral("%") +
                          ObjectStore::escapeLike(ObjectStore::fold(QString::fromLatin1(kSearch))) +
                          QStringLiteral("%");
  for (auto _ : state) benchmark::DoNotOptimize(plain.read(sql, pattern));
}
BENCHMARK(BM_SearchWithPlainSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SortShelfByName(benchmark::State& state) {
  Shelf shelf;
  shelf.list(std::nullopt, VPStorageManager::kSortByDate, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(shelf.list(std::nullopt, VPStorageManager::kSortByName, true));
}
BENCHMARK(BM_SortShelfByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SortByNameWithPlainSqlite(benchmark::State& state) {
  PlainStore plain;
  // The collation name must be the one PlainStore registers, or the statement can't be prepared.
  const QString sql = listingSql(false, "\"modelName\" COLLATE VELMORA_LOCALIZED ASC");
  for (auto _ : state) benchmark::DoNotOptimize(plain.read(sql));
}
BENCHMARK(BM_SortByNameWithPlainSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
