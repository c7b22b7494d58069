// The rows of one entity as objects of the application: an identity map (a
// row fetched twice is the same object), the changes made on the objects
// found by comparing them with what was last written, and writes that go
// into the store's open transaction. The store owner commits the
// transaction and then tells each context whether it held (committed()) or
// not (rolledBack()); a context that was not committed writes its changes
// again next time, so nothing the user did is lost by a failed save.
// Fetches write the pending changes first, so the store answers on what the
// objects hold now. Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/adapters/store/ObjectStore.h"
#include "app/ports/StoreEntities.h"
#include "app/ports/StorePredicate.h"

// One attribute of an entity: its column (named as the attribute) and the
// record's member that holds it.
template <class T>
struct StoreAttribute {
  using Member =
      std::variant<StoreOptional<QString> T::*, StoreOptional<QDateTime> T::*, StoreOptional<bool> T::*,
                   StoreOptional<int> T::*, StoreOptional<qint64> T::*, StoreOptional<double> T::*, bool T::*>;
  const char* name;
  Member member;
};

// An entity: its table, whose key column is "Z_PK", and its attributes.
template <class T>
struct StoreEntity {
  const char* table;
  std::vector<StoreAttribute<T>> attributes;

  const StoreAttribute<T>* attribute(const QString& key) const {
    for (const StoreAttribute<T>& a : attributes) {
      if (key == QLatin1String(a.name)) return &a;
    }
    return nullptr;
  }
};

namespace StoreMapping {

inline QString quoted(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

template <class T>
QVariant value(const T& object, const StoreAttribute<T>& attribute) {
  return std::visit(
      [&](auto member) -> QVariant {
        const auto& field = object.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, bool>) {
          return QVariant(field);
        } else {
          return field.has_value() ? QVariant::fromValue(*field) : QVariant();
        }
      },
      attribute.member);
}

template <class T>
void read(T& object, const StoreAttribute<T>& attribute, const StoreCursor& cursor, int column) {
  std::visit(
      [&](auto member) {
        auto& field = object.*member;
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, bool>) {
          field = !cursor.isNull(column) && cursor.integer(column) != 0;
        } else if (cursor.isNull(column)) {
          field.reset();
        } else if constexpr (std::is_same_v<Field, StoreOptional<QString>>) {
          field = cursor.text(column);
        } else if constexpr (std::is_same_v<Field, StoreOptional<QDateTime>>) {
          field = QDateTime::fromMSecsSinceEpoch(cursor.integer(column), Qt::UTC);
        } else if constexpr (std::is_same_v<Field, StoreOptional<bool>>) {
          field = cursor.integer(column) != 0;
        } else if constexpr (std::is_same_v<Field, StoreOptional<int>>) {
          field = static_cast<int>(cursor.integer(column));
        } else if constexpr (std::is_same_v<Field, StoreOptional<qint64>>) {
          field = cursor.integer(column);
        } else {
          field = cursor.real(column);
        }
      },
      attribute.member);
}

template <class T>
bool same(const T& a, const T& b, const StoreAttribute<T>& attribute) {
  return std::visit(
      [&](auto member) {
        const auto& left = a.*member;
        const auto& right = b.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(left)>, StoreOptional<QString>>) {
          // A row compared with its own copy shares its texts: the same
          // characters need no reading.
          if (left.has_value() && right.has_value() && left->constData() == right->constData() &&
              left->size() == right->size()) {
            return true;
          }
        }
        return left == right;
      },
      attribute.member);
}

template <class T>
bool sameRow(const T& a, const T& b, const StoreEntity<T>& entity) {
  for (const StoreAttribute<T>& attribute : entity.attributes) {
    if (!same(a, b, attribute)) return false;
  }
  return true;
}

