/*
 * Converts between libplist node trees and Qt variants, in both directions. Reading parses the
 * bytes into a tree, then dictToMap and toVariant call each other down through nested dictionaries
 * and lists. Writing lets fromVariant build a tree from the map and has libplist print it as XML.
 * One value without a counterpart on the other side fails the whole conversion, however deep it
 * sits. Trees are held by PlistPtr, so early returns release them.
 */
#include "app/adapters/system/QRNPropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
const QDateTime& referenceDate() {
  static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
  return date;
}

// Frees a whole node tree, children included, so only a root or a node not yet attached to a
// parent may be held by PlistPtr.
struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Declared ahead because dictToMap and toVariant call each other.
bool toVariant(plist_t node, QVariant& out);

// Fills out as it goes, so on failure it holds the entries read so far, the failing key among them
// with an invalid value. Callers must discard it then.
bool dictToMap(plist_t dict, QVariantMap& out) {
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dict, &it);
  // Without an iterator only an empty dictionary counts as read; otherwise its entries would be
  // lost silently.
  if (!it) return plist_dict_get_size(dict) == 0;
  bool ok = true;
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(dict, it, &key, &value);
    // A null key marks the end of the dictionary.
    if (!key) break;
    QVariant converted;
    if (!toVariant(value, converted)) ok = false;
    out.insert(QString::fromUtf8(key), converted);
    std::free(key);
    // Leaves the loop rather than the function, so the iterator below is still freed.
    if (!ok) break;
  }
  std::free(it);
  return ok;
}

bool toVariant(plist_t node, QVariant& out) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      out = QVariant(value != 0);
      return true;
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // Negative integers come back as their two's complement.
      out = QVariant(static_cast<qint64>(value));
      return true;
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      out = QVariant(value);
      return true;
    }
    case PLIST_STRING: {
      char* value = nullptr;
      plist_get_string_val(node, &value);
      out = QVariant(QString::fromUtf8(value ? value : ""));
      std::free(value);
      return true;
    }
    case PLIST_DATA: {
      char* value = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &value, &length);
      // The explicit length keeps zero bytes inside the data, which a plain C string would cut at.
      out = QVariant(QByteArray(value ? value : "", static_cast<qsizetype>(length)));
      std::free(value);
      return true;
    }
    case PLIST_DATE: {
      int32_t seconds = 0;
      int32_t micros = 0;
      plist_get_date_val(node, &seconds, &micros);
      // Microseconds are cut to whole milliseconds: 2 s and 500900 µs give 2500 ms after the
      // reference date.
      out = QVariant(referenceDate().addMSecs(qint64(seconds) * 1000 + micros / 1000));
      return true;
    }
    case PLIST_ARRAY: {
      QVariantList list;
      const uint32_t size = plist_array_get_size(node);
      for (uint32_t i = 0; i < size; ++i) {
        QVariant item;
        if (!toVariant(plist_array_get_item(node, i), item)) return false;
        list.append(item);
      }
      out = list;
      return true;
    }
    case PLIST_DICT: {
      QVariantMap map;
      if (!dictToMap(node, map)) return false;
      out = map;
      return true;
    }
    // Other node types, such as UIDs, have no Qt form here and fail the read.
    default:
      return false;
  }
}

// Returns a new tree that the caller owns, or null when the value or anything nested in it has no
// property-list form.
plist_t fromVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
      const qulonglong v = value.toULongLong();
      // Larger values are refused because toVariant casts to a signed type: 9223372036854775808
      // would come back negative.
      if (v > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return nullptr;
      return plist_new_uint(v);
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return plist_new_real(value.toDouble());
    case QMetaType::QString:
      return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
      const qint64 ms = referenceDate().msecsTo(value.toDateTime());
      // Rounds down, so the fraction is never negative before 2001 either: -1500 ms gives -(2499 /
      // 1000) = -2 s, leaving 500 ms, or 500000 µs.
      const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      return plist_new_date(static_cast<int32_t>(seconds),
                            static_cast<int32_t>((ms - seconds * 1000) * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      // Owns the partly built array, so a failing item frees those already appended; release hands
      // the finished array to the caller.
      PlistPtr array(plist_new_array());
      for (const QVariant& item : value.toList()) {
        plist_t node = fromVariant(item);
        if (!node) return nullptr;
        plist_array_append_item(static_cast<plist_t>(array.get()), node);
      }
      return static_cast<plist_t>(array.release());
    }
    case QMetaType::QVariantMap: {
      PlistPtr dict(plist_new_dict());
      const QVariantMap map = value.toMap();
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        plist_t node = fromVariant(it.value());
        if (!node) return nullptr;
        plist_dict_set_item(static_cast<plist_t>(dict.get()), it.key().toUtf8().constData(), node);
      }
      return static_cast<plist_t>(dict.release());
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool QRNReadPropertyListDictionary(const QByteArray& bytes, QVariantMap& out) {
  out.clear();
  // The upper bound also keeps the cast to uint32_t below from cutting the length.
  if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max()) return false;
  plist_t root = nullptr;
  plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
  // Takes ownership before the type check, so a root that is no dictionary is freed as well.
  PlistPtr owner(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return false;
  if (!dictToMap(root, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool QRNWritePropertyListXml(const QVariantMap& dictionary, QByteArray& out) {
  PlistPtr root(fromVariant(QVariant(dictionary)));
  // out is assigned only after the XML exists, so a failure leaves the caller's bytes as they
  // were.
  if (!root) return false;
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
  if (!xml) return false;
  out = QByteArray(xml, static_cast<qsizetype>(length));
  plist_to_xml_free(xml);
  return true;
}
