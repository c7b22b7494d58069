// The writer reads its own build text back (loadKorvo) to estimate the
// build, then copies it into the final form the printer takes: header
// placeholders filled in, layer markers carrying each layer's time and
// filament, "\r\n" line ends, and quick layers (layers faster than the
// minimum layer time) slowed down, paused or cooled so the plastic below
// has time to set.

#include "korvoit/base/task_pool.h"
#include "korvoit/base/text_format.h"
#include "korvoit/job/FixedDecimal.h"
#include "korvoit/job/TextPieces.h"
#include "korvoit/job/TruncateToInt.h"
#include "korvoit/job/kvf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kLineEnd = "\r\n";

// Extents start inverted so the first move sets them.
constexpr float kNoExtent = 1e30f;
// Z before the first move after the start-up.
constexpr float kNoZ = -1.0f;
// Moves before the first "#Vector" line are taken as border moves.
constexpr int kDefaultVectorType = 22;

// Allowance for a Z jump (M601) when re-reading, seconds: the Korvo 3 lifts
// slower than the KorvoPro.
constexpr float kJumpSecondsKorvo3 = 30.0f;
constexpr float kJumpSecondsKorvoPro = 15.0f;

// Minutes are turned back into seconds with the factor the printers'
// firmware uses for the comparison.
constexpr float kMinutesPerSecond = 0.0167f;

// A paused layer parks the head behind the part, but never past the back
// of the platform (mm), and moves there quickly (mm/min).
constexpr float kParkBehindPart = 50.0f;
constexpr float kParkMaxY = 130.0f;
// The older printers park in front of and left of the part, inside the
// platform.
constexpr float kOldParkClearance = 10.0f;
constexpr float kOldParkMin = -73.0f;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = korvoit::vformat(format, args);
  va_end(args);
  return text;
}

bool Contains(std::string_view line, std::string_view key) {
  return line.find(key) != std::string_view::npos;
}

bool StartsWith(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

// The next word of text (characters up to a blank, after any blanks, as a
// stream reads a word in the classic locale), taken off its front; false
// when only blanks are left.
bool NextWord(std::string_view& text, std::string_view& word) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return false;
  const std::size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
  word = text.substr(start, end - start);
  text.remove_prefix(end);
  return true;
}

// The number after the letter of a word of a line, as strtof reads it from
// the word alone (the word ends at a blank or at the line's end).
float NumberOfWord(std::string_view word) {
  return word.size() > 1 ? kvf_text::ReadFloat(word.data() + 1, nullptr) : 0.0f;
}

// "G1 X%.3f %s %s F%.1f" of a move slowed down; Y and Z keep their text.
std::string MoveLine(float x, std::string_view yWord, std::string_view zWord, float feed) {
  char number[64];  // room for any float with its decimals
  std::string line = "G1 X";
  line.append(number, kvf_text::WriteFixed(number, number + sizeof number, x, 3));
  line.append(" ").append(yWord).append(" ").append(zWord).append(" F");
  line.append(number, kvf_text::WriteFixed(number, number + sizeof number, feed, 1));
  return line;
}

// Reads one line of any length, without its "\n" and a "\r" before it.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The number after the first occurrence of key; fallback when the key is
// missing or no number follows it.
// The number after the first occurrence of key into value; false, and value
// left alone, when the key is missing or no number follows it.
bool ValueAfter(const std::string& line, std::string_view key, float& value) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return false;
  const char* start = line.c_str() + at + key.size();
  char* end = nullptr;
  const float read = kvf_text::ReadFloat(start, &end);
  if (end == start) return false;
  value = read;
  return true;
}

// The number after the first occurrence of key; fallback when the key is
// missing or no number follows it.
float NumberAfter(const std::string& line, std::string_view key, float fallback) {
  ValueAfter(line, key, fallback);
  return fallback;
}