// The SQL text of a predicate over the entity, its values appended to
// `parameters`; nothing when a key names no attribute.
template <class T>
std::optional<QString> condition(const StorePredicate& predicate, const StoreEntity<T>& entity,
                                 QVariantList& parameters, QString* error) {
  using Kind = StorePredicate::Kind;
  auto column = [&]() -> std::optional<QString> {
    const StoreAttribute<T>* attribute = entity.attribute(predicate.key());
    if (!attribute) {
      if (error) *error = QStringLiteral("no attribute \"%1\" in %2").arg(predicate.key(), QLatin1String(entity.table));
      return std::nullopt;
    }
    return quoted(attribute->name);
  };
  switch (predicate.kind()) {
    case Kind::Everything:
      return QStringLiteral("1");
    case Kind::Equal:
    case Kind::NotEqual: {
      const auto key = column();
      if (!key) return std::nullopt;
      const QVariant value = predicate.values().value(0);
      const bool equal = predicate.kind() == Kind::Equal;
      if (!value.isValid() || value.isNull())
        return *key + (equal ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
      parameters.append(value);
      return *key + (equal ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
    }
    case Kind::In: {
      const auto key = column();
      if (!key) return std::nullopt;
      if (predicate.values().isEmpty()) return QStringLiteral("0");
      QStringList marks;
      for (const QVariant& value : predicate.values()) {
        parameters.append(value);
        marks.append(QStringLiteral("?"));
      }
      return *key + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case Kind::Contains:
    case Kind::EndsWith: {
      const auto key = column();
      if (!key) return std::nullopt;
      const QString text = ObjectStore::escapeLike(ObjectStore::fold(predicate.values().value(0).toString()));
      parameters.append(QLatin1Char('%') + text +
                        (predicate.kind() == Kind::Contains ? QStringLiteral("%") : QString()));
      return QLatin1String(ObjectStore::kFoldFunction) + QLatin1Char('(') + *key +
             QStringLiteral(") LIKE ? ESCAPE '\\'");
    }
    case Kind::And:
    case Kind::Or: {
      QStringList parts;
      for (const StorePredicate& operand : predicate.operands()) {
        const auto part = condition(operand, entity, parameters, error);
        if (!part) return std::nullopt;
        parts.append(*part);
      }
      return QLatin1Char('(') +
             parts.join(predicate.kind() == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
             QLatin1Char(')');
    }
    case Kind::Not: {
      const auto part = condition(predicate.operands().at(0), entity, parameters, error);
      if (!part) return std::nullopt;
      return QStringLiteral("(NOT ") + *part + QLatin1Char(')');
    }
  }
  return std::nullopt;
}

}  // namespace StoreMapping

template <class T>
class ObjectContext {
 public:
  ObjectContext(ObjectStore& store, const StoreEntity<T>& entity) : store_(store), entity_(entity) {}

  // Reads where new ids start; false when the table cannot be read.
  bool load(QString* error) {
    nextId_ = 1;
    return store_.queryRows(
        QStringLiteral("SELECT max(\"Z_PK\") FROM ") + QLatin1String(entity_.table), {},
        [&](const StoreCursor& row) {
          if (!row.isNull(0)) nextId_ = row.integer(0) + 1;
        },
        error);
  }

  std::shared_ptr<T> insert() {
    auto object = std::make_shared<T>();
    object->objectID = nextId_++;
    Entry entry;
    entry.object = object;
    entries_.emplace(object->objectID, std::move(entry));
    return object;
  }

  void remove(const std::shared_ptr<T>& object) {
    Entry* entry = find(object);
    if (!entry) return;
    if (!entry->inStore && !entry->inTransaction) {
      entries_.erase(object->objectID);
    } else {
      entry->deleted = true;
    }
  }

  bool contains(const std::shared_ptr<T>& object) const {
    const auto it = object ? entries_.find(object->objectID) : entries_.end();
    return it != entries_.end() && it->second.object == object && !it->second.deleted;
  }

  bool hasChanges() const {
    for (const auto& [id, entry] : entries_) {
      if (entry.deleted ? entry.inStore
                        : (!entry.inStore || !StoreMapping::sameRow(*entry.object, entry.committed, entity_))) {
        return true;
      }
    }
    return false;
  }

  // Writes what changed in one object since its last write into the open
  // transaction; a deleted object waits for the next whole flush.
  bool flush(const std::shared_ptr<T>& object, QString* error) {
    Entry* entry = find(object);
    if (!entry || entry->deleted) return true;
    return writeChanges(object->objectID, *entry, error);
  }

  // Writes what changed since the last write into the open transaction.
  bool flush(QString* error) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      Entry& entry = it->second;
      const qint64 id = it->first;
      if (entry.deleted) {
        if (entry.inTransaction) {
          if (!store_.execute(
                  QStringLiteral("DELETE FROM ") + QLatin1String(entity_.table) + QStringLiteral(" WHERE \"Z_PK\" = ?"),
                  {id}, error)) {
            return false;
          }
          entry.inTransaction = false;
        }
        if (!entry.inStore) {
          it = entries_.erase(it);
          continue;
        }
      } else if (!writeChanges(id, entry, error)) {
        return false;
      }
      ++it;
    }
    return true;
  }

  // The transaction that held the last writes was committed.
  void committed() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      Entry& entry = it->second;
      if (entry.deleted && !entry.inTransaction) {
        it = entries_.erase(it);
        continue;
      }
      entry.inStore = entry.inTransaction;
      // Only a row written since the last commit differs from it.
      if (entry.written) {
        entry.committed = entry.flushed;
        entry.written = false;
      }
      ++it;
    }
  }

  // The transaction was dropped: the store holds what was last committed.
  void rolledBack() {
    for (auto& [id, entry] : entries_) {
      entry.inTransaction = entry.inStore;
      if (entry.written) {
        entry.flushed = entry.committed;
        entry.written = false;
      }
    }
  }

  // Forgets every object (the store was closed or replaced).
  void clear() { entries_.clear(); }

  std::optional<QList<std::shared_ptr<T>>> fetch(const StoreFetch& fetch, QString* error) {
    if (!flush(error)) return std::nullopt;
    QVariantList parameters;
    const auto where = StoreMapping::condition(fetch.predicate, entity_, parameters, error);
    if (!where) return std::nullopt;
    QString sql = selectList() + QStringLiteral(" WHERE ") + *where;
    QStringList order;
    for (const StoreSort& sort : fetch.sort) {
      const StoreAttribute<T>* attribute = entity_.attribute(sort.key);
      if (!attribute) {
        if (error) *error = QStringLiteral("no attribute \"%1\" to sort by").arg(sort.key);
        return std::nullopt;
      }
      QString term = StoreMapping::quoted(attribute->name);
      if (sort.localizedCaseInsensitive)
        term += QStringLiteral(" COLLATE ") + QLatin1String(ObjectStore::kLocalizedCollation);
      order.append(term + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Rows that sort alike keep the order they were made in.
    order.append(QStringLiteral("\"Z_PK\" ASC"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (fetch.limit > 0) {
      sql += QStringLiteral(" LIMIT ?");
      parameters.append(fetch.limit);
    }
    QList<std::shared_ptr<T>> rows;
    const bool ok = store_.queryRows(
        sql, parameters,
        [&](const StoreCursor& cursor) {
          const qint64 id = cursor.integer(0);
          const auto known = entries_.find(id);
          if (known != entries_.end()) {
            // The object in memory is the row: its values are what was written.
            rows.append(known->second.object);
            return;
          }
          auto object = std::make_shared<T>();
          object->objectID = id;
          for (std::size_t i = 0; i < entity_.attributes.size(); ++i) {
            StoreMapping::read(*object, entity_.attributes[i], cursor, static_cast<int>(i) + 1);
          }
          Entry entry;
          entry.object = object;
          entry.committed = *object;
          entry.flushed = *object;
          entry.inStore = true;
          entry.inTransaction = true;
          entries_.emplace(id, std::move(entry));
          rows.append(std::move(object));
        },
        error);
    if (!ok) return std::nullopt;
    return rows;
  }

 private:
  struct Entry {
    std::shared_ptr<T> object;
    T committed;  // as the store holds it after the last commit
    T flushed;    // as last written into the open transaction
    bool inStore = false;
    bool inTransaction = false;
    bool deleted = false;
    bool written = false;  // flushed differs from committed
  };

  bool writeChanges(qint64 id, Entry& entry, QString* error) {
    if (!entry.inTransaction) {
      if (!writeInsert(id, *entry.object, error)) return false;
      entry.flushed = *entry.object;
      entry.inTransaction = true;
      entry.written = true;
    } else if (!StoreMapping::sameRow(*entry.object, entry.flushed, entity_)) {
      if (!writeUpdate(id, *entry.object, entry.flushed, error)) return false;
      entry.flushed = *entry.object;
      entry.written = true;
    }
    return true;
  }

  Entry* find(const std::shared_ptr<T>& object) {
    const auto it = object ? entries_.find(object->objectID) : entries_.end();
    return it != entries_.end() && it->second.object == object ? &it->second : nullptr;
  }

  QString selectList() const {
    QStringList columns{QStringLiteral("\"Z_PK\"")};
    for (const StoreAttribute<T>& attribute : entity_.attributes) columns.append(StoreMapping::quoted(attribute.name));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           QLatin1String(entity_.table);
  }

  bool writeInsert(qint64 id, const T& object, QString* error) {
    QVariantList values;
    values.reserve(static_cast<qsizetype>(entity_.attributes.size()) + 1);
    values.append(id);
    for (const StoreAttribute<T>& attribute : entity_.attributes) values.append(StoreMapping::value(object, attribute));
    return store_.execute(insertStatement(), values, error);
  }

  // The same for every row of the entity: made once.
  const QString& insertStatement() {
    if (insertStatement_.isEmpty()) {
      QStringList columns{QStringLiteral("\"Z_PK\"")};
      QStringList marks{QStringLiteral("?")};
      for (const StoreAttribute<T>& attribute : entity_.attributes) {
        columns.append(StoreMapping::quoted(attribute.name));
        marks.append(QStringLiteral("?"));
      }
      insertStatement_ = QStringLiteral("INSERT INTO ") + QLatin1String(entity_.table) + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return insertStatement_;
  }

  bool writeUpdate(qint64 id, const T& object, const T& before, QString* error) {
    QStringList assignments;
    QVariantList values;
    for (const StoreAttribute<T>& attribute : entity_.attributes) {
      if (StoreMapping::same(object, before, attribute)) continue;
      assignments.append(StoreMapping::quoted(attribute.name) + QStringLiteral(" = ?"));
      values.append(StoreMapping::value(object, attribute));
    }
    values.append(id);
    return store_.execute(QStringLiteral("UPDATE ") + QLatin1String(entity_.table) + QStringLiteral(" SET ") +
                              assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE \"Z_PK\" = ?"),
                          values, error);
  }

  ObjectStore& store_;
  const StoreEntity<T>& entity_;
  std::unordered_map<qint64, Entry> entries_;
  qint64 nextId_ = 1;
  QString insertStatement_;
};
