/*
 * Writes records as libxml2 elements and reads them back, driven by the field tables of their
 * SoapRecordType. A record keeps its values in one vector, where a type in the base chain owns the
 * slots from its firstField on. Writing runs from xmlNodeForDoc through addElementsToNode to
 * writeField, which calls xmlNodeForDoc again for a nested record. Reading runs from
 * deserializeNode through deserializeElementsFromNode and readField to readKind, which returns to
 * deserializeNode for nested records. An absent value is std::monostate on both paths: it writes
 * nothing, and an unreadable date or a type attribute that does not fit becomes it.
 */
#include "app/webservices/runtime/SoapRecord.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "app/webservices/runtime/SoapTypeRegistry.h"
#include "app/webservices/runtime/SoapValueCodecs.h"
#include "app/webservices/runtime/SoapXml.h"

namespace {

// A record type hierarchy is at most this deep (record, its base, the
// common base and one more).
constexpr std::size_t kMaximumDepth = 16;

// "a" and "id" give "a:id"; an empty prefix gives plain "id", without a colon.
std::string qualifiedName(std::string_view prefix, std::string_view name) {
  std::string qname;
  qname.reserve(prefix.size() + name.size() + 1);
  if (!prefix.empty()) qname.append(prefix).push_back(':');
  qname.append(name);
  return qname;
}

xmlNode* newElement(xmlDoc* document, std::string_view prefix, std::string_view name) {
  // The prefix is part of the name; it takes its meaning from the
  // declarations on the envelope's root element.
  return xmlNewDocNode(document, nullptr, SoapXml::xml(qualifiedName(prefix, name).c_str()),
                       nullptr);
}

// Every text the records write passes here: what XML cannot hold (a
// control character in a model's name) is replaced, so that the document
// stays well-formed.
void appendText(xmlDoc* document, xmlNode* element, const QByteArray& text) {
  // The element then stays without a text node but is still written, so an empty string goes out
  // as an empty element while an absent one goes out as nothing.
  if (text.isEmpty()) return;
  std::string replaced;
  // The result may point into `replaced`, which therefore has to live until the text node has
  // copied the characters.
  const std::string_view characters = SoapXml::allowedCharacters(
      {text.constData(), static_cast<std::size_t>(text.size())}, replaced);
  xmlAddChild(element,
              xmlNewDocTextLen(document, reinterpret_cast<const xmlChar*>(characters.data()),
                               static_cast<int>(characters.size())));
}

// The type's chain from its root base down to itself.
std::size_t chainOf(const SoapRecordType& type,
                    std::array<const SoapRecordType*, kMaximumDepth>& chain) {
  std::size_t depth = 0;
  // The walk starts at the type itself, so callers that want base fields first must go through the
  // array backwards. The depth test keeps the writes inside the array.
  for (const SoapRecordType* t = &type; t != nullptr && depth < kMaximumDepth; t = t->base) {
    chain[depth++] = t;
  }
  return depth;  // chain[depth - 1] is the root base
}

bool valueMatchesKind(const SoapValue& value, const SoapFieldInfo& field) {
  switch (field.kind) {
    case SoapKind::Text:
      return std::holds_alternative<QString>(value);
    case SoapKind::Number:
      return std::holds_alternative<double>(value);
    case SoapKind::Boolean:
      return std::holds_alternative<SoapBoolean>(value);
    case SoapKind::DateTime:
      return std::holds_alternative<QDateTime>(value);
    case SoapKind::Binary:
      return std::holds_alternative<QByteArray>(value);
    case SoapKind::Enumeration:
      return std::holds_alternative<int>(value);
    case SoapKind::Record:
    case SoapKind::List: {
      const SoapRecordPtr* record = std::get_if<SoapRecordPtr>(&value);
      // A null pointer is refused because writeField dereferences a stored record without a test;
      // absence is stored as std::monostate instead.
      return record != nullptr && *record != nullptr &&
             (*record)->soapType().isKindOf(*field.recordType);
    }
  }
  return false;
}

void writeField(xmlDoc* document, xmlNode* parent, const SoapFieldInfo& field,
                const SoapValue& value, std::string_view prefix) {
  // From here on the alternative held by the value decides the form, not field.kind; the field
  // supplies the element name and the enumeration's texts.
  if (std::holds_alternative<std::monostate>(value)) return;
  if (const SoapRecordPtr* record = std::get_if<SoapRecordPtr>(&value)) {
    // The nested element takes the prefix of the record that holds it, while its own children take
    // the prefix of the nested record's type.
    xmlAddChild(parent, (*record)->xmlNodeForDoc(document, field.name, prefix));
    return;
  }
  if (const int* number = std::get_if<int>(&value)) {
    if (*number == 0) return;  // an unset enumeration writes nothing
    xmlNode* element = newElement(document, prefix, field.name);
    appendText(document, element, SoapEnums::toString(*field.enumType, *number).toUtf8());
    xmlAddChild(parent, element);
    return;
  }
  QByteArray text;
  if (const QString* string = std::get_if<QString>(&value)) {
    text = SoapCodecs::textBytes(*string);  // escaped once, by the serialiser
  } else if (const double* number = std::get_if<double>(&value)) {
    text = SoapCodecs::numberText(*number);
  } else if (const SoapBoolean* boolean = std::get_if<SoapBoolean>(&value)) {
    text = boolean->boolValue() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
  } else if (const QDateTime* dateTime = std::get_if<QDateTime>(&value)) {
    text = SoapCodecs::dateTimeText(*dateTime);
  } else if (const QByteArray* bytes = std::get_if<QByteArray>(&value)) {
    text = SoapCodecs::base64Text(*bytes);
  }
  xmlNode* element = newElement(document, prefix, field.name);
  appendText(document, element, text);
  xmlAddChild(parent, element);
}

// The simple XML Schema types, by the value kind they read as.
std::optional<SoapKind> schemaTypeKind(std::string_view name) {
  static constexpr std::string_view kTexts[] = {
      "string", "normalizedString", "token", "anyURI", "language", "Name", "NCName"};
  static constexpr std::string_view kNumbers[] = {"decimal",
                                                  "double",
                                                  "float",
                                                  "int",
                                                  "integer",
                                                  "long",
                                                  "short",
                                                  "byte",
                                                  "unsignedInt",
                                                  "unsignedLong",
                                                  "unsignedShort",
                                                  "unsignedByte",
                                                  "nonNegativeInteger",
                                                  "positiveInteger",
                                                  "negativeInteger",
                                                  "nonPositiveInteger"};
  for (std::string_view text : kTexts) {
    if (name == text) return SoapKind::Text;
  }
  for (std::string_view number : kNumbers) {
    if (name == number) return SoapKind::Number;
  }
  if (name == "boolean") return SoapKind::Boolean;
  if (name == "dateTime" || name == "date") return SoapKind::DateTime;
  if (name == "base64Binary") return SoapKind::Binary;
  // Any other schema type leaves both members of TypeChoice empty, and readField then treats the
  // field as absent.
  return std::nullopt;
}

// What a type attribute selects: a record class, a simple kind, or nothing.
struct TypeChoice {
  // At most one of the two is set; with neither, the attribute named nothing that is known here.
  const SoapRecordType* record = nullptr;
  std::optional<SoapKind> kind;
};

TypeChoice resolveTypeAttribute(const xmlNode* element, std::string_view value) {
  // A copy, because xmlSearchNs needs a terminated string and the view's prefix ends at a colon.
  std::string prefix;
  std::string_view local = value;
  const auto colon = value.find(':');
  if (colon != std::string_view::npos) {
    prefix.assign(value.substr(0, colon));
    local = value.substr(colon + 1);
    // Keeps only the part up to a second colon: "a:b:c" gives prefix "a" and local name "b".
    // Without a second colon find gives npos and the whole rest stays.
    local = local.substr(0, local.find(':'));
  }
  // Resolved through the declarations in scope; an unprefixed name through
  // the default namespace.
  xmlNs* ns = xmlSearchNs(element->doc, const_cast<xmlNode*>(element),
                          prefix.empty() ? nullptr : SoapXml::xml(prefix.c_str()));
  if (ns == nullptr || ns->href == nullptr) return {};
  const std::string_view uri(reinterpret_cast<const char*>(ns->href));
  // Schema types are settled by kind and never reach the registry, which is asked only for names
  // in other namespaces.
  if (uri == SoapXml::kSchemaURI) return {nullptr, schemaTypeKind(local)};
  return {SoapTypeRegistry::find(uri, local), std::nullopt};
}

SoapValue readKind(SoapKind kind, const SoapFieldInfo& field, const xmlNode* element) {
  if (kind == SoapKind::Record || kind == SoapKind::List) {
    return SoapRecord::deserializeNode(*field.recordType, element);
  }
  std::string data;
  const bool hasData = SoapXml::directCharacterData(element, data);
  // These two kinds come before the test for data because they give a value even for an empty
  // element: a number reads as 0 and an enumeration as 0, its unset state. The kinds below become
  // absent instead.
  switch (kind) {
    case SoapKind::Number:
      return SoapCodecs::readNumber(data);  // no number, or no data, reads as 0
    case SoapKind::Enumeration:
      return SoapEnums::fromString(*field.enumType, data);
    default:
      break;
  }
  if (!hasData) return std::monostate{};
  switch (kind) {
    case SoapKind::Text:
      return SoapCodecs::unescapeText(data);
    case SoapKind::Boolean:
      // A text that is no boolean leaves the field absent, so it cannot be mistaken for a false
      // that was sent.
      if (auto boolean = SoapCodecs::readBoolean(SoapCodecs::unescapeText(data))) return *boolean;
      return std::monostate{};
    case SoapKind::DateTime:
      if (auto dateTime = SoapCodecs::readDateTime(SoapCodecs::unescapeText(data).toStdString())) {
        return *dateTime;
      }
      return std::monostate{};
    case SoapKind::Binary:
      if (auto bytes = SoapCodecs::readBase64(data)) return *bytes;
      return std::monostate{};
    default:
      return std::monostate{};
  }
}

SoapValue readField(const SoapFieldInfo& field, const xmlNode* element) {
  // An enumeration reads its text whatever type the element claims.
  if (field.kind == SoapKind::Enumeration) return readKind(field.kind, field, element);
  xmlChar* attribute =
      xmlGetNsProp(element, SoapXml::xml("type"), SoapXml::xml(SoapXml::kSchemaInstanceURI));
  if (attribute == nullptr) return readKind(field.kind, field, element);
  const TypeChoice choice = resolveTypeAttribute(element, reinterpret_cast<const char*>(attribute));
  // The attribute text is a copy made by libxml2 that must be freed here. This has to wait until
  // the name is resolved, but `choice` keeps no view into it.
  xmlFree(attribute);
  if (choice.kind) {
    // On a Number field a type of "int" in the schema namespace reads the number, whereas "string"
    // there gives kind Text, which differs, and the field stays absent.
    return *choice.kind == field.kind ? readKind(field.kind, field, element) : SoapValue{};
  }
  // An unknown type is not read as the declared class; the field is left absent.
  if (choice.record == nullptr) return std::monostate{};
  // Only the declared class or one derived from it (lists derive from nothing).
  const bool fits =
      (field.kind == SoapKind::Record && choice.record->isKindOf(*field.recordType)) ||
      (field.kind == SoapKind::List && choice.record == field.recordType);
  if (!fits) return std::monostate{};
  // Creates the class the attribute chose, not the declared one, so the fields a derived class
  // adds are read too.
  return SoapRecord::deserializeNode(*choice.record, element);
}

}  // namespace

