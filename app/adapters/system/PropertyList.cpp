/*
 * Converts between property-list bytes and Qt variants through libplist. Reading first examines
 * the raw bytes, with BinaryListCheck for the binary form or a nesting count for the rest, then
 * parses them and copies the tree into a map. Writing builds a tree from the map and prints it as
 * XML. Both conversions are recursive and all or nothing: one value without a counterpart fails
 * the whole list. PlistPtr owns the root of a tree, and freeing that frees everything below.
 */
#include "app/adapters/system/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Foundation/XmlNesting.h"

namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
const QDateTime& referenceDate() {
  static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
  return date;
}

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// A settings list nests a few levels deep. libplist builds, and frees, its
// trees recursively (as does the conversion below), so a list nested
// thousands of levels deep would exhaust the stack; it is refused unread.
constexpr int kMaxNesting = 64;

// What libplist would build from binary bytes, walked without building it:
// false for bytes that are no sound binary list, for containers nested more
// than kMaxNesting deep, and for a string or key that holds a NUL character
// (libplist stops the program on one).
class BinaryListCheck {
 public:
  // Only a view is kept, so the byte array must outlive the check.
  explicit BinaryListCheck(const QByteArray& bytes)
      : bytes_(bytes.constData(), static_cast<std::size_t>(bytes.size())) {}

