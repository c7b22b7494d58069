/*
 * Checks how a stored key text is turned into a cipher key, and that an environment variable can
 * replace the built-in text the key is made from.
 */
#include "korvoit/base/KeyText.h"
#include "tests/platform/Foundation/scoped_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnScrambleKey, ReversesAndRaisesEachCharacterByItsPosition) {
  struct Case {
    std::string stored;
    std::string key;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "ccc"},  // 'c'+0, 'b'+1, 'a'+2
      {"ABCD", "DDDD"},
      {"0123456789abcdef", "ffffff??????????"},
      {"Velmora Print 16", "62\"wrnxW(j|zyyse"},
      {"x\xFE", "\xFEy"},  // no carry out of a byte
      {std::string("a\xFF"
                   "b"),
       "b"},  // 0xFF + 1 wraps to zero: the key ends there
  };
  for (const Case& c : cases) EXPECT_EQ(UnScrambleKey(c.stored), c.key) << '"' << c.stored << '"';
}

TEST(KorvoitKeyText, EnvironmentOverridesTheBuiltInText) {
  std::string builtIn;
  {
    // Without this, a value from the surrounding environment could be mistaken for the built-in
    // text that the later checks compare against.
    ScopedEnv unset(kKeyTextVariable, nullptr);
    builtIn = KorvoitKeyText();
    EXPECT_EQ(builtIn.size(), 16u);
  }
  {
    ScopedEnv empty(kKeyTextVariable, "");
    EXPECT_EQ(KorvoitKeyText(), builtIn);
  }
  {
    ScopedEnv set(kKeyTextVariable, "AnotherKeyText42");
    EXPECT_EQ(KorvoitKeyText(), "AnotherKeyText42");
    // The cipher key follows the text in force at the time of the call; a result cached from an
    // earlier call would fail here or after the variable is unset again.
    EXPECT_EQ(KorvoitCipherKey(), UnScrambleKey("AnotherKeyText42"));
  }
  ScopedEnv unset(kKeyTextVariable, nullptr);
  EXPECT_EQ(KorvoitCipherKey(), UnScrambleKey(builtIn));
  EXPECT_FALSE(KorvoitCipherKey().empty());
}

}  // namespace