int IntAfter(const std::string& line, std::string_view key, int fallback) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return fallback;
  const char* start = line.c_str() + at + key.size();
  char* end = nullptr;
  const long value = std::strtol(start, &end, 10);
  if (end == start || value < INT_MIN || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

// Extruder of the last switch-on command in the line, else current.
int ExtruderSwitchedOn(std::string_view line, int current) {
  if (Contains(line, "M101")) current = 1;
  if (Contains(line, "M201")) current = 2;
  if (Contains(line, "M301")) current = 3;
  return current;
}

// Extruder of the last temperature command in the line, else 0.
int ExtruderOfTemperature(std::string_view line) {
  int extruder = 0;
  if (Contains(line, "M104")) extruder = 1;
  if (Contains(line, "M204")) extruder = 2;
  if (Contains(line, "M304")) extruder = 3;
  return extruder;
}

// The fraction of speed a vector type keeps at least on a quick layer:
// borders must stay smooth, fills and hatch may slow more. Other types are
// not slowed.
bool QuickLayerLimit(const PrintMode& mode, int type, float& limit) {
  switch (type) {
    case 1:
    case 9:
    case 12:
    case 22:
    case 221:
    case 222:
      limit = mode.QLBoundaryLimit;
      return true;
    case 11:
    case 14:
      limit = mode.QLFillLimit;
      return true;
    case 2:
      limit = mode.QLHatchLimit;
      return true;
    default:
      return false;
  }
}

bool IsBoundaryType(int type) {
  return type == 1 || type == 9 || type == 12 || type == 22 || type == 221 || type == 222;
}

// ---- Re-reading --------------------------------------------------------------

// What one line of the build text tells the re-reading, found from the line
// alone; the values a line leaves out keep what the lines before set.
struct ReadRecord {
  enum Kind : unsigned char { kSpeed, kOff, kOn, kInitComplete, kVector, kDwell, kJump, kMove };
  Kind kind = kMove;
  unsigned char present = 0;  // kSpeed: bit 0 for S; kMove: bits 0-3 for X, Y, Z, F
  int number = 0;             // kOn: the extruder; kVector: the type
  float values[4] = {};       // kSpeed: S; kDwell: P; kMove: X, Y, Z, F
};

// line: one line without its end, upper-cased in place. False for a line
// the re-reading does not look at.
bool ClassifyLine(std::string& line, ReadRecord& r) {
  // Upper case as the classic locale has it (the tool sets no other): only
  // a to z change.
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  r = ReadRecord{};
  if (StartsWith(line, "M108")) {
    r.kind = ReadRecord::kSpeed;
    if (ValueAfter(line, "S", r.values[0])) r.present = 1;
  } else if (StartsWith(line, "M103")) {
    r.kind = ReadRecord::kOff;
  } else if (StartsWith(line, "M101") || StartsWith(line, "M201") || StartsWith(line, "M301")) {
    r.kind = ReadRecord::kOn;
    r.number = line[1] - '0';
  } else if (StartsWith(line, "^INITCOMPLETE")) {
    r.kind = ReadRecord::kInitComplete;
  } else if (StartsWith(line, "#VECTOR") && Contains(line, " T")) {
    r.kind = ReadRecord::kVector;
    r.number = IntAfter(line, " T", kDefaultVectorType);
  } else if (StartsWith(line, "G4")) {
    r.kind = ReadRecord::kDwell;
    r.values[0] = NumberAfter(line, "P", 0.0f);
  } else if (StartsWith(line, "M601")) {
    r.kind = ReadRecord::kJump;
  } else if (StartsWith(line, "G1")) {
    r.kind = ReadRecord::kMove;
    static constexpr std::string_view kAxes[4] = {"X", "Y", "Z", "F"};
    for (int i = 0; i < 4; ++i)
      if (ValueAfter(line, kAxes[i], r.values[i])) r.present |= static_cast<unsigned char>(1 << i);
  } else {
    return false;
  }
  return true;
}

void ClassifyPiece(std::string_view piece, std::vector<ReadRecord>& records) {
  records.clear();
  std::string line;
  ReadRecord r;
  kvf_text::ForEachLine(piece, [&](std::string_view text) {
    line.assign(text);
    if (ClassifyLine(line, r)) records.push_back(r);
  });
}

// Every key the final copy acts on (kvf::copyKorvo); a line with none of
// them is copied as it is. Each holds an 'M', a '^' or a '<', which most
// lines (the moves) do not.
constexpr std::string_view kCopyKeys[] = {"M106",
                                          "M107",
                                          "M601",
                                          "M101",
                                          "M201",
                                          "M301",
                                          "^Time:",
                                          "^ModelHeight:",
                                          "^LayerCount:",
                                          "^MaterialLengthE1:",
                                          "^MaterialLengthE2:",
                                          "^MaterialLengthE3:",
                                          "^Material:",
                                          "^LayerTime:",
                                          "^InitComplete",
                                          "</Summary>"};

bool HoldsCopyKey(std::string_view line) {
  if (line.find_first_of("M^<") == std::string_view::npos) return false;
  return std::any_of(std::begin(kCopyKeys), std::end(kCopyKeys),
                     [line](std::string_view key) { return Contains(line, key); });
}

// A piece of text as the final copy takes it: the lines without a key,
// each ended by "\r\n", and the lines with a key, each with the length of
// the plain text before it.
struct CopyPiece {
  std::string plain;
  std::vector<std::pair<std::size_t, std::string_view>> keys;
};

void CopyPlainLines(std::string_view piece, CopyPiece& copy) {
  copy.plain.clear();
  copy.keys.clear();
  kvf_text::ForEachLine(piece, [&](std::string_view line) {
    if (!HoldsCopyKey(line)) {
      copy.plain.append(line).append(kLineEnd);
    } else {
      copy.keys.emplace_back(copy.plain.size(), line);
    }
  });
}

// The state of the re-reading from line to line.
struct ReadState {
  explicit ReadState(kvf& w) : writer(w) {}

  kvf& writer;
  float currentZ = kNoZ;
  int currentExtruder = 0;
  bool extrudersOff = true;
  float extruderSpeed = 0.0f;
  bool initComplete = false;
  bool haveBlock = false;
  KVF_VECTOR_BLOCK_INFO block;
  float x = 0.0f, y = 0.0f, z = 0.0f, feed = 0.0f;

  void Apply(const ReadRecord& r) {
    switch (r.kind) {
      case ReadRecord::kSpeed:
        if (r.present) extruderSpeed = r.values[0];
        break;
      case ReadRecord::kOff:
        extrudersOff = true;
        break;
      case ReadRecord::kOn:
        extrudersOff = false;
        currentExtruder = r.number;
        break;
      case ReadRecord::kInitComplete:
        initComplete = true;
        break;
      case ReadRecord::kVector:
        if (currentZ != kNoZ && haveBlock) writer.readBlock(std::move(block));
        block = KVF_VECTOR_BLOCK_INFO{};
        block.type = r.number;
        block.extruderSpeed = extruderSpeed;
        haveBlock = true;
        break;
      case ReadRecord::kDwell:
        writer.dwellSeconds += r.values[0];
        break;
      case ReadRecord::kJump:
        if (writer.config && writer.config->global.Model == kPrinterKorvo3)
          writer.dwellSeconds += kJumpSecondsKorvo3;
        if (writer.config && writer.config->global.Model == kPrinterKorvoPro)
          writer.dwellSeconds += kJumpSecondsKorvoPro;
        break;
      case ReadRecord::kMove:
        Move(r);
        break;
    }
  }

  void Move(const ReadRecord& r) {
    if (r.present & 1) x = r.values[0];
    if (r.present & 2) y = r.values[1];
    if (r.present & 4) z = r.values[2];
    if (r.present & 8) feed = r.values[3];
    if (!initComplete) return;
    if (z != currentZ) currentZ = z;
    if (!haveBlock) {
      block = KVF_VECTOR_BLOCK_INFO{};
      block.extruderSpeed = extruderSpeed;
      haveBlock = true;
    }
    block.points.push_back({x, y, z, feed, extrudersOff, block.type, currentExtruder});
    writer.moveMinX = std::min(writer.moveMinX, x);
    writer.moveMaxX = std::max(writer.moveMaxX, x);
    writer.moveMinY = std::min(writer.moveMinY, y);
    writer.moveMaxY = std::max(writer.moveMaxY, y);
    writer.moveMinZ = std::min(writer.moveMinZ, z);
    writer.moveMaxZ = std::max(writer.moveMaxZ, z);
  }
};

}  // namespace

