#include "korvoit/job/kvf.h"

#include "formats/BuildSummaryFormat.h"
#include "korvoit/job/FixedDecimal.h"
#include "korvoit/job/TruncateToInt.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <iomanip>
#include <limits>
#include <string_view>

namespace {

// Decimals of the fixed-format numbers of the build text.
constexpr int kXYDecimals = 3;
constexpr int kZDecimals = 4;
constexpr int kFeedDecimals = 1;
constexpr int kExtruderSpeedDecimals = 1;
constexpr int kLayerTimeDecimals = 4;

// The widest fixed-format number: sign, every integer digit a double can
// have, point and decimals.
constexpr std::size_t kMaxFixedChars =
    1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + kZDecimals;

// One command line of the build text, put together before it goes to the
// stream: the move lines are most of the text, and the stream's number
// output looks up the locale's facets for every number. Numbers are written
// as printf's "%.*f" writes them (WriteFixed), in the classic locale (no
// grouping, a '.' point).
class FixedLine {
 public:
  static constexpr std::size_t kCapacity = 4 * kMaxFixedChars + 32;

  void text(std::string_view part) {
    if (part.size() > kCapacity - used_) {
      failed_ = true;
      return;
    }
    used_ += part.copy(chars_.data() + used_, part.size());
  }
  void number(double value, int decimals) {
    char* const end =
        kvf_text::WriteFixed(chars_.data() + used_, chars_.data() + kCapacity, value, decimals);
    if (end == nullptr) {
      failed_ = true;
      return;
    }
    used_ = static_cast<std::size_t>(end - chars_.data());
  }
  // False (nothing written) when the line did not fit, which its capacity
  // rules out.
  bool writeTo(std::ostream& out) const {
    if (failed_) return false;
    out.write(chars_.data(), static_cast<std::streamsize>(used_));
    return true;
  }

 private:
  std::array<char, kCapacity> chars_;  // only the used part is ever read
  std::size_t used_ = 0;
  bool failed_ = false;
};

// Leaves the stream's float format as "<< std::fixed << std::setprecision(n)"
// leaves it: numbers written later without a format of their own rely on it.
void LeaveFixed(std::ostream& out, int decimals) {
  out.setf(std::ios_base::fixed, std::ios_base::floatfield);
  out.precision(decimals);
}

// Z is written rounded to whole ten-thousandths of a millimetre.
constexpr float kZScale = 10000.0f;

// The KorvoPro prints its first layer without raft at this Z (mm).
constexpr double kProFirstLayerZ = 0.4;

// A negative temperature would be read as a command to cool below ambient;
// the printer takes 3 as its "off" value.
constexpr int kTemperatureOff = 3;

// Purge patterns (mm and mm/min): the zig-zag runs 10 to the left and 5 down
// per stroke from the purge point; the approach is slow enough to land the
// nozzle cleanly, the wipe fast enough to shear off the string.
constexpr float kPurgeApproachFeed = 1800.0f;
constexpr float kZigZagWidth = 10.0f;
constexpr float kZigZagStroke = 5.0f;
constexpr float kWipeFeed = 30000.0f;
constexpr float kWipeHalfWidth = 20.0f;
// The square purge meanders 16 wide and at most 12 deep per row of the pattern.
constexpr float kSquareWidth = 16.0f;
constexpr float kSquareDepthPerRow = 12.0f;

// A header line whose value is a text; a null text fails the stream, as
// streaming it would.
void TextHeader(std::ostream& out, const char* key, const char* text) {
  if (!text) {
    out.setstate(std::ios::badbit);
    return;
  }
  out << key << text << '\n';
}

}  // namespace

kvf::kvf(const std::string& name, Config* configuration, bool raftOn)
    : outputName(name), config(configuration), warmUpMinutes(4.5f), units(2) {
  if (!config) return;
  const GlobalConfig& global = config->global;
  const PrintMode& mode = config->activeMode;
  if (raftOn) {
    if (global.Model == kPrinterKorvo3 || global.Model == kPrinterKorvoPro)
      zOffset = global.RaftLayer1Thickness - mode.KORVO_LAYER_THICKNESS;
  } else if (global.Model == kPrinterKorvo3) {
    zOffset = mode.LayerStartingOffset - mode.KORVO_LAYER_THICKNESS;
  } else if (global.Model == kPrinterKorvoPro) {
    zOffset = static_cast<float>(kProFirstLayerZ - mode.KORVO_LAYER_THICKNESS);
  }
}

