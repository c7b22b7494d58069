#include "korvoit/job/BuildConfig.h"

#include "korvoit/base/CryptFile.h"
#include "korvoit/base/EncryptionInterface.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/base/held_output.h"
#include "platform/Foundation/BundlePath.h"

// TinyXML reads no DTD and resolves no external entity: it knows only the
// five predefined entities and character references, and it never opens a
// file or the network while parsing a text. A DOCTYPE is kept as an unknown
// node and has no effect.
#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Build configuration file of each printer type 1 to 5.
constexpr const char* kBuildConfigFiles[] = {"Build_Config_Korvo_1.xml", "Build_Config_Korvo_2.xml",
                                             "Build_Config_Korvo_3.xml", "Build_Config_KORVO_X.xml",
                                             "Build_Config_KORVO_PRO.xml"};

// Print-mode element of each material class 0 to 4.
constexpr const char* kClassElements[] = {"ABS", "PLA", "RPET", "NYL", "WSS"};

// Result when no print mode of a class matches the thickness. PLA has a
// code of its own: going on with whatever the record held before would print
// with the placeholder values.
constexpr int kNoModeResults[] = {kBuildConfigNoAbsMode, kBuildConfigNoPlaMode,
                                  kBuildConfigNoRpetMode, kBuildConfigNoNylMode,
                                  kBuildConfigNoWssMode};

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

// A build configuration file as read, and its parsed text. The generator
// loads the same file again at every extruder change and maintenance purge,
// and deciphering and parsing it is nearly all of a load.
struct ParsedBuildConfig {
  std::vector<std::uint8_t> bytes;  // the enciphered file as read
  std::string key;                  // the key it was deciphered with
  TiXmlDocument document;

  ParsedBuildConfig() = default;
  ParsedBuildConfig(const ParsedBuildConfig&) = delete;
  ParsedBuildConfig& operator=(const ParsedBuildConfig&) = delete;
  ~ParsedBuildConfig() { SecureZero(key.data(), key.size()); }
};

Config::Config() : cipherKey(KorvoitCipherKey()) {}

void Config::setKeyString(const char* key) { cipherKey = key ? key : ""; }

int Config::GetMatTypeFromCodeKorvo3(int code) {
  if (code == 0 || InRange(code, 76, 81) || InRange(code, 105, 111) || InRange(code, 132, 141))
    return kMatClassABS;
  if (code == 1 || InRange(code, 82, 104)) return kMatClassPLA;
  if (code == 2 || InRange(code, 300, 304)) return kMatClassRPET;
  if (code == 4 || code == 500) return kMatClassWSS;
  return kMatClassNone;
}

int Config::GetMatTypeFromCodeKorvoPro(int code) {
  if (code == 0 || InRange(code, 250, 273)) return kMatClassABS;
  if (code == 1 || InRange(code, 200, 224)) return kMatClassPLA;
  if (code == 3 || InRange(code, 400, 404)) return kMatClassNYL;
  if (code == 4 || code == 501) return kMatClassWSS;
  return kMatClassNone;
}

int Config::Load(int printerType, int modeIndex, float thickness, int materialCode) {
  if (!InRange(printerType, kPrinterKorvo1, kPrinterKorvoPro) ||
      !InRange(modeIndex, 0, kPrintModes - 1))
    return kBuildConfigBadType;
  try {
    const std::string folder = Foundation::ToolDirectory();
    const std::string path =
        (folder.empty() ? std::string() : folder + "/") + kBuildConfigFiles[printerType - 1];
    const int materialClass = printerType <= kPrinterKorvo3
                                  ? GetMatTypeFromCodeKorvo3(materialCode)
                                  : GetMatTypeFromCodeKorvoPro(materialCode);

    // Held with the rest of a stage's output when the thread holds it.
    korvoit::print_output(stderr, "Attempting to load config: %s", path.c_str());
    if (folder.empty()) return kBuildConfigNoFile;  // no tool folder to look in

    std::vector<std::uint8_t> bytes;
    const CryptResult read = ReadFileBytes(path, bytes);
    if (read.status == kCryptIoError) return kBuildConfigNoFile;
    if (!read.ok()) return kBuildConfigBadXml;

    // The file is read every time, so a changed file is always seen; only
    // the same bytes under the same key are taken from the last parse.
    if (!lastParsed || lastParsed->bytes != bytes || lastParsed->key != cipherKey) {
      lastParsed.reset();
      // A trailer whose pad count is not 0..7, a cut-off file and a wrong key
      // all end as text that is no XML document.
      std::vector<std::uint8_t> plain;
      const CryptResult deciphered = DecipherBuffer(bytes, CryptLayout::Trailer, cipherKey, plain);
      if (deciphered.status == kCryptIoError) return kBuildConfigNoFile;
      if (!deciphered.ok()) return kBuildConfigBadXml;

      // The text ends at its first zero byte, as the parser reads it.
      std::string text(plain.begin(), plain.end());
      if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
      auto parsed = std::make_shared<ParsedBuildConfig>();
      parsed->document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
      if (parsed->document.Error()) return kBuildConfigBadXml;
      parsed->bytes = std::move(bytes);
      parsed->key = cipherKey;
      lastParsed = std::move(parsed);
    }

    const TiXmlElement* root = lastParsed->document.RootElement();
    if (!root) return kBuildConfigOk;
    getGlobalXml(root, printerType);
    if (materialClass == kMatClassNone) return kBuildConfigOk;

    // The elements of one material follow each other, so the search starts
    // at the first of them and goes on through every later sibling.
    for (const TiXmlElement* element = root->FirstChildElement(kClassElements[materialClass]);
         element; element = element->NextSiblingElement()) {
      if (CompareThickness(element, thickness)) {
        getPrintModeXml(printModes[modeIndex], element);
        return kBuildConfigOk;
      }
    }
    return kNoModeResults[materialClass];
  } catch (...) {
    return kBuildConfigException;
  }
}
