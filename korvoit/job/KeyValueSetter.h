// Sets a record's property by its name from an element's text, converted to
// the property's type:
//  - integers take the leading decimal number (after blanks and an optional
//    sign; 0 when there is none; saturated at the int range);
//  - reals take the leading decimal number (0 when there is none);
//  - flags are true when the text starts, after blanks, an optional sign and
//    leading zeros, with 'Y', 'y', 'T', 't' or a digit 1 to 9;
//  - texts are taken as they are.
// A key is the element name as written; like a setter name, only its first
// letter may differ in case. A key that names no property, and a number or
// flag without text, change nothing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

int TextIntValue(std::string_view text);
float TextFloatValue(std::string_view text);
bool TextBoolValue(std::string_view text);

// key equals name but for the case of the first letter.
bool SameKey(std::string_view key, std::string_view name);
// key equals name, case ignored.
bool SameKeyInAnyCase(std::string_view key, std::string_view name);

template <class Target>
class KeyValueSetter {
 public:
  using Member =
      std::variant<int Target::*, float Target::*, bool Target::*, std::string Target::*>;
  struct Entry {
    const char* key;
    Member member;
  };

  KeyValueSetter(std::initializer_list<Entry> entries) : entries_(entries) {}

  // True when name is a key of the table in any case: readers pick the
  // setter by element name, case ignored, before the key itself is matched.
  bool knows(std::string_view name) const {
    for (const Entry& entry : entries_)
      if (SameKeyInAnyCase(entry.key, name)) return true;
    return false;
  }

  // Sets the property named key from text; false when nothing was set.
  bool set(Target& target, std::string_view key, const std::optional<std::string>& text) const {
    for (const Entry& entry : entries_) {
      if (!SameKey(entry.key, key)) continue;
      if (auto text_member = std::get_if<std::string Target::*>(&entry.member)) {
        target.*(*text_member) = text.value_or(std::string());
        return true;
      }
      if (!text) return false;
      if (auto int_member = std::get_if<int Target::*>(&entry.member))
        target.*(*int_member) = TextIntValue(*text);
      else if (auto float_member = std::get_if<float Target::*>(&entry.member))
        target.*(*float_member) = TextFloatValue(*text);
      else
        target.*std::get<bool Target::*>(entry.member) = TextBoolValue(*text);
      return true;
    }
    return false;
  }

 private:
  std::vector<Entry> entries_;
};