// Makes one slot for each field of the whole base chain, all absent at first. Only the address of
// the type is kept, so the type must outlive the record.
SoapRecord::SoapRecord(const SoapRecordType& type)
    : type_(&type), values_(static_cast<std::size_t>(type.totalFieldCount())) {}

SoapRecord::~SoapRecord() = default;

// These readers give nullopt for an absent field and also for a slot holding another kind. The
// index counts through the whole chain, base fields included, and must be in range, as it is not
// checked here.
std::optional<QString> SoapRecord::textAt(int index) const { return optionalAt<QString>(index); }
std::optional<double> SoapRecord::numberAt(int index) const { return optionalAt<double>(index); }
std::optional<SoapBoolean> SoapRecord::booleanAt(int index) const {
  return optionalAt<SoapBoolean>(index);
}
std::optional<QDateTime> SoapRecord::dateTimeAt(int index) const {
  return optionalAt<QDateTime>(index);
}
std::optional<QByteArray> SoapRecord::binaryAt(int index) const {
  return optionalAt<QByteArray>(index);
}

// An absent slot and a stored 0 look the same to the caller: both mean unset.
int SoapRecord::enumAt(int index) const {
  const int* value = std::get_if<int>(&values_[static_cast<std::size_t>(index)]);
  return value != nullptr ? *value : 0;
}

