// The codes of the print-settings rows: how a row is drawn and handled (its
// kind) and what it stands for (its type). One numbering serves both.
#pragma once

enum PrintSettingsViewType : int {
  // Row kinds.
  PrintSettingsViewTypeTier0 = 0,         // main-menu row
  PrintSettingsViewTypeTier1 = 5,         // preset row
  PrintSettingsViewTypeTier2 = 10,        // setting row
  PrintSettingsViewTypeTier3 = 22,        // value row
  PrintSettingsViewTypeInformation = 36,  // explanatory text under a list

  // Main menu.
  PrintSettingsViewTypePrintSettings = 1,
  PrintSettingsViewTypePrinterInformation = 2,
  PrintSettingsViewTypeAbout = 3,
  PrintSettingsViewTypeRecycleStatistics = 4,

  // Presets.
  PrintSettingsViewTypeCustom = 6,
  PrintSettingsViewTypeStandard = 7,
  PrintSettingsViewTypePremium = 8,
  PrintSettingsViewTypeDraft = 9,

  // Settings.
  PrintSettingsViewTypeLayer = 11,
  PrintSettingsViewTypeDensity = 12,
  PrintSettingsViewTypeRaft = 13,
  PrintSettingsViewTypeSupports = 17,
  PrintSettingsViewTypeFillPattern = 21,

  // Values.
  PrintSettingsViewTypeRaftLeft = 14,
  PrintSettingsViewTypeRaftRight = 15,
  PrintSettingsViewTypeRaftOff = 16,
  PrintSettingsViewTypeSupportsLeft = 18,
  PrintSettingsViewTypeSupportsRight = 19,
  PrintSettingsViewTypeSupportsOff = 20,
  PrintSettingsViewTypeLayerFine = 24,
  PrintSettingsViewTypeLayerStandard = 25,
  PrintSettingsViewTypeDensityHollow = 27,
  PrintSettingsViewTypeDensityStrong = 28,
  PrintSettingsViewTypeDensityAlmostSolid = 29,
  PrintSettingsViewTypePatternLines = 33,
  PrintSettingsViewTypePatternDiamonds = 34,
  PrintSettingsViewTypePatternHoneycomb = 35,

  // Parent of the read-only settings of an opened print file.
  PrintSettingsViewTypeKorvoFile = 37,
};
