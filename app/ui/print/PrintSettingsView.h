// The print tab's fold-out print-settings panel: a header with its button
// and five boxes (layer thickness, density, fill pattern, supports, raft)
// over the current settings record; a choice is stored at once. It folds
// and unfolds from the header's button, refills the layer box when the
// printer changes and the supports and raft boxes when the printer or its
// cartridges change, and is disabled while a print file is shown.
#pragma once

#include <QComboBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QWidget>

#include "app/core/settings/PrintSettingsViewModel.h"

class PrintTabViewController;
class PrinterListModel;

class PrintSettingsView : public QWidget {
  Q_OBJECT
 public:
  // The print tab outlives the panel.
  PrintSettingsView(PrintSettingsSources sources, PrinterListModel& printers, PrintTabViewController& printTab,
                    QWidget* parent = nullptr);

  PrintSettingsViewModel& logic() { return logic_; }
  QPushButton* headerButton() const { return headerButton_; }
  QComboBox* layersComboBox() const { return layersComboBox_; }
  QComboBox* densityComboBox() const { return densityComboBox_; }
  QComboBox* printPatternsComboBox() const { return printPatternsComboBox_; }
  QComboBox* supportsComboBox() const { return supportsComboBox_; }
  QComboBox* raftsComboBox() const { return raftsComboBox_; }
  // Folds or unfolds the panel (animated).
  void toggle();
  int fullHeight() const { return fullHeight_; }
  int headerHeight() const;

 private:
  void fill(QComboBox* box, const PrintSettingsViewModel::Box& content);
  void showAll();
  void refreshEnabled();

  PrintTabViewController& printTab_;
  PrintSettingsViewModel logic_;
  QPushButton* headerButton_ = nullptr;
  QWidget* boxView_ = nullptr;
  QComboBox* layersComboBox_ = nullptr;
  QComboBox* densityComboBox_ = nullptr;
  QComboBox* printPatternsComboBox_ = nullptr;
  QComboBox* supportsComboBox_ = nullptr;
  QComboBox* raftsComboBox_ = nullptr;
  QPropertyAnimation* animation_ = nullptr;
  int fullHeight_ = 0;
};
