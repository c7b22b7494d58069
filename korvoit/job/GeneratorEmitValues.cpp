/*
 * Picks the extruder speed, speed and temperature for the special first layers and carries out the
 * small travel, draw and stop steps of the writing operations. The lookup is table driven: the
 * kind of vector and the layer choose a table of member pointers, the raft material chooses one
 * column, and the pointers are then applied to the generator's active print mode. The move helpers
 * share the generator's current Z, while the stop step relies on its extruding flag.
 */
#include "korvoit/job/GeneratorEmitValues.h"

namespace {

// The keys of one kind of vector, each as plain, "OnABS" and "OnPLA" form.
struct VariantKeys {
  float PrintMode::*extruderSpeed[3];
  float PrintMode::*speed[3];
  int PrintMode::*temperature[3];
};

// These index the arrays of VariantKeys, so every table below must list its keys in the order
// plain, ABS, PLA.
constexpr int kPlainForm = 0;
constexpr int kOnAbsForm = 1;
constexpr int kOnPlaForm = 2;

// The inner braces follow the field order of VariantKeys. Extruder speed and speed have the same
// pointer type, so swapping those two rows would still compile and silently exchange the values.
constexpr VariantKeys kFirstBorders{
    {&PrintMode::FirstLayerRPMBorder, &PrintMode::FirstLayerRPMBorderOnABS,
     &PrintMode::FirstLayerRPMBorderOnPLA},
    {&PrintMode::FirstLayerSpeedBorder, &PrintMode::FirstLayerSpeedBorderOnABS,
     &PrintMode::FirstLayerSpeedBorderOnPLA},
    {&PrintMode::FirstLayerTempBorder, &PrintMode::FirstLayerTempBorderOnABS,
     &PrintMode::FirstLayerTempBorderOnPLA}};
constexpr VariantKeys kFirstSupports{
    {&PrintMode::FirstLayerRPMSupport, &PrintMode::FirstLayerRPMSupportOnABS,
     &PrintMode::FirstLayerRPMSupportOnPLA},
    {&PrintMode::FirstLayerSpeedSupport, &PrintMode::FirstLayerSpeedSupportOnABS,
     &PrintMode::FirstLayerSpeedSupportOnPLA},
    {&PrintMode::FirstLayerTempSupport, &PrintMode::FirstLayerTempSupportOnABS,
     &PrintMode::FirstLayerTempSupportOnPLA}};
constexpr VariantKeys kFirstFill{
    {&PrintMode::FirstLayerRPMFill, &PrintMode::FirstLayerRPMFillOnABS,
     &PrintMode::FirstLayerRPMFillOnPLA},
    {&PrintMode::FirstLayerSpeedFill, &PrintMode::FirstLayerSpeedFillOnABS,
     &PrintMode::FirstLayerSpeedFillOnPLA},
    {&PrintMode::FirstLayerTempFill, &PrintMode::FirstLayerTempFillOnABS,
     &PrintMode::FirstLayerTempFillOnPLA}};
constexpr VariantKeys kSecondBorders{
    {&PrintMode::SecondLayerRPMBorder, &PrintMode::SecondLayerRPMBorderOnABS,
     &PrintMode::SecondLayerRPMBorderOnPLA},
    {&PrintMode::SecondLayerSpeedBorder, &PrintMode::SecondLayerSpeedBorderOnABS,
     &PrintMode::SecondLayerSpeedBorderOnPLA},
    {&PrintMode::SecondLayerTempBorder, &PrintMode::SecondLayerTempBorderOnABS,
     &PrintMode::SecondLayerTempBorderOnPLA}};
constexpr VariantKeys kSecondSupports{
    {&PrintMode::SecondLayerRPMSupport, &PrintMode::SecondLayerRPMSupportOnABS,
     &PrintMode::SecondLayerRPMSupportOnPLA},
    {&PrintMode::SecondLayerSpeedSupport, &PrintMode::SecondLayerSpeedSupportOnABS,
     &PrintMode::SecondLayerSpeedSupportOnPLA},
    {&PrintMode::SecondLayerTempSupport, &PrintMode::SecondLayerTempSupportOnABS,
     &PrintMode::SecondLayerTempSupportOnPLA}};
constexpr VariantKeys kSecondFill{
    {&PrintMode::SecondLayerRPMFill, &PrintMode::SecondLayerRPMFillOnABS,
     &PrintMode::SecondLayerRPMFillOnPLA},
    {&PrintMode::SecondLayerSpeedFill, &PrintMode::SecondLayerSpeedFillOnABS,
     &PrintMode::SecondLayerSpeedFillOnPLA},
    {&PrintMode::SecondLayerTempFill, &PrintMode::SecondLayerTempFillOnABS,
     &PrintMode::SecondLayerTempFillOnPLA}};

const VariantKeys& KeysOf(FirstLayerVectors kind, bool second) {
  switch (kind) {
    case FirstLayerVectors::Borders:
      return second ? kSecondBorders : kFirstBorders;
    case FirstLayerVectors::Supports:
      return second ? kSecondSupports : kFirstSupports;
    case FirstLayerVectors::DownFill:
      // Down fill leaves the switch for the final return, which also gives any value outside the
      // enumeration a valid table.
      break;
  }
  return second ? kSecondFill : kFirstFill;
}

}  // namespace

int RaftMaterialClass(const CconvergekorvoApp& g) {
  // The range check comes before the lookup because raftExtruder indexes materials; -1 matches
  // neither material class below and so leads to the plain keys.
  if (g.raftExtruder < kFirstPrintingExtruder || g.raftExtruder > kLastPrintingExtruder) return -1;
  return g.GetMaterial(g.materials[g.raftExtruder].materialCode);
}

bool FirstLayerValues(const CconvergekorvoApp& g, FirstLayerVectors kind, LayerValues& values) {
  // The first layer wins when both layer flags are set, and the second counts on the KorvoPro
  // only.
  const bool second = !g.firstModelLayer && g.printerType == kPrinterKorvoPro && g.secondModelLayer;
  if (!g.firstModelLayer && !second) return false;
  const int material = RaftMaterialClass(g);
  // On a KorvoPro's second layer over a PLA raft this gives 2, so borders read
  // SecondLayerRPMBorderOnPLA, SecondLayerSpeedBorderOnPLA and SecondLayerTempBorderOnPLA.
  const int form = material == kMatClassPLA   ? kOnPlaForm
                   : material == kMatClassABS ? kOnAbsForm
                                              : kPlainForm;
  const VariantKeys& keys = KeysOf(kind, second);
  const PrintMode& mode = g.activeMode;
  values.extruderSpeed = mode.*keys.extruderSpeed[form];
  values.speed = mode.*keys.speed[form];
  values.temperature = mode.*keys.temperature[form];
  return true;
}

// The comparison is exact, so a segment of the tiniest length still counts as drawn.
bool ZeroLength(const Vert& v) { return v.x0 == v.x1 && v.y0 == v.y1; }

void TravelTo(CconvergekorvoApp& g, int extruder, float x, float y) {
  g.Move(extruder, x, y, g.currentZ, g.activeMode.KORVO_JUMP_SPEED, false);
}

void DrawTo(CconvergekorvoApp& g, int extruder, float x, float y, float speed) {
  g.Move(extruder, x, y, g.currentZ, speed, true);
}

void StopExtruding(CconvergekorvoApp& g) {
  if (!g.extruding) return;
  if (g.writer && g.buildText) g.writer->TurnOffAllExtuders(*g.buildText);
  // Cleared even without a writer or output text, so a repeated call returns at once.
  g.extruding = false;
}