// The pointer is shared with the field, so a change made through it shows in this record as well.
SoapRecordPtr SoapRecord::recordValueAt(int index) const {
  const SoapRecordPtr* value =
      std::get_if<SoapRecordPtr>(&values_[static_cast<std::size_t>(index)]);
  return value != nullptr ? *value : nullptr;
}

// In this group of setters nullopt clears the slot back to absent, and the field is then not
// written.
void SoapRecord::setTextAt(int index, std::optional<QString>&& value) {
  setOptionalAt(index, std::move(value));
}
void SoapRecord::setNumberAt(int index, std::optional<double> value) {
  setOptionalAt(index, value);
}
void SoapRecord::setBooleanAt(int index, std::optional<SoapBoolean> value) {
  setOptionalAt(index, value);
}
void SoapRecord::setDateTimeAt(int index, std::optional<QDateTime>&& value) {
  setOptionalAt(index, std::move(value));
}
void SoapRecord::setBinaryAt(int index, std::optional<QByteArray>&& value) {
  setOptionalAt(index, std::move(value));
}

// Null is stored as absent, never as a null pointer, which keeps the dereference in writeField
// valid.
void SoapRecord::setRecordAt(int index, SoapRecordPtr value) {
  values_[static_cast<std::size_t>(index)] =
      value ? SoapValue(std::move(value)) : SoapValue(std::monostate{});
}