int kvf::loadKorvo(std::istream& text, int /*ignored1*/, int /*ignored2*/, bool /*ignored3*/,
                   void (*progress)(int), float zStart) {
  units = 1;
  dwellSeconds = 0.0f;
  startZ = zStart;
  moveMinX = moveMinY = moveMinZ = kNoExtent;
  moveMaxX = moveMaxY = moveMaxZ = -kNoExtent;
  blocks.clear();
  if (!keepReadBlocks) bteBegin();

  ReadState state(*this);
  text.clear();
  text.seekg(0, std::ios::end);
  const std::streamoff length = text.tellg();
  text.seekg(0);

  const korvoit::TaskPool pool;
  if (progress || pool.threads() == 1) {
    // Line by line: the progress is told after every line.
    std::string line;
    ReadRecord r;
    while (ReadLine(text, line)) {
      if (ClassifyLine(line, r)) state.Apply(r);
      if (progress && length > 0) {
        const std::streamoff position = text.tellg() < 0 ? length : std::streamoff(text.tellg());
        progress(static_cast<int>(position * 100 / length));
      }
    }
  } else {
    // The lines are classified piece by piece on the pool and applied in
    // text order.
    std::vector<std::vector<ReadRecord>> records(kvf_text::PieceSlots(pool));
    kvf_text::WorkPiecesInOrder(
        text, pool,
        [&](std::string_view piece, std::size_t slot) { ClassifyPiece(piece, records[slot]); },
        [&](std::size_t slot) {
          for (const ReadRecord& r : records[slot]) state.Apply(r);
        });
  }

  if (state.haveBlock && !state.block.points.empty()) readBlock(std::move(state.block));
  if (keepReadBlocks) {
    bte();
  } else {
    bteEnd();
  }
  return 0;
}