// Header lines.

void kvf::FimrwareVersion(std::ostream& out, const char* version) {
  TextHeader(out, "^Firmware:V", version);
}

void kvf::MinFirmwareVersion(std::ostream& out, const char* version) {
  TextHeader(out, "^Minfirmware:V", version);
}

const char* kvf::PrinterModelWord(int type) { return korvoit::formats::PrinterModelWord(type); }

void kvf::PrinterType(std::ostream& out, int type) {
  out << "^PrinterModel:" << PrinterModelWord(type) << '\n';
}

void kvf::SetMaterialE1(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialCodeE1:" << material.materialCode << '\n';
}

void kvf::SetMaterialE2(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialCodeE2:" << material.materialCode << '\n';
}

void kvf::SetMaterialE3(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialCodeE3:" << material.materialCode << '\n';
}

void kvf::SetMaterialLengthE1(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialLengthE1:" << material.usedAmount << '\n';
}

void kvf::SetMaterialLengthE2(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialLengthE2:" << material.usedAmount << '\n';
}

void kvf::SetMaterialLengthE3(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^MaterialLengthE3:" << material.usedAmount << '\n';
}

void kvf::TotalZLayer(std::ostream& out, float z) { out << "^ModelHeight:" << z << '\n'; }

void kvf::TotalLayerCount(std::ostream& out, int count) { out << "^LayerCount:" << count << '\n'; }

void kvf::LayerThickness(std::ostream& out, float thickness) {
  out << "^LayerHeight:" << thickness << '\n';
}

void kvf::SetXsize(std::ostream& out, float x) { out << "^XSize:" << x << '\n'; }

void kvf::SetYsize(std::ostream& out, float y) { out << "^YSize:" << y << '\n'; }

void kvf::Supports(std::ostream& out, int code) { out << "^Supports:" << code << '\n'; }

void kvf::SupportBorders(std::ostream& out, bool on) {
  out << (on ? "^SupportBorders: TRUE" : "^SupportBorders: FALSE") << '\n';
}

void kvf::Raft(std::ostream& out, int code) { out << "^Raft:" << code << '\n'; }

void kvf::Sidewalks(std::ostream& out, int code) { out << "^Sidewalks:" << code << '\n'; }

void kvf::SidewalkBorders(std::ostream& out, bool on) {
  out << (on ? "^SidewalkBorders: TRUE" : "^SidewalkBorders: FALSE") << '\n';
}

void kvf::SidewalkPerf(std::ostream& out, float on, float off) {
  out << "^SidewalkPref:"
      << "on:" << on << "off:" << off << '\n';
}

void kvf::Density(std::ostream& out, int density) {
  out << "^Density:" << korvoit::formats::DensityWord(density) << '\n';
}

void kvf::Hatch(std::ostream& out, int pattern) {
  // Cross and spiral patterns are announced as hexagonal.
  out << "^Pattern:" << korvoit::formats::PatternWord(pattern) << '\n';
}

void kvf::Version(std::ostream& out, const char* version) { TextHeader(out, "^Version:", version); }

void kvf::KorvoType(std::ostream& out, int type) { out << "^Korvo:" << type << '\n'; }

void kvf::MaterialType(std::ostream& out, MATERIAL_PROPERTIES material) {
  out << "^Type:" << material.materialType << '\n';
}

void kvf::TotalBuildMaterial(std::ostream& out, float material) {
  out << "^Material: " << material << '\n';
}

void kvf::TotalBuildTime(std::ostream& out, float minutes) {
  out << "^Time: " << TruncateToInt(minutes) << '\n';
}

void kvf::Initialization(std::ostream& out) { out << "^InitComplete\n"; }

void kvf::TotalLayerTime(std::ostream& out, float a, float b, float c) {
  out << "^LayerTime: " << std::fixed << std::setprecision(kLayerTimeDecimals) << a << ' ' << b
      << ' ' << c << '\n';
}

