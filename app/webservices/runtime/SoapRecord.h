// The record engine: every record class of both services is a SoapRecord
// whose generated subclass only names its fields. Writing makes an element
// named prefix:name with one child per present field, base fields first;
// reading fills fields from children by local name, whatever their
// namespace, and resolves type attributes by namespace URI and type name to
// a class the field may hold (the declared class or one derived from it).
// Reading never fails: what cannot be read leaves its field absent.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/webservices/runtime/SoapBoolean.h"
#include "app/webservices/runtime/SoapRecordType.h"

class SoapRecord;
using SoapRecordPtr = std::shared_ptr<SoapRecord>;

// One field value: absent, or a value of the field's kind (an enumeration
// is its number; 0 is unset).
using SoapValue = std::variant<std::monostate, QString, double, SoapBoolean, QDateTime, QByteArray,
                               SoapRecordPtr, int>;

// The items of a list record: live, in order; records appear as their
// class, other kinds as their value. Absent items are never added.
template <class T, class Items = std::vector<SoapValue>>
class SoapList {
 public:
  static constexpr bool kIsRecord = std::is_base_of_v<SoapRecord, T>;
  using Item = std::conditional_t<kIsRecord, std::shared_ptr<T>, T>;

  explicit SoapList(Items& items) : items_(&items) {}

  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  Item at(std::size_t index) const {
    if constexpr (kIsRecord) {
      return std::static_pointer_cast<T>(std::get<SoapRecordPtr>((*items_)[index]));
    } else {
      return std::get<T>((*items_)[index]);
    }
  }
  Item operator[](std::size_t index) const { return at(index); }

  void append(Item item) requires(!std::is_const_v<Items>) {
    if constexpr (kIsRecord) {
      if (item) items_->emplace_back(SoapRecordPtr(std::move(item)));
    } else {
      items_->emplace_back(std::move(item));
    }
  }

  class iterator {
   public:
    iterator(const SoapList* list, std::size_t index) : list_(list), index_(index) {}
    Item operator*() const { return list_->at(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const SoapList* list_;
    std::size_t index_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

 private:
  Items* items_;
};

template <class T>
using SoapConstList = SoapList<T, const std::vector<SoapValue>>;

class SoapRecord {
 public:
  virtual ~SoapRecord();
  SoapRecord(const SoapRecord&) = default;
  SoapRecord& operator=(const SoapRecord&) = default;

  const SoapRecordType& soapType() const { return *type_; }
  const char* nsPrefix() const { return type_->nsPrefix; }

  // A new element for this record in `document`, not yet attached. The
  // element prefix, when empty, is the record's own.
  xmlNode* xmlNodeForDoc(xmlDoc* document, std::string_view elementName,
                         std::string_view elementPrefix = {}) const;
  void addAttributesToNode(xmlNode*) const {}
  void addElementsToNode(xmlNode* element) const;
  QMap<QString, QString> attributes() const { return {}; }

  // Shares a record the generated factories have just made.
  static SoapRecordPtr adopt(SoapRecord* created);

  // A new record of `type` read from `element`; always a record.
  static SoapRecordPtr deserializeNode(const SoapRecordType& type, const xmlNode* element);
  void deserializeAttributesFromNode(const xmlNode*) {}
  void deserializeElementsFromNode(const xmlNode* element);

  // Generic access by storage index (base fields first), for tools and
  // tests; the generated accessors are the callers' way in.
  const SoapValue& valueAt(int index) const { return values_.at(static_cast<std::size_t>(index)); }
  // False (and nothing set) when the value is not of the field's kind.
  bool setValueAt(int index, SoapValue value);
  const SoapFieldInfo& fieldAt(int index) const;
  // The items of a list record.
  std::vector<SoapValue>& items() { return values_; }
  const std::vector<SoapValue>& items() const { return values_; }

 protected:
  explicit SoapRecord(const SoapRecordType& type);

  // The typed accessors of the generated classes. They stay out of line, so
  // that the hundreds of generated accessors compile to plain calls.
  std::optional<QString> textAt(int index) const;
  std::optional<double> numberAt(int index) const;
  std::optional<SoapBoolean> booleanAt(int index) const;
  std::optional<QDateTime> dateTimeAt(int index) const;
  std::optional<QByteArray> binaryAt(int index) const;
  int enumAt(int index) const;
  SoapRecordPtr recordValueAt(int index) const;
  template <class T>
  std::shared_ptr<T> recordAt(int index) const {
    return std::static_pointer_cast<T>(recordValueAt(index));
  }
  void setTextAt(int index, std::optional<QString>&& value);
  void setNumberAt(int index, std::optional<double> value);
  void setBooleanAt(int index, std::optional<SoapBoolean> value);
  void setDateTimeAt(int index, std::optional<QDateTime>&& value);
  void setBinaryAt(int index, std::optional<QByteArray>&& value);
  template <class T>
  void setOptionalAt(int index, std::optional<T> value) {
    values_[static_cast<std::size_t>(index)] =
        value ? SoapValue(std::move(*value)) : SoapValue(std::monostate{});
  }
  void setRecordAt(int index, SoapRecordPtr value);
  void setEnumAt(int index, int value);
  // Appends a record item to a list record; a null item is ignored.
  void appendRecordItem(SoapRecordPtr item);

 private:
  template <class T>
  std::optional<T> optionalAt(int index) const {
    const T* value = std::get_if<T>(&values_[static_cast<std::size_t>(index)]);
    return value != nullptr ? std::optional<T>(*value) : std::nullopt;
  }

  const SoapRecordType* type_;
  std::vector<SoapValue> values_;  // the fields, or a list record's items
};

namespace SoapEnums {
// The number of a text (exact, case-sensitive), 0 for any other text.
int fromString(const SoapEnumType& type, std::string_view text);
// The text of a number, "" for 0 and numbers outside the enumeration.
QString toString(const SoapEnumType& type, int value);
}  // namespace SoapEnums
