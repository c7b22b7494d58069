// The keys of the printer build configuration and how their texts become
// values: the "global" element, the print-mode elements and the thickness
// match that picks a print mode.
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/job/BuildConfig.h"
#include "korvoit/job/TruncateToInt.h"

#include <tinyxml.h>

#include <array>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <variant>

namespace {

// How the text of a key becomes its value.
enum class ValueKind {
  // Reads the leading number and ignores what follows it, so "0.25 mm" gives 0.25. A text with no
  // number still counts as present: "abc" overwrites the field with 0 rather than leaving its
  // default.
  Decimal,           // float: C-library decimal conversion, no number gives 0
  // Stops at the first character that is no digit, so "12.7" gives 12 and "1e3" gives 1.
  Integer,           // int: C-library integer conversion
  // Differs from Integer in the texts it understands: "1e3" is read as 1000 here, where Integer
  // would stop after the 1.
  IntFromNumber,     // int: decimal conversion, fraction dropped
  // The field is a float but can only receive whole numbers: "12.7" is stored as 12.0, where
  // Decimal would store 12.7.
  FloatFromInteger,  // float: integer conversion stored as a float
  // "True", "TRUE" and "1" all give false, and they do so even when the field's default is true;
  // only a missing or empty key keeps the default.
  Flag,              // bool: true only for the exact text "true"
};

// One row of a key table: which child element to look for, how to convert its text and which
// member receives the value. The kind and the pointer type held in field must agree, because
// Assign fetches the pointer with std::get, which throws on a mismatch; during Config::Load that
// would surface as kBuildConfigException. Building rows through the helper functions below keeps
// the two in step.
template <class Record>
struct KeyField {
  // Must match the element name in the file exactly, letter case included.
  const char* key;
  ValueKind kind;
  // A pointer to member names a field without naming an object, so one constant table serves every
  // record of its type, for instance all four entries of Config::printModes.
  std::variant<float Record::*, int Record::*, bool Record::*> field;
};

// The three Key overloads choose the conversion from the declared type of the field, so a table
// row does not state it. Changing a field in BuildConfig.h from float to int therefore also
// changes how its text is read, without any edit to the table: "12.7" would then load as 12.
template <class Record>
constexpr KeyField<Record> Key(const char* key, float Record::*field) {
  return {key, ValueKind::Decimal, field};
}
template <class Record>
constexpr KeyField<Record> Key(const char* key, int Record::*field) {
  return {key, ValueKind::Integer, field};
}
template <class Record>
constexpr KeyField<Record> Key(const char* key, bool Record::*field) {
  return {key, ValueKind::Flag, field};
}
// Needs a name of its own because Key would give an int field the Integer conversion. The tables
// use it for the distance and angle weights and the two distances beside them, from LastLayerDist
// to AngleWeight.
template <class Record>
constexpr KeyField<Record> IntFromNumberText(const char* key, int Record::*field) {
  return {key, ValueKind::IntFromNumber, field};
}
// Overrides the Decimal conversion that Key would pick for a float field. PurgeStripRPM is the one
// row that uses it; switching that row to Key would let fractions in the file take effect.
template <class Record>
constexpr KeyField<Record> FloatFromIntegerText(const char* key, float Record::*field) {
  return {key, ValueKind::FloatFromInteger, field};
}

// A double as a float; values beyond the float range become infinities
// instead of an undefined conversion.
float NarrowToFloat(double value) {
  // A text such as "1e39" is a valid double but exceeds the float range of about 3.4e38, so it
  // ends here as infinity. Thousandths later rejects such a value when it is a layer thickness;
  // other fields simply store it.
  if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  // A NaN, which strtod produces for the text "nan", fails both comparisons above and passes
  // through as a float NaN.
  return static_cast<float>(value);
}

// Shared by Assign and CompareThickness, so the thickness that selects a print mode is the same
// float that is then stored in KORVO_LAYER_THICKNESS. The decimal separator is that of the current
// C locale, as strtod defines it.
float DecimalText(const char* text) { return NarrowToFloat(std::strtod(text, nullptr)); }

// Integer conversion as atoi does it, without its undefined overflow.
int IntegerText(const char* text) {
  // strtol saturates at the limits of long instead of overflowing. Where long is wider than int,
  // the two checks below do the remaining clamping: "3000000000" becomes 2147483647. Where both
  // have the same size, strtol has already clamped and the checks never fire. A text with no
  // leading integer gives 0.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Converts one text and stores it through the row's member pointer. The text must not be null,
// which ReadKeys ensures by calling this only for keys that hold text. No conversion reports
// failure, so a malformed text still replaces the old value.
template <class Record>
void Assign(Record& record, const KeyField<Record>& key, const char* text) {
  // There is no default branch: a new ValueKind without a case here would leave its fields
  // untouched and raise no error at run time.
  switch (key.kind) {
    case ValueKind::Decimal:
      record.*std::get<float Record::*>(key.field) = DecimalText(text);
      break;
    case ValueKind::Integer:
      record.*std::get<int Record::*>(key.field) = IntegerText(text);
      break;
    case ValueKind::IntFromNumber:
      // The double goes to TruncateToInt directly, not through NarrowToFloat, so large whole
      // numbers keep their last digits; as a float, 16777217 would already have become 16777216.
      record.*std::get<int Record::*>(key.field) = TruncateToInt(std::strtod(text, nullptr));
      break;
    case ValueKind::FloatFromInteger:
      // IntegerText clamps to the int range first, so the float never exceeds about 2.1e9 in size.
      // Whole numbers beyond 16777216 may be rounded by the conversion.
      record.*std::get<float Record::*>(key.field) = static_cast<float>(IntegerText(text));
      break;
    case ValueKind::Flag:
      record.*std::get<bool Record::*>(key.field) = std::strcmp(text, "true") == 0;
      break;
  }
}

// The text of element's first child element named key; null when there is
// no such child or it holds no text.
const char* ChildText(const TiXmlElement* element, const char* key) {
  // Looks at direct children only, not deeper levels, and when a key appears twice the first one
  // counts.
  const TiXmlElement* child = element->FirstChildElement(key);
  // GetText looks only at the element's first node, so an empty element, or one that starts with a
  // comment or a nested element, counts as missing and does not read as 0. The returned text
  // belongs to the parsed document and must be used while that document is alive.
  return child ? child->GetText() : nullptr;
}

// Drives the whole conversion: the table decides what is looked up, and child elements that have
// no row are ignored. The record is not reset first, so a key missing from this element keeps
// whatever the field held, be it the default or a value from an earlier load into the same record.
template <class Record, std::size_t N>
void ReadKeys(Record& record, const TiXmlElement* element,
              const std::array<KeyField<Record>, N>& keys) {
  // Rows are applied in table order, whatever the order in the file. That order matters only where
  // two rows share a field, since the later row overwrites the earlier one.
  for (const KeyField<Record>& key : keys)
    if (const char* text = ChildText(element, key.key)) Assign(record, key, text);
}

// The plain global keys; DefaultUnits, Material and Model have rules of
// their own.
const std::array<KeyField<GlobalConfig>, 15> kGlobalKeys = {{
    Key("BuildExtentX", &GlobalConfig::BuildExtentX),
    Key("BuildExtentY", &GlobalConfig::BuildExtentY),
    Key("BuildExtentZ", &GlobalConfig::BuildExtentZ),
    Key("PurgePosEx1", &GlobalConfig::PurgePosEx1),
    Key("PurgePosEx2", &GlobalConfig::PurgePosEx2),
    Key("PurgePosEx3", &GlobalConfig::PurgePosEx3),
    Key("PurgePosX", &GlobalConfig::PurgePosX),
    Key("PurgePosY", &GlobalConfig::PurgePosY),
    Key("OldHardware", &GlobalConfig::OldHardware),
    Key("RaftLayer1Thickness", &GlobalConfig::RaftLayer1Thickness),
    Key("RaftLayer2Thickness", &GlobalConfig::RaftLayer2Thickness),
    Key("RaftLayer3Thickness", &GlobalConfig::RaftLayer3Thickness),
    Key("RaftLayer4Thickness", &GlobalConfig::RaftLayer4Thickness),
    Key("MinMaterialBeforeRetract", &GlobalConfig::MinMaterialBeforeRetract),
    Key("MaintLayers", &GlobalConfig::MaintLayers),
}};

// Every print-mode key in reading order. KORVO_EXTRUDER_1_BUILD_TEMP and
// KORVO_EXTRUDER_BUILD_TEMP set the same field; the second is read later and
// wins when a mode has both.
const std::array<KeyField<PrintMode>, 189> kPrintModeKeys = {{
    Key("KORVO_INITIAL_DWELL_TIME", &PrintMode::KORVO_INITIAL_DWELL_TIME),
    Key("KORVO_JUMP_SPEED", &PrintMode::KORVO_JUMP_SPEED),
    Key("KORVO_DRAW_BORDER_SPEED", &PrintMode::KORVO_DRAW_BORDER_SPEED),
    Key("KORVO_DRAW_SUPPORT_SPEED", &PrintMode::KORVO_DRAW_SUPPORT_SPEED),
    Key("KORVO_DRAW_HATCH_SPEED", &PrintMode::KORVO_DRAW_HATCH_SPEED),
    Key("KORVO_DRAW_FILL_SPEED", &PrintMode::KORVO_DRAW_FILL_SPEED),
    Key("KORVO_DRAW_FILL_SPEED_UP", &PrintMode::KORVO_DRAW_FILL_SPEED_UP),
    Key("KORVO_DRAW_FILL_SPEED_DOWN", &PrintMode::KORVO_DRAW_FILL_SPEED_DOWN),
    Key("KORVO_DRAW_RAFT_SPEED", &PrintMode::KORVO_DRAW_RAFT_SPEED),
    Key("KORVO_DRAW_RAFT_PLATFORM_SPEED", &PrintMode::KORVO_DRAW_RAFT_PLATFORM_SPEED),
    Key("KORVO_DRAW_RAFT_PART_SPEED", &PrintMode::KORVO_DRAW_RAFT_PART_SPEED),
    Key("KORVO_DRAW_SHORT_SPEED", &PrintMode::KORVO_DRAW_SHORT_SPEED),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_SPEED",
        &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_SPEED),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_SPEED",
        &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_SPEED),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_SUPPORT_SPEED",
        &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_SUPPORT_SPEED),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_TEMP", &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_TEMP),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_EXTRUDER_RPM",
        &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_EXTRUDER_RPM),
    Key("KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_EXTRUDER_RPM",
        &PrintMode::KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_EXTRUDER_RPM),
    Key("KORVO_EXTRUDER_1_BUILD_TEMP", &PrintMode::KORVO_EXTRUDER_BUILD_TEMP),
    Key("KORVO_EXTRUDER_BUILD_TEMP", &PrintMode::KORVO_EXTRUDER_BUILD_TEMP),
    Key("KORVO_EXTRUDER_PREWARM_TEMP", &PrintMode::KORVO_EXTRUDER_PREWARM_TEMP),
    Key("KORVO_DRAW_BORDER_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_BORDER_EXTRUDER_SPEED),
    Key("KORVO_DRAW_SUPPORT_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_SUPPORT_EXTRUDER_SPEED),
    Key("KORVO_DRAW_HATCH_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_HATCH_EXTRUDER_SPEED),
    Key("KORVO_DRAW_HATCH_EXTRUDER_SPEED_HEX", &PrintMode::KORVO_DRAW_HATCH_EXTRUDER_SPEED_HEX),
    Key("KORVO_DRAW_HATCH_EXTRUDER_SPEED_DIAMOND",
        &PrintMode::KORVO_DRAW_HATCH_EXTRUDER_SPEED_DIAMOND),
    Key("KORVO_DRAW_FILL_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_FILL_EXTRUDER_SPEED),
    Key("KORVO_DRAW_FILL_EXTRUDER_SPEED_UP", &PrintMode::KORVO_DRAW_FILL_EXTRUDER_SPEED_UP),
    Key("KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN", &PrintMode::KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN),
    Key("KORVO_DRAW_RAFT_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_RAFT_EXTRUDER_SPEED),
    Key("KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED",
        &PrintMode::KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED),
    Key("KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED),
    Key("KORVO_DRAW_SHORT_EXTRUDER_SPEED", &PrintMode::KORVO_DRAW_SHORT_EXTRUDER_SPEED),
    Key("KORVO_LAYER_THICKNESS", &PrintMode::KORVO_LAYER_THICKNESS),
    Key("LayerStartingOffset", &PrintMode::LayerStartingOffset),
    Key("KORVO_FILL_SPACING", &PrintMode::KORVO_FILL_SPACING),
    Key("KORVO_FILL_DOWN_SPACING", &PrintMode::KORVO_FILL_DOWN_SPACING),
    Key("KORVO_FILL_DOWN_ANGLE", &PrintMode::KORVO_FILL_DOWN_ANGLE),
    Key("KORVO_MIN_FILL_VECTOR", &PrintMode::KORVO_MIN_FILL_VECTOR),
    Key("KORVO_FILL_RETRACTION", &PrintMode::KORVO_FILL_RETRACTION),
    Key("KORVO_HATCH_RETRACTION", &PrintMode::KORVO_HATCH_RETRACTION),
    Key("KORVO_NEW_RETRACTION", &PrintMode::KORVO_NEW_RETRACTION),
    Key("PartFanOnLayer", &PrintMode::PartFanOnLayer),
    Key("PrimeSteps", &PrintMode::PrimeSteps),
    Key("ReverseSteps", &PrintMode::ReverseSteps),
    Key("PrimeExtruder", &PrintMode::PrimeExtruder),
    Key("ReverseExtruder", &PrintMode::ReverseExtruder),
    Key("PrimeHoldOff", &PrintMode::PrimeHoldOff),
    Key("ReverseHoldOff", &PrintMode::ReverseHoldOff),
    Key("FanPWM", &PrintMode::FanPWM),
    Key("KORVO_EXTRUDER_STANDBY_TEMP", &PrintMode::KORVO_EXTRUDER_STANDBY_TEMP),
    Key("KORVO_EXTRUDER_STANDBY_HOT_TEMP", &PrintMode::KORVO_EXTRUDER_STANDBY_HOT_TEMP),
    Key("KORVO_EXTRUDER_STANDBY_COLD_TEMP", &PrintMode::KORVO_EXTRUDER_STANDBY_COLD_TEMP),
    Key("ZJumpDistance", &PrintMode::ZJumpDistance),
    Key("ZJumpVelocity", &PrintMode::ZJumpVelocity),
    Key("ZJumpMinVectorThreshold", &PrintMode::ZJumpMinVectorThreshold),
    Key("BoundaryEndPoinRetraction", &PrintMode::BoundaryEndPoinRetraction),
    Key("BoundaryEndPoinRetractionExtra", &PrintMode::BoundaryEndPoinRetractionExtra),
    Key("KORVO_MIN_LAYER_TIME", &PrintMode::KORVO_MIN_LAYER_TIME),
    Key("KORVO_MIN_LAYER_DIST", &PrintMode::KORVO_MIN_LAYER_DIST),
    Key("QuickLayerTemperature", &PrintMode::QuickLayerTemperature),
    Key("QuickLayerPauseTemperature", &PrintMode::QuickLayerPauseTemperature),
    Key("QuickLayerPartFanOn", &PrintMode::QuickLayerPartFanOn),
    Key("QuickLayerPurgeSteps", &PrintMode::QuickLayerPurgeSteps),
    Key("QuickLayerPurgeRPM", &PrintMode::QuickLayerPurgeRPM),
    Key("QuickLayerPartFanPWM", &PrintMode::QuickLayerPartFanPWM),
    Key("QuickLayerJumpSpeed", &PrintMode::QuickLayerJumpSpeed),
    Key("QuickLayerPause", &PrintMode::QuickLayerPause),
    Key("ToolChangeReverseNumberofSteps", &PrintMode::ToolChangeReverseNumberofSteps),
    Key("PreToolChangeReverseNotRetractingSteps",
        &PrintMode::PreToolChangeReverseNotRetractingSteps),
    Key("PreToolChangeReverseRetractingSteps", &PrintMode::PreToolChangeReverseRetractingSteps),
    Key("PostToolChangeReverseNumberofSteps", &PrintMode::PostToolChangeReverseNumberofSteps),
    Key("ToolChangeReverseRPM", &PrintMode::ToolChangeReverseRPM),
    Key("ToolChangePurgeNumberofSteps", &PrintMode::ToolChangePurgeNumberofSteps),
    Key("ToolChangePurgeRPM", &PrintMode::ToolChangePurgeRPM),
    FloatFromIntegerText("PurgeStripRPM", &PrintMode::PurgeStripRPM),
    Key("PurgeStripOffset", &PrintMode::PurgeStripOffset),
    Key("PurgeStripSpeed", &PrintMode::PurgeStripSpeed),
    Key("PurgeRaftRPM", &PrintMode::PurgeRaftRPM),
    Key("PurgeRaftSpeed", &PrintMode::PurgeRaftSpeed),
    Key("GlueDryTime", &PrintMode::GlueDryTime),
    Key("SeamToBack", &PrintMode::SeamToBack),
    Key("PurgePattern", &PrintMode::PurgePattern),
    Key("PrimeBorderFirst", &PrintMode::PrimeBorderFirst),
    Key("SmartHatchandFillPath", &PrintMode::SmartHatchandFillPath),
    Key("RetractMinThreshold", &PrintMode::RetractMinThreshold),
    Key("RetractMinThresholdSupport", &PrintMode::RetractMinThresholdSupport),
    Key("AccelStart", &PrintMode::AccelStart),
    Key("DecelStop", &PrintMode::DecelStop),
    Key("AccelRate", &PrintMode::AccelRate),
    Key("DecelRate", &PrintMode::DecelRate),
    Key("AccelTheshold", &PrintMode::AccelTheshold),
    Key("ChamberHeat", &PrintMode::ChamberHeat),
    Key("DiamondRetract", &PrintMode::DiamondRetract),
    Key("SpanningUpFillSpeed", &PrintMode::SpanningUpFillSpeed),
    Key("SpanningUpFillRPM", &PrintMode::SpanningUpFillRPM),
    Key("SpanningDownFillSpeed", &PrintMode::SpanningDownFillSpeed),
    Key("SpanningDownFillRPM", &PrintMode::SpanningDownFillRPM),
    Key("SpanningDownFillSpacing", &PrintMode::SpanningDownFillSpacing),
    Key("StartupPurgeRPM", &PrintMode::StartupPurgeRPM),
    Key("StartupPurgeSteps", &PrintMode::StartupPurgeSteps),
    Key("RepurgeCount", &PrintMode::RepurgeCount),
    Key("QLFillLimit", &PrintMode::QLFillLimit),
    Key("QLHatchLimit", &PrintMode::QLHatchLimit),
    Key("QLBoundaryLimit", &PrintMode::QLBoundaryLimit),
    Key("MiniReverseRPM", &PrintMode::MiniReverseRPM),
    Key("MiniReverseSteps", &PrintMode::MiniReverseSteps),
    Key("NumOfSlowHatchLayers", &PrintMode::NumOfSlowHatchLayers),
    Key("SlowHatchSpeed", &PrintMode::SlowHatchSpeed),
    Key("AdjustQuickLayerSpeed", &PrintMode::AdjustQuickLayerSpeed),
    Key("ExtruderCurrent", &PrintMode::ExtruderCurrent),
    Key("MulticolorTempOffset", &PrintMode::MulticolorTempOffset),
    Key("FirstLayerRPMBorder", &PrintMode::FirstLayerRPMBorder),
    Key("FirstLayerRPMBorderOnABS", &PrintMode::FirstLayerRPMBorderOnABS),
    Key("FirstLayerRPMBorderOnPLA", &PrintMode::FirstLayerRPMBorderOnPLA),
    Key("FirstLayerSpeedBorder", &PrintMode::FirstLayerSpeedBorder),
    Key("FirstLayerSpeedBorderOnABS", &PrintMode::FirstLayerSpeedBorderOnABS),
    Key("FirstLayerSpeedBorderOnPLA", &PrintMode::FirstLayerSpeedBorderOnPLA),
    Key("FirstLayerTempBorder", &PrintMode::FirstLayerTempBorder),
    Key("FirstLayerTempBorderOnABS", &PrintMode::FirstLayerTempBorderOnABS),
    Key("FirstLayerTempBorderOnPLA", &PrintMode::FirstLayerTempBorderOnPLA),
    Key("FirstLayerRPMSupport", &PrintMode::FirstLayerRPMSupport),
    Key("FirstLayerRPMSupportOnABS", &PrintMode::FirstLayerRPMSupportOnABS),
    Key("FirstLayerRPMSupportOnPLA", &PrintMode::FirstLayerRPMSupportOnPLA),
    Key("FirstLayerSpeedSupport", &PrintMode::FirstLayerSpeedSupport),
    Key("FirstLayerSpeedSupportOnABS", &PrintMode::FirstLayerSpeedSupportOnABS),
    Key("FirstLayerSpeedSupportOnPLA", &PrintMode::FirstLayerSpeedSupportOnPLA),
    Key("FirstLayerTempSupport", &PrintMode::FirstLayerTempSupport),
    Key("FirstLayerTempSupportOnABS", &PrintMode::FirstLayerTempSupportOnABS),
    Key("FirstLayerTempSupportOnPLA", &PrintMode::FirstLayerTempSupportOnPLA),
    Key("FirstLayerRPMFill", &PrintMode::FirstLayerRPMFill),
    Key("FirstLayerRPMFillOnABS", &PrintMode::FirstLayerRPMFillOnABS),
    Key("FirstLayerRPMFillOnPLA", &PrintMode::FirstLayerRPMFillOnPLA),
    Key("FirstLayerSpeedFill", &PrintMode::FirstLayerSpeedFill),
    Key("FirstLayerSpeedFillOnABS", &PrintMode::FirstLayerSpeedFillOnABS),
    Key("FirstLayerSpeedFillOnPLA", &PrintMode::FirstLayerSpeedFillOnPLA),
    Key("FirstLayerTempFill", &PrintMode::FirstLayerTempFill),
    Key("FirstLayerTempFillOnABS", &PrintMode::FirstLayerTempFillOnABS),
    Key("FirstLayerTempFillOnPLA", &PrintMode::FirstLayerTempFillOnPLA),
    Key("SecondLayerRPMBorder", &PrintMode::SecondLayerRPMBorder),
    Key("SecondLayerRPMBorderOnABS", &PrintMode::SecondLayerRPMBorderOnABS),
    Key("SecondLayerRPMBorderOnPLA", &PrintMode::SecondLayerRPMBorderOnPLA),
    Key("SecondLayerSpeedBorder", &PrintMode::SecondLayerSpeedBorder),
    Key("SecondLayerSpeedBorderOnABS", &PrintMode::SecondLayerSpeedBorderOnABS),
    Key("SecondLayerSpeedBorderOnPLA", &PrintMode::SecondLayerSpeedBorderOnPLA),
    Key("SecondLayerTempBorder", &PrintMode::SecondLayerTempBorder),
    Key("SecondLayerTempBorderOnABS", &PrintMode::SecondLayerTempBorderOnABS),
    Key("SecondLayerTempBorderOnPLA", &PrintMode::SecondLayerTempBorderOnPLA),
    Key("SecondLayerRPMSupport", &PrintMode::SecondLayerRPMSupport),
    Key("SecondLayerRPMSupportOnABS", &PrintMode::SecondLayerRPMSupportOnABS),
    Key("SecondLayerRPMSupportOnPLA", &PrintMode::SecondLayerRPMSupportOnPLA),
    Key("SecondLayerSpeedSupport", &PrintMode::SecondLayerSpeedSupport),
    Key("SecondLayerSpeedSupportOnABS", &PrintMode::SecondLayerSpeedSupportOnABS),
    Key("SecondLayerSpeedSupportOnPLA", &PrintMode::SecondLayerSpeedSupportOnPLA),
    Key("SecondLayerTempSupport", &PrintMode::SecondLayerTempSupport),
    Key("SecondLayerTempSupportOnABS", &PrintMode::SecondLayerTempSupportOnABS),
    Key("SecondLayerTempSupportOnPLA", &PrintMode::SecondLayerTempSupportOnPLA),
    Key("SecondLayerRPMFill", &PrintMode::SecondLayerRPMFill),
    Key("SecondLayerRPMFillOnABS", &PrintMode::SecondLayerRPMFillOnABS),
    Key("SecondLayerRPMFillOnPLA", &PrintMode::SecondLayerRPMFillOnPLA),
    Key("SecondLayerSpeedFill", &PrintMode::SecondLayerSpeedFill),
    Key("SecondLayerSpeedFillOnABS", &PrintMode::SecondLayerSpeedFillOnABS),
    Key("SecondLayerSpeedFillOnPLA", &PrintMode::SecondLayerSpeedFillOnPLA),
    Key("SecondLayerTempFill", &PrintMode::SecondLayerTempFill),
    Key("SecondLayerTempFillOnABS", &PrintMode::SecondLayerTempFillOnABS),
    Key("SecondLayerTempFillOnPLA", &PrintMode::SecondLayerTempFillOnPLA),
    Key("RaftPlatformSpacing", &PrintMode::RaftPlatformSpacing),
    Key("RaftSpacing", &PrintMode::RaftSpacing),
    Key("RaftInterfaceSpacing", &PrintMode::RaftInterfaceSpacing),
    Key("InnerBorderSpeedPercent", &PrintMode::InnerBorderSpeedPercent),
    IntFromNumberText("LastLayerDist", &PrintMode::LastLayerDist),
    IntFromNumberText("LastLayerDistWeight", &PrintMode::LastLayerDistWeight),
    IntFromNumberText("IslandDist", &PrintMode::IslandDist),
    IntFromNumberText("IslandDistWeight", &PrintMode::IslandDistWeight),
    IntFromNumberText("AngleWeight", &PrintMode::AngleWeight),
    Key("MinLineHatchLength", &PrintMode::MinLineHatchLength),
    Key("QLPrimeSteps", &PrintMode::QLPrimeSteps),
    Key("QLReverseSteps", &PrintMode::QLReverseSteps),
    Key("QLPrimeExtruder", &PrintMode::QLPrimeExtruder),
    Key("QLReverseExtruder", &PrintMode::QLReverseExtruder),
    Key("QLPrimeHoldOff", &PrintMode::QLPrimeHoldOff),
    Key("QLReverseHoldOff", &PrintMode::QLReverseHoldOff),
    Key("QLMinBorderSpeed", &PrintMode::QLMinBorderSpeed),
    Key("FineBorderReduction", &PrintMode::FineBorderReduction),
    Key("FineFillReduction", &PrintMode::FineFillReduction),
    Key("FineRetractMinThreshold", &PrintMode::FineRetractMinThreshold),
    Key("MinIslandArea", &PrintMode::MinIslandArea),
    Key("ShortFillLength", &PrintMode::ShortFillLength),
    Key("ShortFillRPM", &PrintMode::ShortFillRPM),
}};

// A thickness in whole thousandths of a millimetre, truncated toward zero
// after a float multiplication; false when it is no finite number of a
// sensible size.
bool Thousandths(float millimetres, long long& result) {
  // Far beyond any layer; keeps the conversion to an integer defined.
  constexpr float kLargestThousandths = 1e15f;
  // The product is rounded to float before truncation, so a decimal thickness can land just under
  // its whole number: 0.253 scales to about 252.99998 and gives 252, while 0.254 gives 254. The
  // one-step tolerance in CompareThickness absorbs this.
  const float scaled = millimetres * 1000.0f;
  // The test is made on the scaled value because the multiplication itself can overflow: 1e36 is a
  // finite float, but a thousand times that is infinity. On failure result is left unchanged.
  if (!std::isfinite(scaled) || std::fabs(scaled) > kLargestThousandths) return false;
  // Truncation goes toward zero on both sides, so 0.2546 gives 254 and -0.2546 gives -254. The
  // limit checked above lies well inside the range of long long.
  result = static_cast<long long>(scaled);
  return true;
}

}  // namespace

// Fills the global settings in two steps: the table handles the keys with a direct conversion,
// then the three keys with special rules follow. Load calls this before it looks for a print mode,
// so the global settings are updated even when Load goes on to report that no mode matches the
// thickness.
void Config::getGlobalXml(const TiXmlElement* root, int printerType) {
  // Only the first "global" element directly under the root is read; a null root is treated like a
  // file without one.
  const TiXmlElement* element = root ? root->FirstChildElement("global") : nullptr;
  // Every global setting then keeps its previous value, Model included, even if the file is being
  // loaded for another printer type.
  if (!element) return;
  ReadKeys(global, element, kGlobalKeys);
  // A present key always decides the unit: a text that strcasecmp_j does not find equal to "MM"
  // selects inches, a misspelt one included. Only a missing or empty key keeps the previous
  // setting.
  if (const char* text = ChildText(element, "DefaultUnits"))
    global.DefaultUnits = strcasecmp_j(text, "MM") == 0 ? 1 : 0;
  // Reduces the material to a PLA flag, so "ABS" and "RPET" both become 0. It comes from the file
  // alone and is independent of the material code given to Load, which selects the print mode.
  if (const char* text = ChildText(element, "Material"))
    global.Material = strcasecmp_j(text, "PLA") == 0 ? 1 : 0;
  // The file names its printer only by where it lies: the type it was
  // loaded for decides the model.
  if (ChildText(element, "Model")) {
    // The content of the Model element is never looked at; its presence with some text is what
    // lets the type through. Load has already limited the type to Korvo1 up to KorvoPro, so from
    // there the fallback below is reached only for Korvo1 itself. A direct caller passing a type
    // outside the range also ends up with Korvo1.
    const bool known = printerType >= kPrinterKorvo2 && printerType <= kPrinterKorvoPro;
    global.Model = known ? printerType : kPrinterKorvo1;
  }
}

// Load calls this with the first element whose thickness matches and with the record of the
// requested extruder. Being static, it touches no other part of a Config; activeMode in particular
// is not updated here.
void Config::getPrintModeXml(PrintMode& mode, const TiXmlElement* element) {
  // A null element leaves the mode entirely unchanged.
  if (element) ReadKeys(mode, element, kPrintModeKeys);
}

// Decides whether a print-mode element belongs to the requested layer thickness. Load takes the
// first element for which this is true, so if two modes lie within one thousandth of each other,
// such as 0.200 and 0.201, the one that comes earlier in the file can win for both thicknesses.
bool Config::CompareThickness(const TiXmlElement* element, float thickness) {
  // Stays 0 when the element is null or has no thickness text. Such an element then matches only a
  // requested thickness that truncates to -1, 0 or 1 thousandths, so it is passed over for a usual
  // layer of 0.25 mm.
  long long a = 0;
  if (const char* text = element ? ChildText(element, "KORVO_LAYER_THICKNESS") : nullptr) {
    // Rejects texts that convert to infinity, NaN or an absurdly large number. A text without a
    // number is not rejected here: it converts to 0 and behaves like a missing key.
    if (!Thousandths(DecimalText(text), a)) return false;
  }
  long long b = 0;
  // A requested thickness that is not finite matches no element at all, so Load runs through the
  // siblings and returns the no-mode code of the material class.
  if (!Thousandths(thickness, b)) return false;
  // Neighbouring thousandths count as equal. For a mode of 0.254 (254), a thickness of 0.2535
  // truncates to 253 and matches, while 0.2525 truncates to 252 and does not. Because both sides
  // are truncated first, the real difference between two matching values can come close to two
  // thousandths. Adding 1 cannot overflow, as Thousandths limits both numbers.
  return a == b || a == b + 1 || b == a + 1;
}