// Commands.

void kvf::Move(std::ostream& out, float x, float y, float z, float feed) {
  // Halves are rounded away from zero on the single-precision product, so
  // that a Z of -0.00005 is written as -0.0001.
  const float scaled = (zOffset + z) * kZScale;
  const double away = scaled > 0 ? scaled + 0.5 : scaled - 0.5;
  double written = std::trunc(away) / kZScale;
  if (written == 0.0) written = 0.0;  // never "-0.0000"
  FixedLine line;
  line.text("G1 X");
  line.number(x, kXYDecimals);
  line.text(" Y");
  line.number(y, kXYDecimals);
  line.text(" Z");
  line.number(written, kZDecimals);
  line.text(" F");
  line.number(feed, kFeedDecimals);
  line.text("\n");
  if (line.writeTo(out)) {
    LeaveFixed(out, kFeedDecimals);
    return;
  }
  out << "G1" << std::fixed << std::setprecision(kXYDecimals) << " X" << x << " Y" << y
      << std::setprecision(kZDecimals) << " Z" << written << std::setprecision(kFeedDecimals)
      << " F" << feed << '\n';
}

void kvf::SetExtruderSpeed(std::ostream& out, int /*extruder*/, float speed) {
  FixedLine line;
  line.text("M108 S");
  line.number(speed, kExtruderSpeedDecimals);
  line.text("\n");
  if (line.writeTo(out)) {
    LeaveFixed(out, kExtruderSpeedDecimals);
    return;
  }
  out << "M108 S" << std::fixed << std::setprecision(kExtruderSpeedDecimals) << speed << '\n';
}

void kvf::TurnOnExtuder(std::ostream& out, int extruder, int direction) {
  out << 'M' << extruder << '0' << direction << '\n';
}

void kvf::TurnOffAllExtuders(std::ostream& out) { out << "M103\n"; }

void kvf::TurnOffAllExtuders(std::ostream& out, int p, int s) {
  out << "M103 P" << p << " S" << s << '\n';
}

void kvf::SetExtruderTemp(std::ostream& out, int extruder, int temperature, bool wait) {
  out << 'M' << extruder << "04 S" << (temperature < 0 ? kTemperatureOff : temperature)
      << (wait ? " P1" : "") << '\n';
}

void kvf::TurnExtruderFanOn(std::ostream& out) { out << "M106\n"; }

void kvf::TurnExtruderFanOn(std::ostream& out, int pwm) { out << "M106 P" << pwm << '\n'; }

void kvf::TurnExtruderFanOff(std::ostream& out) { out << "M107\n"; }

void kvf::DwellSecs(std::ostream& out, int seconds) { out << "G4 P" << seconds << '\n'; }

void kvf::DwellSteps(std::ostream& out, int steps) { out << "G4 S" << steps << '\n'; }

void kvf::TurnOnExtuderStop(std::ostream& out, int primeSteps, int reverseSteps, int primeExtruder,
                            int reverseExtruder) {
  out << "M227 P" << primeSteps << " S" << reverseSteps << " G" << primeExtruder << " F"
      << reverseExtruder << '\n';
}

void kvf::TurnOnExtuderStop(std::ostream& out, int primeSteps, int reverseSteps) {
  out << "M227 P" << primeSteps << " S" << reverseSteps << '\n';
}

void kvf::SetAutomaticReverseAndPrime(std::ostream& out, int primeHoldOff, int reverseHoldOff) {
  out << "M228 P" << primeHoldOff << " S" << reverseHoldOff << '\n';
}

void kvf::SetAccelDeccelStartStop(std::ostream& out, int start, int stop) {
  out << "M231 P" << start << " S" << stop << '\n';
}

void kvf::SetAccelDeccelRates(std::ostream& out, int accel, int decel) {
  out << "M232 P" << accel << " S" << decel << '\n';
}

void kvf::SetAccelDeccelXYThreshold(std::ostream& out, int threshold) {
  out << "M233 P" << threshold << '\n';
}

