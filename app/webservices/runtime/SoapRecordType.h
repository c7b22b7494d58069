// The description of one record class, made by the generator from a
// service's schema: its names, its base, its fields in wire order and, for a
// list record, its item. The record engine writes and reads every record
// through these tables alone.
#pragma once

#include <cstdint>
#include <memory>

class SoapRecord;

enum class SoapKind : std::uint8_t {
  Text,
  Number,
  Boolean,
  DateTime,
  Binary,
  Record,
  List,
  Enumeration
};

// How a field is shown in logs: in full, masked, or with the query of the
// link it holds masked.
enum class SoapSecret : std::uint8_t { None, Value, LinkQuery };

struct SoapEnumType {
  const char* name;
  const char* const* texts;  // texts[0] is the text of value 1
  int count;
};

struct SoapRecordType;

struct SoapFieldInfo {
  const char* name;  // the element's local name, letter for letter
  SoapKind kind;
  const SoapRecordType* recordType = nullptr;  // Record and List fields
  const SoapEnumType* enumType = nullptr;      // Enumeration fields
  SoapSecret secret = SoapSecret::None;
};

struct SoapRecordType {
  const char* className;     // tns1app_VelmoraRequest
  const char* nsPrefix;      // the prefix of its children: "tns1"
  const char* namespaceURI;  // what a type attribute names it by
  const char* typeName;      // VelmoraRequest
  const char* typeLiteral;   // the xsi:type written, or nullptr for none
  const SoapRecordType* base;
  const SoapFieldInfo* fields;  // own fields in order (for a list: its item)
  int fieldCount;
  int firstField;  // storage index of the first own field: the base's count
  bool isList;
  std::shared_ptr<SoapRecord> (*create)();

  int totalFieldCount() const { return isList ? 0 : firstField + fieldCount; }
  const SoapFieldInfo& item() const { return fields[0]; }

  // Whether a record of this type may stand where `declared` is expected.
  bool isKindOf(const SoapRecordType& declared) const {
    for (const SoapRecordType* type = this; type != nullptr; type = type->base) {
      if (type == &declared) return true;
    }
    return false;
  }
};
