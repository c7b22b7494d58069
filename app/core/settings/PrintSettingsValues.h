// The print settings a print job takes, as the custom record and the
// presets hold them, and the reader the Print press asks for them. The
// settings area keeps them; the print area reads them. Main thread only.
#pragma once

#include <QString>

#include <optional>

class PrintSettingsPresets;

// One set of print settings: raft and supports name an extruder (0 left,
// 1 right, -1 none).
struct PrintSettingsValues {
  int raft = -1;
  int supports = -1;
  int fillPattern = 2;
  float layers = 0.07f;
  int density = 0;
};

// Answers the settings the next print job takes.
class PrintSettingsReader {
 public:
  virtual ~PrintSettingsReader() = default;
  // The selected print settings; nothing keeps the job's defaults.
  virtual std::optional<PrintSettingsValues> jobSettings() const = 0;
};

namespace PrintSettingsChoice {

// A colour name a raft or supports can be printed with: neither
// "Unavailable" nor "Select material" nor blank.
bool isUsableColorName(const QString& name);
// The settings of the selected type: 1 the custom record, 2 to 4 the
// preset of that type (a preset the list lacks reads 0 everywhere);
// nothing for any other type.
std::optional<PrintSettingsValues> selectedPrintSettings(int type, const std::optional<PrintSettingsValues>& custom,
                                                         PrintSettingsPresets& presets);

}  // namespace PrintSettingsChoice