  // A binary list is a header, the objects, a table of their offsets and a trailer that describes
  // the table. The trailer is read first, since the width of every offset and reference comes from
  // it.
  bool sound() {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (bytes_.size() < kHeader + kTrailer) return false;
    const std::size_t trailer = bytes_.size() - kTrailer;
    offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
    refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
    std::uint64_t count = 0;
    std::uint64_t top = 0;
    std::uint64_t table = 0;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || !number(trailer + 8, 8, count) ||
        !number(trailer + 16, 8, top) || !number(trailer + 24, 8, table)) {
      return false;
    }
    // Dividing avoids the overflow that multiplying count by the offset size could bring, and
    // bounds the resize below by the real input. With the table at 90, the trailer at 100 and
    // two-byte offsets, at most 5 objects are accepted.
    if (count == 0 || top >= count || table < kHeader || table > trailer || count > (trailer - table) / offsetSize_) {
      return false;
    }
    objectsEnd_ = static_cast<std::size_t>(table);
    offsets_.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
      std::uint64_t offset = 0;
      // Each object must start after the header and before the table, so object can read its
      // marker without another range check.
      if (!number(objectsEnd_ + i * offsetSize_, offsetSize_, offset) || offset < kHeader || offset >= objectsEnd_) {
        return false;
      }
      offsets_[i] = static_cast<std::size_t>(offset);
    }
    return walk(static_cast<std::size_t>(top));
  }

 private:
  // Open means on the current path, Done means fully walked.
  enum class Mark : unsigned char { Unseen, Open, Done };
  struct Object {
    unsigned char type = 0;
    std::uint64_t count = 0;
    std::size_t payload = 0;  // where its bytes or references start
  };

  // A big-endian number of `size` bytes at `at`, within the objects or the
  // trailer.
  bool number(std::size_t at, std::size_t size, std::uint64_t& value) const {
    // Compares with what is left instead of adding at and size, which could wrap.
    if (at > bytes_.size() || size > bytes_.size() - at) return false;
    value = 0;
    // The bytes 0x01 0x2c give 1 * 256 + 44 = 300.
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return true;
  }

  bool object(std::size_t index, Object& out) const {
    const std::size_t at = offsets_[index];
    // The high four bits are the type and the low four a count: 0x53 is type 5 with count 3, its
    // payload starting at the next byte.
    const unsigned char marker = static_cast<unsigned char>(bytes_[at]);
    out.type = marker >> 4;
    out.count = marker & 0x0f;
    out.payload = at + 1;
    // For these types a count of 15 means that the real count follows as an integer object. In
    // 0x5f 0x10 0x14 the second byte announces a one-byte number, the count is 20 and the payload
    // starts three bytes after the marker.
    if (out.count == 0x0f && (out.type == 0x4 || out.type == 0x5 || out.type == 0x6 || out.type == 0xa ||
                              out.type == 0xc || out.type == 0xd)) {
      if (out.payload >= objectsEnd_) return false;
      const unsigned char sizeMarker = static_cast<unsigned char>(bytes_[out.payload]);
      if ((sizeMarker >> 4) != 0x1 || (sizeMarker & 0x0f) > 3) return false;
      const std::size_t size = std::size_t{1} << (sizeMarker & 0x0f);
      if (!number(out.payload + 1, size, out.count)) return false;
      out.payload += 1 + size;
    }
    return true;
  }

  // The references of a container, or none for any other object; false
  // when they do not fit in the objects or name none of them.
  bool children(const Object& o, std::vector<std::size_t>& out) const {
    out.clear();
    if (o.type != 0xa && o.type != 0xc && o.type != 0xd) return true;
    // A dictionary holds a key and a value reference for each entry, so 3 entries give 6
    // references.
    const std::uint64_t refs = o.type == 0xd ? 2 * o.count : o.count;
    if (o.payload > objectsEnd_ || refs > (objectsEnd_ - o.payload) / refSize_) return false;
    for (std::uint64_t i = 0; i < refs; ++i) {
      std::uint64_t ref = 0;
      // The result can be ignored, as the range check above covers every reference read here.
      number(o.payload + static_cast<std::size_t>(i) * refSize_, refSize_, ref);
      if (ref >= offsets_.size()) return false;
      out.push_back(static_cast<std::size_t>(ref));
    }
    return true;
  }

  // Also true when the text runs past the objects, so the caller refuses that case the same way.
  bool holdsNul(const Object& o) const {
    if (o.type == 0x5) {
      if (o.payload > objectsEnd_ || o.count > objectsEnd_ - o.payload) return true;
      return std::memchr(bytes_.data() + o.payload, '\0', static_cast<std::size_t>(o.count)) != nullptr;
    }
    if (o.type == 0x6) {
      if (o.payload > objectsEnd_ || o.count > (objectsEnd_ - o.payload) / 2) return true;
      for (std::uint64_t i = 0; i < o.count; ++i) {
        const std::size_t at = o.payload + 2 * static_cast<std::size_t>(i);
        // Type 6 has two bytes to a character, and only a pair of zeros is a NUL: the letter A is
        // 0x00 0x41 and passes.
        if (bytes_[at] == '\0' && bytes_[at + 1] == '\0') return true;
      }
    }
    return false;
  }

  // Depth first without recursion; each object is looked at once, however
  // often it is referred to. A reference back to an open container is a
  // cycle, which libplist refuses too.
  bool walk(std::size_t top) {
    std::vector<Mark> marks(offsets_.size(), Mark::Unseen);
    // One step of the path: an object, its references and the next one to follow.
    struct Frame {
      std::size_t index;
      std::vector<std::size_t> children;
      std::size_t next = 0;
    };
    std::vector<Frame> path;
    // Adds an object to the path, or returns false to end the whole walk.
    const auto enter = [&](std::size_t index) {
      Object o;
      Frame frame{index, {}};
      if (!object(index, o) || holdsNul(o) || !children(o, frame.children)) return false;
      marks[index] = Mark::Open;
      path.push_back(std::move(frame));
      // The path holds the open containers and the object entered last.
      return path.size() <= static_cast<std::size_t>(kMaxNesting) + 1;
    };
    if (!enter(top)) return false;
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == frame.children.size()) {
        marks[frame.index] = Mark::Done;
        path.pop_back();
        continue;
      }
      // The child is copied and next advanced before enter runs, because its push_back may move
      // the frames and leave this reference dangling.
      const std::size_t child = frame.children[frame.next++];
      if (marks[child] == Mark::Open) return false;
      if (marks[child] == Mark::Done) continue;
      if (!enter(child)) return false;
    }
    return true;
  }

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::size_t objectsEnd_ = 0;
  std::vector<std::size_t> offsets_;
};

