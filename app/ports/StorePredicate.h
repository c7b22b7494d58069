// A condition on the rows of one entity, as the store evaluates it: with
// SQL's three-valued logic (a comparison with an unset attribute is
// undecided and selects nothing, NOT of undecided stays undecided), keys
// that must name attributes of the entity, and values that reach the store
// only as bound parameters. An unset argument (a null QVariant) compares as
// "is unset": equals(key, {}) selects the rows whose attribute is unset.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class StorePredicate {
 public:
  enum class Kind {
    Everything,
    Equal,     // key == value
    NotEqual,  // key != value
    In,        // key IN values
    Contains,  // key contains text, ignoring case and diacritics
    EndsWith,  // key ends with text, ignoring case and diacritics
    And,
    Or,
    Not,
  };

  // Selects every row.
  StorePredicate() = default;

  static StorePredicate equals(const QString& key, const QVariant& value) { return leaf(Kind::Equal, key, {value}); }
  static StorePredicate notEquals(const QString& key, const QVariant& value) {
    return leaf(Kind::NotEqual, key, {value});
  }
  static StorePredicate in(const QString& key, const QVariantList& values) { return leaf(Kind::In, key, values); }
  static StorePredicate contains(const QString& key, const QString& text) { return leaf(Kind::Contains, key, {text}); }
  static StorePredicate endsWith(const QString& key, const QString& text) { return leaf(Kind::EndsWith, key, {text}); }

  friend StorePredicate operator&&(const StorePredicate& a, const StorePredicate& b) { return node(Kind::And, {a, b}); }
  friend StorePredicate operator||(const StorePredicate& a, const StorePredicate& b) { return node(Kind::Or, {a, b}); }
  friend StorePredicate operator!(const StorePredicate& a) { return node(Kind::Not, {a}); }

  Kind kind() const { return kind_; }
  const QString& key() const { return key_; }
  const QVariantList& values() const { return values_; }
  const std::vector<StorePredicate>& operands() const { return operands_; }

 private:
  static StorePredicate leaf(Kind kind, const QString& key, const QVariantList& values) {
    StorePredicate p;
    p.kind_ = kind;
    p.key_ = key;
    p.values_ = values;
    return p;
  }
  static StorePredicate node(Kind kind, std::vector<StorePredicate> operands) {
    StorePredicate p;
    p.kind_ = kind;
    p.operands_ = std::move(operands);
    return p;
  }

  Kind kind_ = Kind::Everything;
  QString key_;
  QVariantList values_;
  std::vector<StorePredicate> operands_;
};

// One sort key of a fetch; texts may sort with the user's locale, ignoring
// case.
struct StoreSort {
  QString key;
  bool ascending = true;
  bool localizedCaseInsensitive = false;
};

struct StoreFetch {
  StorePredicate predicate;
  QList<StoreSort> sort;
  // At most this many rows; 0 for all.
  int limit = 0;
};
