// Machine start-up and extruder changeover of the build-file generator.
// The start-up readies the printer for its type (reverse and prime,
// acceleration, fan, glue drying, Z jumps, chamber heat) and purges the
// first extruder; a changeover parks the extruder that stops, warms and
// purges the one that takes over, and leaves the reverse/prime settings
// disarmed so the next long travel writes them again.

#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/TruncateToInt.h"

#include <climits>
#include <cmath>

namespace {

// Machine start-up.
constexpr float kStartupZ = 5.0f;        // start-up moves clear the platform by this much
constexpr float kStartupFeed = 1000.0f;  // mm/min
constexpr int kFullFanPwm = 100;
// Printer types 1 and 2 have a single extruder.
constexpr int kSingleExtruder = 1;
// Extruder switch-on direction: forward.
constexpr int kForward = 1;
// Chamber pre-heat of printer types 4 and 5, degrees Celsius.
constexpr int kChamberPreheatHigh = 40;
constexpr int kChamberPreheatLow = 28;
// The KorvoPro's chamber runs at most this hot; an extruder's material
// may ask for less.
constexpr int kProChamberMax = 70;

// Start-up purges of old Korvo 3 hardware: a square beside the raft with
// several extruders, else a strip along the left edge (mm, mm/min).
constexpr float kOldPurgeSquareX = -66.2f;
constexpr float kOldPurgeSquareY = 2.0f;
constexpr float kOldPurgeStripX = -74.2f;
constexpr float kPurgeStripHalfLength = 45.0f;
constexpr float kPurgeApproachFeed = 1800.0f;

// Korvo 3 changeover.
constexpr float kChangeoverMinutes = 1.33f;  // what a changeover adds to the estimates
constexpr int kChangeoverJumpDistance = 8;   // Z jump while changing over
constexpr int kAfterChangeoverJumpDistance = 2;
// Extruders of different materials share one standby temperature that suits
// both, so the idle nozzle neither drips nor clogs.
constexpr int kMultiMaterialStandby = 190;
// Recycled material chars at the usual standby; the idle nozzle is held here.
constexpr int kRecycledStandby = 190;
// Park temperatures: a maintenance purge heats the idle nozzle to clear it;
// after one, idle nozzles are parked cooler to keep them from oozing.
constexpr int kMaintenanceParkTemp = 250;
constexpr int kAfterMaintenanceParkTemp = 173;
// Warming a nozzle for the change starts 10 degrees short of the target.
constexpr int kPreheatMargin = 10;
constexpr float kChangeoverFeed = 9000.0f;
constexpr int kStartupPurgeDwell = 15;  // s: lets the first nozzle reach its build temperature
// A short settle after the reverse before the head moves (0 s) and after
// parking (1 s) so the filament stops moving.
constexpr int kAfterReverseDwell = 0;
constexpr int kAfterParkDwell = 1;
constexpr int kMaintenancePurgeSteps = 800;
constexpr int kMaintenancePurgeRpm = 25;
// After the purge the nozzle steps 2.5 mm back towards the platform centre.
constexpr float kPurgeStepBack = 2.5f;

// Tool-change reverse/prime used during a change: minimal, so the nozzles do
// not string while they move.
constexpr int kChangePrimeHoldOff = 0;
constexpr int kChangeReverseHoldOff = 1;
constexpr int kChangePrimeSteps = 1;
constexpr int kChangeReverseSteps = 1;
constexpr int kChangePrimeExtruder = 1000;
constexpr int kChangeReverseExtruder = 1000;

// Old Korvo 3 hardware purges into a fixed strip (mm).
constexpr float kOldStripFromX = -84.5f;
constexpr float kOldStripBaseX = -70.0f;
constexpr float kOldStripApproach = 1.5f;
constexpr float kOldStripFirstLayerShift = 16.0f;
constexpr int kPlaMaterial = 1;  // the global Material flag for PLA

// KorvoX and KorvoPro: the purge bin lies at PurgePosY; the nozzle wipes
// between these offsets from it (mm, mm/min).
constexpr float kProParkApproach = -24.0f;
constexpr float kProPurgeApproach = -21.0f;
constexpr float kProPurgeOvershoot = 4.0f;
constexpr float kProFastFeed = 15000.0f;
constexpr int kProParkJumpDistance = 2;
constexpr int kProNoJump = 0;

}  // namespace