void kvf::readBlock(KVF_VECTOR_BLOCK_INFO&& block) {
  if (keepReadBlocks) {
    blocks.push_back(std::move(block));
  } else {
    bteBlock(block);
  }
}

int kvf::copyKorvo(std::istream& source, std::ostream& destination, float modelHeight,
                   int layerCount, int /*ignored1*/, int /*ignored2*/, int /*ignored3*/,
                   Config configuration) {
  std::string buffer;  // the lines of the layer being copied
  layerDistance = 0.0f;
  fanOn = false;
  source.clear();
  source.seekg(0);
  if (destination.tellp() > 0) destination.seekp(0);

  float previousMinutes = 0.0f;
  float previousDistance = 0.0f;
  float layerSeconds = 0.0f;
  float extra = 0.0f;     // seconds the layer is short of the minimum layer time
  bool jumpSeen = false;  // the layer lifts Z (M601): it is slow enough already
  bool temporaryFan = false;
  int currentExtruder = 0;

  auto add = [&buffer](const std::string& text) { buffer.append(text).append(kLineEnd); };
  auto flush = [&buffer, &destination]() {
    destination << buffer;
    buffer.clear();
  };

  // A line with a key, in text order.
  const auto keyLine = [&](const std::string& line) {
    if (Contains(line, "M106")) fanOn = true;
    if (Contains(line, "M107")) fanOn = false;
    if (Contains(line, "M601")) jumpSeen = true;
    currentExtruder = ExtruderSwitchedOn(line, currentExtruder);

    if (Contains(line, "^Time:")) {
      add(Format("^Time:%d", TruncateToInt(getLayerTime(0.0f))));
    } else if (Contains(line, "^ModelHeight:")) {
      add(Format("^ModelHeight: %.3f", modelHeight));
    } else if (Contains(line, "^LayerCount:")) {
      add(Format("^LayerCount: %d", layerCount));
    } else if (Contains(line, "^MaterialLengthE1:")) {
      add(Format("^MaterialLengthE1: %.3f", extruderLength[1]));
    } else if (Contains(line, "^MaterialLengthE2:")) {
      add(Format("^MaterialLengthE2: %.3f", extruderLength[2]));
    } else if (Contains(line, "^MaterialLengthE3:")) {
      add(Format("^MaterialLengthE3: %.3f", extruderLength[3]));
    } else if (Contains(line, "^Material:")) {
      add(Format("^Material: %.3f", getLayerDistance(0.0f)));
    } else if (Contains(line, "^LayerTime:")) {
      const float z = NumberAfter(line, "^LayerTime:", 0.0f);
      const float minutes = getLayerTime(z);
      if (previousMinutes != 0.0f) {
        layerSeconds = (minutes - previousMinutes) / kMinutesPerSecond;
        extra = minLayerTime - layerSeconds > 0.0f ? minLayerTime - layerSeconds : -1.0f;
      }
      layerDistance = getLayerDistance(z);
      if (previousDistance != 0.0f) layerDistance -= previousDistance;

      // A layer with little filament cools with the part fan on.
      if (!fanOn && static_cast<float>(minLayerDist) > layerDistance) {
        destination << Format("M106 P%d", quickLayerFanPWM) << kLineEnd;
        temporaryFan = true;
      }

      const std::string marker =
          Format("^LayerTime: %.4f %.3f %.3f", z, minutes, getLayerDistance(z));
      if (extra > 0.0f && !jumpSeen) {
        const bool pause =
            quickLayerAdjust(buffer, destination, configuration.activeMode, layerSeconds,
                             currentExtruder, configuration.global.Model);
        buffer.clear();
        if (pause) {
          const int pauseSeconds = configuration.printModes[currentExtruder].QuickLayerPause;
          if (pauseSeconds >= 0) {
            // Park away from the part while it cools.
            const float parkX = (moveMinX + moveMaxX) / 2;
            const float parkY = std::min(moveMaxY + kParkBehindPart, kParkMaxY);
            add(Format("G1 X%.3f Y%.3f Z%.4f F5000.0", parkX, parkY, z));
            add(Format("G4 P%d", pauseSeconds));
          }
          add(marker);
          flush();
        } else {
          destination << marker << kLineEnd;
        }
      } else {
        add(marker);
        flush();
        jumpSeen = false;
      }

      previousDistance += layerDistance;
      if (temporaryFan) {
        destination << "M107" << kLineEnd;
        temporaryFan = false;
      }
      previousMinutes = minutes;
    } else if (Contains(line, "^InitComplete") || Contains(line, "</Summary>")) {
      add(line);
      flush();
    } else {
      add(line);
    }
  };

  // The lines without a key (the moves, most of the text) are copied with
  // their new line ends piece by piece on the pool; the lines with a key
  // and the plain text between them are then taken in text order.
  const korvoit::TaskPool pool;
  std::vector<CopyPiece> copied(kvf_text::PieceSlots(pool));
  std::string line;
  kvf_text::WorkPiecesInOrder(
      source, pool,
      [&](std::string_view piece, std::size_t slot) { CopyPlainLines(piece, copied[slot]); },
      [&](std::size_t slot) {
        const std::string_view plain = copied[slot].plain;
        std::size_t from = 0;
        for (const auto& [at, key] : copied[slot].keys) {
          buffer.append(plain.substr(from, at - from));
          from = at;
          line.assign(key);
          keyLine(line);
        }
        buffer.append(plain.substr(from));
      });
  flush();
  return 0;
}