void SoapRecord::setEnumAt(int index, int value) {
  values_[static_cast<std::size_t>(index)] = value;
}

void SoapRecord::appendRecordItem(SoapRecordPtr item) {
  if (item) values_.emplace_back(std::move(item));
}

// Takes ownership with a new reference count, so the object must come from new and must not
// already belong to another shared pointer.
SoapRecordPtr SoapRecord::adopt(SoapRecord* created) { return SoapRecordPtr(created); }

// Goes from the most derived type to its bases and stops at the first whose slots start at or
// before the index. With a base of 2 fields and a derived type whose firstField is 2, index 3
// gives the derived type's fields[1] and index 1 the base's fields[1].
const SoapFieldInfo& SoapRecord::fieldAt(int index) const {
  for (const SoapRecordType* t = type_; t != nullptr; t = t->base) {
    if (index >= t->firstField) return t->fields[index - t->firstField];
  }
  // Reached only when the index lies below the firstField of every type in the chain, such as a
  // negative one.
  return type_->fields[0];
}

bool SoapRecord::setValueAt(int index, SoapValue value) {
  // Must come before fieldAt, which does not check the upper bound of the table it indexes.
  if (index < 0 || index >= type_->totalFieldCount()) return false;
  // An absent value is accepted for a field of any kind and clears it.
  if (!std::holds_alternative<std::monostate>(value) && !valueMatchesKind(value, fieldAt(index))) {
    return false;
  }
  values_[static_cast<std::size_t>(index)] = std::move(value);
  return true;
}