// Whether libplist may be given the bytes.
bool safeToParse(const QByteArray& bytes) {
  // Decided by the bytes' own signature, so the caller need not know the format.
  if (plist_is_binary(bytes.constData(), static_cast<uint32_t>(bytes.size()))) {
    return BinaryListCheck(bytes).sound();
  }
  // The plist element and a dictionary's keys and values add two levels.
  return Foundation::XmlNestingDepth(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) <=
         kMaxNesting + 2;
}

// Declared ahead because dictionaries and values convert each other.
bool toVariant(plist_t node, QVariant& out);

bool dictToMap(plist_t dict, QVariantMap& out) {
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dict, &it);
  // Without an iterator, only an empty dictionary counts as converted.
  if (!it) return plist_dict_get_size(dict) == 0;
  bool ok = true;
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    // The key is a copy to be freed here, while the value still belongs to the dictionary.
    plist_dict_next_item(dict, it, &key, &value);
    if (!key) break;
    QVariant converted;
    if (!toVariant(value, converted)) ok = false;
    // On failure this adds an empty value, and the callers discard the map.
    out.insert(QString::fromUtf8(key), converted);
    std::free(key);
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
      // A NUL in the text is no settings text (and would stop libplist's
      // copying getter).
      uint64_t length = 0;
      // Points into the node, so unlike the data getter's copy below it must not be freed.
      const char* value = plist_get_string_ptr(node, &length);
      if (value == nullptr) length = 0;
      if (length > 0 && std::memchr(value, '\0', static_cast<std::size_t>(length)) != nullptr) return false;
      out = QVariant(QString::fromUtf8(value, static_cast<qsizetype>(length)));
      return true;
    }
    case PLIST_DATA: {
      char* value = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &value, &length);
      out = QVariant(QByteArray(value ? value : "", static_cast<qsizetype>(length)));
      std::free(value);
      return true;
    }
    case PLIST_DATE: {
      int32_t seconds = 0;
      int32_t micros = 0;
      plist_get_date_val(node, &seconds, &micros);
      // Whole milliseconds are kept: 1 second and 500000 microseconds become 1500 ms after the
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
    default:
      // Node types without a settings counterpart make the whole read fail.
      return false;
  }
}

// The caller owns the returned node; null means that the value, or something inside it, cannot be
// written.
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
      // A negative number passes as its two's complement, which toVariant turns back.
      return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
      const qulonglong v = value.toULongLong();
      // A larger number would be read back as negative, so it is refused.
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
      // Rounds down, so that the fraction is never negative. For -1500 ms this gives -2 seconds,
      // and the remaining 500 ms become 500000 microseconds.
      const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>((ms - seconds * 1000) * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      // Held by PlistPtr so that an early return frees the items added so far.
      PlistPtr array(plist_new_array());
      for (const QVariant& item : value.toList()) {
        plist_t node = fromVariant(item);
        if (!node) return nullptr;
        // The array takes over the node, which must not be freed separately.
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
      // Ownership passes to the caller, or to the container this dictionary is added to.
      return static_cast<plist_t>(dict.release());
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool QRNReadPropertyListDictionary(const QByteArray& bytes, QVariantMap& out) {
  // Emptied first, so every failure leaves the caller with an empty map.
  out.clear();
  // Keeps the size within the 32-bit lengths used below.
  if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max()) return false;
  // Must come before parsing, since the parser itself is what the refused input would bring down.
  if (!safeToParse(bytes)) return false;
  plist_t root = nullptr;
  plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
  // Takes the root before its type is tested, so a list whose root is no dictionary is freed too.
  PlistPtr owner(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return false;
  if (!dictToMap(root, out)) {
    out.clear();
    return false;
  }
  return true;
}

// On failure out keeps its former content, unlike in the reading function.
bool QRNWritePropertyListXml(const QVariantMap& dictionary, QByteArray& out) {
  PlistPtr root(fromVariant(QVariant(dictionary)));
  if (!root) return false;
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
  if (!xml) return false;
  // Copies the text, because libplist's buffer is released right after.
  out = QByteArray(xml, static_cast<qsizetype>(length));
  plist_to_xml_free(xml);
  return true;
}