bool kvf::quickLayerAdjust(const std::string& layerText, std::ostream& destination,
                           const PrintMode& printMode, float layerSeconds, int extruder,
                           int model) {
  const float ratio = layerSeconds / printMode.KORVO_MIN_LAYER_TIME;
  const float limit = printMode.QLBoundaryLimit;
  const bool pause = ratio < limit;

  destination << Format("#QuickLayer P%0.2f O%0.2f D%d", ratio * 100, limit * 100, pause ? 1 : 0)
              << kLineEnd;
  const int temperature = model == kPrinterKorvoPro && pause ? quickLayerPauseTemp : quickLayerTemp;
  destination << Format("M%d04 S%d P1", extruder, temperature) << kLineEnd;
  destination << Format("M228 P%d S%d", printMode.QLPrimeHoldOff, printMode.QLReverseHoldOff)
              << kLineEnd;
  destination << Format("M227 P%d S%d G%d F%d", printMode.QLPrimeSteps, printMode.QLReverseSteps,
                        printMode.QLPrimeExtruder, printMode.QLReverseExtruder)
              << kLineEnd;

  bool extruding = false;
  int vectorType = 0;
  bool vectorJustStarted = false;
  std::string line;
  kvf_text::ForEachLine(layerText, [&](std::string_view text) {
    line.assign(text);
    if (Contains(line, "M104") || Contains(line, "M204") || Contains(line, "M304")) {
      return;  // the quick-layer temperature above holds for the layer
    }
    if (Contains(line, "M101") || Contains(line, "M201") || Contains(line, "M301")) {
      extruding = true;
    } else if (Contains(line, "M103")) {
      if (vectorJustStarted) return;
      extruding = false;
    } else if (Contains(line, "#Vector T")) {
      vectorType = IntAfter(line, "#Vector T", 0);
      vectorJustStarted = true;
    } else if (Contains(line, "M108")) {
      float typeLimit = 0.0f;
      const std::size_t at = line.find("M108 S");
      if (at != std::string::npos && QuickLayerLimit(printMode, vectorType, typeLimit)) {
        const float speed = NumberAfter(line, "M108 S", 0.0f);
        line = Format("M108 S%.1f", std::max(ratio * speed, typeLimit * speed));
      }
    } else if (StartsWith(line, "G1 ")) {
      std::string_view rest = line;
      std::string_view command, xWord, yWord, zWord, fWord;
      if (NextWord(rest, command) && NextWord(rest, xWord) && NextWord(rest, yWord) &&
          NextWord(rest, zWord) && NextWord(rest, fWord) && xWord[0] == 'X' && fWord[0] == 'F') {
        const float x = NumberOfWord(xWord);
        float feed = NumberOfWord(fWord);
        float typeLimit = 0.0f;
        if (extruding && printMode.AdjustQuickLayerSpeed &&
            QuickLayerLimit(printMode, vectorType, typeLimit)) {
          feed = std::max(ratio * feed, typeLimit * feed);
          if (pause && IsBoundaryType(vectorType))
            feed = std::max(feed, static_cast<float>(printMode.QLMinBorderSpeed));
        }
        line = MoveLine(x, yWord, zWord, feed);
      }
      vectorJustStarted = false;
    } else if (Contains(line, "M227") || Contains(line, "M228") || Contains(line, "^LayerTime:")) {
      return;  // the quick-layer settings above hold for the layer
    }
    destination << line << kLineEnd;
  });
  return pause;
}

