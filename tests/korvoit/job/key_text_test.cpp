#include "KeyText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets KORVOIT_KEY_TEXT for one test and restores it after.
class ScopedKeyText {
 public:
  explicit ScopedKeyText(const char* value) {
    if (const char* old = std::getenv(kKeyTextVariable)) old_ = old;
    if (value)
      setenv(kKeyTextVariable, value, 1);
    else
      unsetenv(kKeyTextVariable);
  }
  ~ScopedKeyText() {
    if (old_)
      setenv(kKeyTextVariable, old_->c_str(), 1);
    else
      unsetenv(kKeyTextVariable);
  }

 private:
  std::optional<std::string> old_;
};

TEST(UnScrambleKey, ReversesAndRaisesEachCharacterByItsPosition) {
  struct Case {
    std::string stored;
    std::string key;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "ccc"},                 // 'c'+0, 'b'+1, 'a'+2
      {"ABCD", "DDDD"},
      {"0123456789abcdef", "ffffff??????????"},
      {"Velmora Print 16", "62\"wrnxW(j|zyyse"},
      {"x\xFE", "\xFEy"},             // no carry out of a byte
      {std::string("a\xFF" "b"), "b"},  // 0xFF + 1 wraps to zero: the key ends there
  };
  for (const Case& c : cases) EXPECT_EQ(UnScrambleKey(c.stored), c.key) << '"' << c.stored << '"';
}

TEST(KorvoitKeyText, EnvironmentOverridesTheBuiltInText) {
  std::string builtIn;
  {
    ScopedKeyText unset(nullptr);
    builtIn = KorvoitKeyText();
    EXPECT_EQ(builtIn.size(), 16u);
  }
  {
    ScopedKeyText empty("");
    EXPECT_EQ(KorvoitKeyText(), builtIn);
  }
  {
    ScopedKeyText set("AnotherKeyText42");
    EXPECT_EQ(KorvoitKeyText(), "AnotherKeyText42");
    EXPECT_EQ(KorvoitCipherKey(), UnScrambleKey("AnotherKeyText42"));
  }
  ScopedKeyText unset(nullptr);
  EXPECT_EQ(KorvoitCipherKey(), UnScrambleKey(builtIn));
  EXPECT_FALSE(KorvoitCipherKey().empty());
}

}  // namespace