void kvf::ExtruderCurrentAdjustment(std::ostream& out, int /*extruder*/, int current) {
  out << "M240 S" << current << '\n';
}

void kvf::TurnOnChamberHeat(std::ostream& out, int temperature, bool wait) {
  out << "M404 S" << temperature << (wait ? " P1" : "") << '\n';
}

void kvf::TurnOffAutoLevelComp(std::ostream& out) { out << "M542\n"; }

void kvf::TurnOnAutoLevelComp(std::ostream& out) { out << "M543\n"; }

void kvf::EnterRestLocation(std::ostream& out) { out << "M542\n"; }

void kvf::LeaveRestLocation(std::ostream& out) { out << "M543\n"; }

void kvf::ToolChangePurge(std::ostream& out, int extruder, int steps, int speed) {
  out << "M55" << extruder << " P" << steps << " S" << speed << '\n';
}

void kvf::ToolChangeReverse(std::ostream& out, int extruder, int steps, int speed) {
  out << "M56" << extruder << " P" << steps << " S" << speed << '\n';
}

void kvf::SetJumpParams(std::ostream& out, int distance, int velocity, int minVector) {
  out << "M601 P" << distance << " S" << velocity << " F" << minVector << '\n';
}

void kvf::SetVectorType(std::ostream& out, int type) { out << "#Vector T" << type << '\n'; }

void kvf::ShortSupportTag(std::ostream& out, bool shortSupports) {
  out << (shortSupports ? "#ShortSupports" : "#NormalSupports") << '\n';
}

// Purge patterns.

void kvf::DoThePurge(std::ostream& out, float z, float feed, float x, float y, bool wipeBack,
                     int extruder, float extruderSpeed, int rows) {
  SetExtruderSpeed(out, extruder, extruderSpeed);
  Move(out, x, y, z, kPurgeApproachFeed);
  TurnOnExtuder(out, extruder, 1);

  // Row r (1 to 3) strokes left to (x - 10, y - (2r - 1) 5) and back right
  // to (x, y - 2r 5); fewer than two rows draw one.
  constexpr int kMaxRows = 3;
  const int rowCount = rows >= kMaxRows ? kMaxRows : rows >= 2 ? 2 : 1;
  float leftY = y;
  float rightY = y;
  for (int row = 1; row <= rowCount; ++row) {
    leftY = y - (2 * row - 1) * kZigZagStroke;
    rightY = y - 2 * row * kZigZagStroke;
    Move(out, x - kZigZagWidth, leftY, z, feed);
    Move(out, x, rightY, z, feed);
  }
  TurnOffAllExtuders(out);

  if (wipeBack) {
    Move(out, x - kZigZagWidth, leftY, z, feed);
    Move(out, x, rightY, z, feed);
  } else {
    Move(out, x - kWipeHalfWidth, leftY, z, kWipeFeed);
    Move(out, x + kWipeHalfWidth, leftY, z, kWipeFeed);
  }
}

void kvf::AddSquare(std::ostream& out, float z, float feed, float x, float y, float step,
                    int rows) {
  Move(out, x - kSquareWidth, y, z, feed);
  // A step that is not positive, or a start without a finite Y, would never
  // reach the bottom of the square: nothing is drawn then.
  if (step > 0 && std::isfinite(y)) {
    const float bottom = rows * -kSquareDepthPerRow;
    for (int k = 1; y - k * step > bottom; k += 2) {
      const float upper = y - k * step;
      const float lower = y - (k + 1) * step;
      Move(out, x - kSquareWidth, upper, z, feed);
      Move(out, x, upper, z, feed);
      Move(out, x, lower, z, feed);
      Move(out, x - kSquareWidth, lower, z, feed);
    }
  }
  TurnOffAllExtuders(out);
}

void kvf::SET_KORVO_QUICK_LAYER_SETTINGS(float layerTime, int layerDist, int temp, int pauseTemp,
                                         float jumpSpeed, int fanPWM) {
  minLayerTime = layerTime;
  minLayerDist = layerDist;
  quickLayerTemp = temp;
  quickLayerPauseTemp = pauseTemp;
  quickLayerJumpSpeed = jumpSpeed;
  quickLayerFanPWM = fanPWM;
}