int kvf::copyKorvoOld(std::istream& source, std::ostream& destination, float /*ignoredHeight*/,
                      bool quickLayerFanOn, int /*ignoredCount*/, int temp1, int temp2, int temp3) {
  source.clear();
  source.seekg(0);
  if (destination.tellp() > 0) destination.seekp(0);

  float previousMinutes = 0.0f;
  float extra = 0.0f;
  bool temperatureLowered = false;
  int currentExtruder = -1;
  int normalTemperature = 0;
  const int buildTemperatures[4] = {0, temp1, temp2, temp3};

  auto write = [&destination](const std::string& text) { destination << text << kLineEnd; };

  std::string line;
  while (ReadLine(source, line)) {
    if (Contains(line, "M106")) fanOn = true;
    if (Contains(line, "M107")) fanOn = false;
    if (const int extruder = ExtruderOfTemperature(line); extruder != 0) {
      currentExtruder = extruder;
      normalTemperature = buildTemperatures[extruder];
    }

    if (Contains(line, "^Time:")) {
      write(Format("^Time:%d", TruncateToInt(getLayerTime(0.0f))));
    } else if (Contains(line, "^Material:")) {
      write(Format("^Material: %.3f", getLayerDistance(0.0f)));
    } else if (Contains(line, "^LayerTime:")) {
      const float z = NumberAfter(line, "^LayerTime:", 0.0f);
      const float minutes = getLayerTime(z);
      if (previousMinutes != 0.0f) {
        const float seconds = std::floor((minutes - previousMinutes) / kMinutesPerSecond);
        extra = minLayerTime > seconds ? minLayerTime - seconds : -1.0f;
      }
      if (extra > 0.0f) {
        // Too quick: cool the extruder and wait beside the part.
        if (!temperatureLowered) {
          if (!fanOn && quickLayerFanOn) write("M106");
          write(Format("M%d04 S%d P1", currentExtruder, quickLayerTemp));
          temperatureLowered = true;
        }
        write("M103");
        const float parkX = std::max(moveMinX - kOldParkClearance, kOldParkMin);
        const float parkY = std::max(moveMinY - kOldParkClearance, kOldParkMin);
        write(Format("G1 X%.3f Y%.3f Z%.4f F5000.0", parkX, parkY, z));
        write("G4 P1");
      } else if (temperatureLowered) {
        if (!fanOn && quickLayerFanOn) write("M107");
        write(Format("M%d04 S%d P1", currentExtruder, normalTemperature));
        temperatureLowered = false;
      }
      write(Format("^LayerTime: %.4f %.3f %.3f", z, minutes, getLayerDistance(z)));
      previousMinutes = minutes;
    } else {
      write(line);
    }
  }
  return 0;
}
