// The colour picker's panel over the print tab's 3D view: the swatches of
// the offline printer type, the material buttons, the cartridge the pick
// is for, and "Set" and "Cancel". It shows a ColorPicker and forwards the
// user's choices to it. Given less than its height, its swatches scroll.
#pragma once

#include <QList>
#include <QWidget>

class AppScheduler;
class ColorPicker;
class QFrame;
class QGridLayout;
class QPushButton;
class QRNCartridgeView;

class ColorPickerView : public QWidget {
 public:
  ColorPickerView(ColorPicker& picker, AppScheduler& scheduler, QWidget* parent = nullptr);
  ~ColorPickerView() override;

  // The swatch buttons, in list order.
  const QList<QWidget*>& swatches() const { return swatches_; }
  QPushButton* absButton() const { return absButton_; }
  QPushButton* plaButton() const { return plaButton_; }
  QPushButton* vrdButton() const { return vrdButton_; }
  QPushButton* selectButton() const { return selectButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  QRNCartridgeView* cartridge() const { return cartridge_; }
  // The picker is gone: the panel shows nothing more of it.
  void detach();

 private:
  void rebuildSwatches();
  void refresh();

  ColorPicker* picker_;
  QWidget* swatchesContent_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QList<QWidget*> swatches_;
  int swatchListSize_ = -1;
  QFrame* materialSelectorKorvo_ = nullptr;
  QFrame* materialSelectorVrd_ = nullptr;
  QPushButton* absButton_ = nullptr;
  QPushButton* plaButton_ = nullptr;
  QPushButton* vrdButton_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QRNCartridgeView* cartridge_ = nullptr;
};
