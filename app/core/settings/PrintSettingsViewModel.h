// The print tab's fold-out print-settings panel: five choosers (layer
// thickness, density, fill pattern, supports, raft) over the current
// settings record. A choice is written into the record at once. The boxes
// show the record as it was when they were last filled; the print tab
// refills the layer box when the printer changes and the supports and raft
// boxes when the printer or its cartridges change. Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/core/settings/PrintSettingsSources.h"

class PrintSettingsViewModel {
 public:
  // One entry of a box and the value it stands for.
  struct Entry {
    QString text;
    int value = 0;
  };
  // A filled box: its entries and the one selected (-1 none).
  struct Box {
    QList<Entry> entries;
    int selected = -1;
    QStringList texts() const;
  };

  explicit PrintSettingsViewModel(PrintSettingsSources sources);

  // The panel awakes: unfolded, every box filled (supports and raft only
  // when a printer is known).
  void awakeFromNib();
  bool isOpened() const { return isOpened_; }
  void setIsOpened(bool opened) { isOpened_ = opened; }
  // Folds or unfolds; answers the height to animate to.
  int toggle(int headerHeight, int fullHeight);

  void populateLayersMenu();
  void populateDensityMenu();
  void populatePatternsMenu();
  void populateSupportsAndRaftsMenu();

  const Box& layers() const { return layers_; }
  const Box& density() const { return density_; }
  const Box& patterns() const { return patterns_; }
  const Box& supports() const { return supports_; }
  const Box& rafts() const { return rafts_; }

  // The user chose the entry at the position.
  void layersComboBoxClicked(int position);
  void densityComboBoxClicked(int position);
  void patternComboBoxClicked(int position);
  void supportsComboBoxClicked(int position);
  void raftsComboBoxClicked(int position);

  // All five boxes are disabled while a print file is shown.
  void disablePrintSettings() { enabled_ = false; }
  void enablePrintSettings() { enabled_ = true; }
  bool isEnabled() const { return enabled_; }

  // "in" for any units but 0, "mm" for 0.
  static QString getUnits(int units);

 private:
  static int positionOf(const Box& box, int value);
  static void choose(Box& box, int position);

  PrintSettingsSources sources_;
  bool isOpened_ = false;
  bool enabled_ = true;
  Box layers_;
  Box density_;
  Box patterns_;
  Box supports_;
  Box rafts_;
};
