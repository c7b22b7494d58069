// The modal window that asks whether a small model's numbers are
// millimetres or inches. It shows the model's size both ways and starts in
// inches; Select answers what the switch shows, Cancel (or closing the
// window) answers inches.
#pragma once

#include <QDialog>

#include <array>

#include "app/ports/UnitsQuestion.h"

class QLabel;
class QPushButton;

class UnitConversionPopup : public QDialog {
  Q_OBJECT
 public:
  explicit UnitConversionPopup(const UnitsConversionModel& model, QWidget* parent = nullptr);

  // The answer once the window closed: true for millimetres.
  bool millimetresChosen() const { return answer_; }
  bool mmSelected() const { return mmSelected_; }

  // Millimetres x, y, z, then inches x, y, z, as shown.
  std::array<QString, 6> sizeTexts() const;
  QPushButton* toggleSwitch() const { return toggleSwitch_; }
  QPushButton* selectButton() const { return selectButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  // Cancel, Escape or the window's close button: inches.
  void reject() override;

 private:
  void updateWithDisplayUnits(int units);
  void valueChanged(bool inches);
  void selectClicked();

  UnitsConversionModel model_;
  bool mmSelected_ = false;
  bool answer_ = false;
  std::array<QLabel*, 6> sizeFields_{};
  QPushButton* toggleSwitch_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