xmlNode* SoapRecord::xmlNodeForDoc(xmlDoc* document, std::string_view elementName,
                                   std::string_view elementPrefix) const {
  const std::string_view prefix =
      elementPrefix.empty() ? std::string_view(type_->nsPrefix) : elementPrefix;
  xmlNode* element = newElement(document, prefix, elementName);
  if (type_->typeLiteral != nullptr) {
    // The search starts at the root because the new element has no parent yet, so a search from it
    // would not reach the envelope's declarations. If "xsi" is not found, the attribute is written
    // without a namespace.
    xmlNode* root = xmlDocGetRootElement(document);
    xmlNs* xsi = root != nullptr ? xmlSearchNs(document, root, SoapXml::xml("xsi")) : nullptr;
    xmlNewNsProp(element, xsi, SoapXml::xml("type"), SoapXml::xml(type_->typeLiteral));
  }
  addAttributesToNode(element);
  addElementsToNode(element);
  return element;
}

void SoapRecord::addElementsToNode(xmlNode* element) const {
  xmlDoc* document = element->doc;
  // The prefix of the record's own type is used for inherited fields too, not that of the base
  // which declares them.
  const std::string_view prefix = type_->nsPrefix;
  if (type_->isList) {
    for (const SoapValue& item : values_)
      writeField(document, element, type_->item(), item, prefix);
    return;
  }
  std::array<const SoapRecordType*, kMaximumDepth> chain{};
  // Counts down so that the root base comes first: for a depth of 2 the body sees level 1, the
  // base, and then level 0, the type itself.
  for (std::size_t level = chainOf(*type_, chain); level-- > 0;) {
    const SoapRecordType& type = *chain[level];
    for (int i = 0; i < type.fieldCount; ++i) {
      writeField(document, element, type.fields[i],
                 values_[static_cast<std::size_t>(type.firstField + i)], prefix);
    }
  }
}

SoapRecordPtr SoapRecord::deserializeNode(const SoapRecordType& type, const xmlNode* element) {
  // The type's factory makes the object, so it has the class that the typed accessors later cast
  // to without a check.
  SoapRecordPtr record = type.create();
  record->deserializeAttributesFromNode(element);
  record->deserializeElementsFromNode(element);
  return record;
}

void SoapRecord::deserializeElementsFromNode(const xmlNode* element) {
  if (type_->isList) {
    const SoapFieldInfo& item = type_->item();
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE || SoapXml::name(child) != item.name) continue;
      SoapValue value = readField(item, child);
      // Dropping absent items means that list positions can differ from positions in the XML: if
      // the second of three items is unreadable, the third ends up at index 1.
      if (!std::holds_alternative<std::monostate>(value)) values_.push_back(std::move(value));
    }
    return;
  }
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    const char* local = reinterpret_cast<const char*>(child->name);
    // Base and own fields are read from the same children; the last child
    // of a name decides.
    for (const SoapRecordType* type = type_; type != nullptr; type = type->base) {
      for (int i = 0; i < type->fieldCount; ++i) {
        if (std::strcmp(type->fields[i].name, local) != 0) continue;
        // The slot is overwritten even when the result is absent, so a later unreadable child
        // clears what an earlier one of that name had set.
        values_[static_cast<std::size_t>(type->firstField + i)] = readField(type->fields[i], child);
      }
    }
  }
}

namespace SoapEnums {

// Numbers are table positions plus one, which leaves 0 free for unset: the third text, at i = 2,
// gives 3, and toString turns 3 back into texts[2]. Reordering a table therefore changes the
// numbers that callers hold.
int fromString(const SoapEnumType& type, std::string_view text) {
  for (int i = 0; i < type.count; ++i) {
    if (text == type.texts[i]) return i + 1;
  }
  return 0;
}

QString toString(const SoapEnumType& type, int value) {
  // Checked before the table is indexed, as setEnumAt stores any number unchecked. writeField
  // turns the empty text for a number above the count into an empty element.
  if (value < 1 || value > type.count) return QString();
  return QString::fromUtf8(type.texts[value - 1]);
}

}  // namespace SoapEnums