void CconvergekorvoApp::InitalizeMachine(std::ostream& text, int firstExtruder, int extruderCount) {
  kvf& w = *writer;
  const PrintMode& mode = activeMode;
  const int e = firstExtruder;
  const bool proType = printerType == kPrinterKorvoX || printerType == kPrinterKorvoPro;

  if (proType) {
    if (chamberPreheatHigh)
      w.TurnOnChamberHeat(text, kChamberPreheatHigh, false);
    else if (chamberPreheatLow)
      w.TurnOnChamberHeat(text, kChamberPreheatLow, false);
  }

  if (printerType == kPrinterKorvo1 || printerType == kPrinterKorvo2) {
    w.TurnOnExtuderStop(text, mode.PrimeSteps, mode.ReverseSteps);
    w.TurnExtruderFanOff(text);
    SetTemp(kSingleExtruder, mode.KORVO_EXTRUDER_BUILD_TEMP, true, false);
    w.DwellSecs(text, mode.KORVO_INITIAL_DWELL_TIME);
    w.SetAutomaticReverseAndPrime(text, mode.PrimeHoldOff, mode.ReverseHoldOff);
    return;
  }

  if (printerType == kPrinterKorvo3 && global.OldHardware) {
    w.TurnOnExtuderStop(text, mode.PrimeSteps, mode.ReverseSteps, mode.PrimeExtruder,
                        mode.ReverseExtruder);
    w.SetAutomaticReverseAndPrime(text, mode.PrimeHoldOff, mode.ReverseHoldOff);
    w.Move(text, 0, 0, kStartupZ, kStartupFeed);
    w.TurnExtruderFanOn(text, kFullFanPwm);
    w.DwellSecs(text, TruncateToInt(mode.GlueDryTime));
    ExtruderChangeover(text, -1, e, true, true, extruderCount, false);
    w.SetJumpParams(text, mode.ZJumpDistance, mode.ZJumpVelocity, mode.ZJumpMinVectorThreshold);
    if (extruderCount > 1) {
      w.SetExtruderSpeed(text, e, mode.PurgeRaftRPM);
      w.TurnOffAllExtuders(text);
      w.Move(text, kOldPurgeSquareX, kOldPurgeSquareY, currentZ, kPurgeApproachFeed);
      w.TurnOnExtuder(text, e, kForward);
      w.AddSquare(text, currentZ, mode.PurgeRaftSpeed, kOldPurgeSquareX, kOldPurgeSquareY,
                  mode.KORVO_FILL_DOWN_SPACING, mode.PurgePattern);
    } else {
      w.SetExtruderSpeed(text, e, mode.PurgeStripRPM);
      w.TurnOffAllExtuders(text);
      w.Move(text, kOldPurgeStripX, kPurgeStripHalfLength, currentZ, kPurgeApproachFeed);
      w.TurnOnExtuder(text, e, kForward);
      w.Move(text, kOldPurgeStripX, kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
      w.Move(text, kOldPurgeStripX, -kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
      w.TurnOffAllExtuders(text);
    }
    return;
  }

  if (printerType != kPrinterKorvo3 && !proType) return;  // no start-up for other types

  w.TurnOnExtuderStop(text, mode.PrimeSteps, mode.ReverseSteps, mode.PrimeExtruder,
                      mode.ReverseExtruder);
  w.SetAutomaticReverseAndPrime(text, mode.PrimeHoldOff, mode.ReverseHoldOff);
  w.SetAccelDeccelStartStop(text, mode.AccelStart, mode.DecelStop);
  w.SetAccelDeccelRates(text, mode.AccelRate, mode.DecelRate);
  w.SetAccelDeccelXYThreshold(text, mode.AccelTheshold);
  w.TurnExtruderFanOn(text, kFullFanPwm);
  w.DwellSecs(text, TruncateToInt(mode.GlueDryTime));
  w.SetJumpParams(text, mode.ZJumpDistance, mode.ZJumpVelocity, mode.ZJumpMinVectorThreshold);
  if (printerType == kPrinterKorvo3)
    ExtruderChangeover(text, -1, e, true, true, extruderCount, false);
  else
    ProExtruderChangeover(text, e, e, true, extruderCount);

  if (printerType == kPrinterKorvoPro) {
    // The chamber runs as hot as the coolest material in use allows.
    int chamber = kProChamberMax;
    for (int x = kFirstPrintingExtruder; x <= kLastPrintingExtruder; ++x) {
      const int heat = printModes[static_cast<std::size_t>(x)].ChamberHeat;
      if (extruderInUse[static_cast<std::size_t>(x)] && heat >= 0 && heat < chamber) chamber = heat;
    }
    w.TurnOnChamberHeat(text, chamber, true);
  }
  w.TurnExtruderFanOff(text);
}

void CconvergekorvoApp::ExtruderChangeover(std::ostream& text, int from, int to, bool initial,
                                           bool repurge, int extruderCount, bool maintenance) {
  kvf& w = *writer;
  timeEstimate += kChangeoverMinutes;
  layerTime += kChangeoverMinutes;

  const bool sharedStandby = extruderCount > 1 && IsMultiMaterial();

  // Values of the extruder that stops.
  int standbyFrom = 0, currentFrom = 0, reverseRpm = 0, postReverseSteps = 0;
  int preReverseRetracting = 0, preReverseNotRetracting = 0;
  float borderSpeedFrom = 0.0f;
  if (from >= kFirstPrintingExtruder && from <= kLastPrintingExtruder) {
    const PrintMode& m = printModes[static_cast<std::size_t>(from)];
    standbyFrom = sharedStandby ? kMultiMaterialStandby : m.KORVO_EXTRUDER_STANDBY_TEMP;
    currentFrom = m.ExtruderCurrent;
    reverseRpm = m.ToolChangeReverseRPM;
    postReverseSteps = m.PostToolChangeReverseNumberofSteps;
    preReverseRetracting = m.PreToolChangeReverseRetractingSteps;
    preReverseNotRetracting = m.PreToolChangeReverseNotRetractingSteps;
    borderSpeedFrom = m.KORVO_DRAW_BORDER_EXTRUDER_SPEED;
  }

  // Values of the extruder that takes over.
  int buildTo = 0, standbyTo = 0, prewarmTo = 0, currentTo = 0, purgeSteps = 0, purgeRpm = 0;
  if (to >= kFirstPrintingExtruder && to <= kLastPrintingExtruder) {
    const PrintMode& m = printModes[static_cast<std::size_t>(to)];
    buildTo = m.KORVO_EXTRUDER_BUILD_TEMP + (extruderCount > 1 ? m.MulticolorTempOffset : 0);
    standbyTo = sharedStandby ? kMultiMaterialStandby : m.KORVO_EXTRUDER_STANDBY_TEMP;
    prewarmTo = m.KORVO_EXTRUDER_PREWARM_TEMP;
    currentTo = m.ExtruderCurrent;
    purgeSteps = repurge ? m.StartupPurgeSteps : m.ToolChangePurgeNumberofSteps;
    purgeRpm = repurge ? m.StartupPurgeRPM : m.ToolChangePurgeRPM;
  }

  // The Korvo 3 has two nozzles: the parked one and the one taking over,
  // each purging at its own position. At start-up nothing stops; the nozzle
  // that is not used first is the parked one. The machine has no third
  // nozzle; a third extruder number parks like the first.
  int parked = 1;
  if (from == 2) {
    parked = 2;
  } else if (from < kFirstPrintingExtruder) {
    standbyFrom = standbyTo;
    parked = to == 1 ? 2 : 1;
  }
  const float parkedX = parked == 1 ? global.PurgePosEx1 : global.PurgePosEx2;
  const float takingX = parked == 1 ? global.PurgePosEx2 : global.PurgePosEx1;

  w.TurnOffAutoLevelComp(text);
  w.SetAutomaticReverseAndPrime(text, kChangePrimeHoldOff, kChangeReverseHoldOff);
  w.TurnOnExtuderStop(text, kChangePrimeSteps, kChangeReverseSteps, kChangePrimeExtruder,
                      kChangeReverseExtruder);
  w.SetJumpParams(text, kChangeoverJumpDistance, activeMode.ZJumpVelocity,
                  activeMode.ZJumpMinVectorThreshold);
  const bool wasArmed = retractArmed;
  retractArmed = false;

  if (initial) {
    w.ExtruderCurrentAdjustment(text, to, currentTo);
    SetTemp(parked, standbyTo, false, false);
    SetTemp(to, standbyTo, false, false);
  } else {
    w.ExtruderCurrentAdjustment(text, parked, currentFrom);
    SetTemp(to, prewarmTo - kPreheatMargin, false, false);
    SetTemp(parked, standbyFrom - kPreheatMargin, false, false);
    w.SetExtruderSpeed(text, parked, borderSpeedFrom);
    const int preReverse = wasArmed ? preReverseRetracting : preReverseNotRetracting;
    if (preReverse != 0) {
      w.ToolChangeReverse(text, parked, preReverse, reverseRpm);
      w.DwellSecs(text, kAfterReverseDwell);
    }
    w.Move(text, parkedX, 0, currentZ, kChangeoverFeed);
    int parkTemp = standbyFrom;
    bool plainPark = false;
    if (maintenance) {
      parkTemp = kMaintenanceParkTemp;
    } else if (maintenancePurged) {
      parkTemp = kAfterMaintenanceParkTemp;
      plainPark = true;
    }
    SetTemp(parked, parkTemp, plainPark, false);
    if (postReverseSteps != 0) w.ToolChangeReverse(text, parked, postReverseSteps, reverseRpm);
    w.DwellSecs(text, kAfterParkDwell);
    SetTemp(to, prewarmTo, true, false);
  }

  w.Move(text, takingX, 0, currentZ, kChangeoverFeed);
  SetTemp(to, buildTo, true, false);
  if (initial) w.DwellSecs(text, kStartupPurgeDwell);
  if (maintenance)
    w.ToolChangePurge(text, to, kMaintenancePurgeSteps, kMaintenancePurgeRpm);
  else
    w.ToolChangePurge(text, to, purgeSteps, purgeRpm);
  w.Move(text, takingX > 0 ? takingX - kPurgeStepBack : takingX + kPurgeStepBack, 0, currentZ,
         kChangeoverFeed);

  if (recycledMaterial) SetTemp(parked, initial ? standbyTo : kRecycledStandby, false, false);
  SetTemp(to, buildTo, false, true);
  w.SetJumpParams(text, kAfterChangeoverJumpDistance, activeMode.ZJumpVelocity,
                  activeMode.ZJumpMinVectorThreshold);
  w.TurnOffAllExtuders(text);
  w.TurnOnAutoLevelComp(text);
}

void CconvergekorvoApp::ExtruderChangeoverOLD(std::ostream& text, int from, int to) {
  kvf& w = *writer;
  const PrintMode& mode = activeMode;
  auto modeOf = [this](int e) -> const PrintMode& {
    return e >= 0 && e < kGeneratorExtruders ? printModes[static_cast<std::size_t>(e)] : activeMode;
  };

  w.TurnOffAllExtuders(text);
  SetTemp(to, modeOf(to).KORVO_EXTRUDER_STANDBY_TEMP, false, false);
  SetTemp(from, modeOf(from).KORVO_EXTRUDER_STANDBY_TEMP, false, false);

  // Purge of the extruder that stops: a straight strip on the first model
  // layer, where nothing has been purged yet, else the zig-zag pattern.
  if (firstModelLayer) {
    w.Move(text, kOldStripFromX, kPurgeStripHalfLength, currentZ, kPurgeApproachFeed);
    w.TurnOnExtuder(text, from, kForward);
    w.Move(text, kOldStripFromX, kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
    w.Move(text, kOldStripFromX, -kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
    w.TurnOffAllExtuders(text);
  } else {
    w.DoThePurge(text, currentZ, mode.PurgeStripSpeed, kOldStripBaseX, 0, true, from,
                 mode.PurgeStripRPM, mode.PurgePattern);
  }

  const int buildTo = modeOf(to).KORVO_EXTRUDER_BUILD_TEMP;
  w.TurnExtruderFanOn(text);
  SetTemp(to, buildTo, false, false);
  if (global.Material != kPlaMaterial) w.TurnExtruderFanOff(text);
  SetTemp(to, buildTo, true, false);
  w.SetExtruderSpeed(text, to, mode.PurgeStripRPM);

  const float x = mode.PurgeStripOffset + kOldStripBaseX;
  w.Move(text, x - kOldStripApproach, 0, currentZ, kPurgeApproachFeed);

  if (!firstModelLayer) {
    w.DoThePurge(text, currentZ, mode.PurgeStripSpeed, x, 0, false, to, mode.PurgeStripRPM,
                 mode.PurgePattern);
  } else {
    const float stripX = x - kOldStripFirstLayerShift;
    w.Move(text, stripX, kPurgeStripHalfLength, currentZ, kPurgeApproachFeed);
    w.TurnOnExtuder(text, to, kForward);
    w.Move(text, stripX, kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
    w.Move(text, stripX, -kPurgeStripHalfLength, currentZ, mode.PurgeStripSpeed);
    w.TurnOffAllExtuders(text);
  }
}

void CconvergekorvoApp::ProExtruderChangeover(std::ostream& text, int from, int to, bool initial,
                                              int extruderCount) {
  kvf& w = *writer;
  auto purgeX = [this](int e) {
    return e == 1 ? global.PurgePosEx1 : e == 2 ? global.PurgePosEx2 : global.PurgePosEx3;
  };
  const float y = global.PurgePosY;

  int standbyFrom = 0, reverseRpm = 0, preReverseRetracting = 0, preReverseNotRetracting = 0;
  int currentFrom = 0;
  float borderSpeedFrom = 0.0f;
  if (from >= kFirstPrintingExtruder && from <= kLastPrintingExtruder) {
    const PrintMode& m = printModes[static_cast<std::size_t>(from)];
    standbyFrom = m.KORVO_EXTRUDER_STANDBY_TEMP;
    borderSpeedFrom = m.KORVO_DRAW_BORDER_EXTRUDER_SPEED;
    reverseRpm = m.ToolChangeReverseRPM;
    preReverseRetracting = m.PreToolChangeReverseRetractingSteps;
    preReverseNotRetracting = m.PreToolChangeReverseNotRetractingSteps;
    currentFrom = m.ExtruderCurrent;
  }
  const float fromX = purgeX(from);

  int buildTo = 0, purgeRpm = 0, purgeSteps = 0, currentTo = 0;
  if (to >= kFirstPrintingExtruder && to <= kLastPrintingExtruder) {
    const PrintMode& m = printModes[static_cast<std::size_t>(to)];
    buildTo = m.KORVO_EXTRUDER_BUILD_TEMP + (extruderCount > 1 ? m.MulticolorTempOffset : 0);
    purgeRpm = initial ? m.StartupPurgeRPM : m.ToolChangePurgeRPM;
    purgeSteps = initial ? m.StartupPurgeSteps : m.ToolChangePurgeNumberofSteps;
    currentTo = m.ExtruderCurrent;
  }
  const float toX = purgeX(to);

  w.SetAutomaticReverseAndPrime(text, kChangePrimeHoldOff, kChangeReverseHoldOff);
  w.TurnOnExtuderStop(text, kChangePrimeSteps, kChangeReverseSteps, kChangePrimeExtruder,
                      kChangeReverseExtruder);
  const bool wasArmed = retractArmed;
  retractArmed = false;

  if (!initial) {
    // Park the stopping nozzle at the purge bin and wipe it.
    w.ExtruderCurrentAdjustment(text, from, currentFrom);
    w.TurnExtruderFanOn(text, kFullFanPwm);
    SetTemp(to, buildTo, false, false);
    SetTemp(from, standbyFrom, false, false);
    w.SetExtruderSpeed(text, from, borderSpeedFrom);
    const int preReverse = wasArmed ? preReverseRetracting : preReverseNotRetracting;
    if (preReverse != 0) {
      w.ToolChangeReverse(text, from, preReverse, reverseRpm);
      w.DwellSecs(text, kAfterReverseDwell);
    }
    w.SetJumpParams(text, kProParkJumpDistance, activeMode.ZJumpVelocity,
                    activeMode.ZJumpMinVectorThreshold);
    w.Move(text, fromX, y + kProParkApproach, currentZ, kProFastFeed);
    w.SetJumpParams(text, kProNoJump, activeMode.ZJumpVelocity, activeMode.ZJumpMinVectorThreshold);
    w.Move(text, fromX, y, currentZ, kChangeoverFeed);
    w.Move(text, fromX, y + kProParkApproach, currentZ, kChangeoverFeed);
  }

  w.ExtruderCurrentAdjustment(text, to, currentTo);
  SetTemp(from, standbyFrom, false, false);
  SetTemp(to, buildTo, false, false);
  w.Move(text, toX, y + kProPurgeApproach, currentZ, kChangeoverFeed);
  w.Move(text, toX, y + kProPurgeOvershoot, currentZ, kChangeoverFeed);
  w.Move(text, toX, y, currentZ, kChangeoverFeed);
  SetTemp(to, buildTo, true, true);
  w.ToolChangePurge(text, to, purgeSteps, purgeRpm);
  w.Move(text, toX, y + kProPurgeApproach, currentZ, kChangeoverFeed);
  SetTemp(to, buildTo, false, false);
  w.SetJumpParams(text, activeMode.ZJumpDistance, activeMode.ZJumpVelocity,
                  activeMode.ZJumpMinVectorThreshold);
}
