// One cartridge's display: its ring filled to the remaining volume in the
// material colour, the colour name, the material and the percentage. Clicks,
// double clicks and drags go to its CartridgeViewModel (the delegate gets
// them); a drag shows a dropper cursor.
#pragma once

#include <QWidget>

#include <functional>

#include "app/core/print/CartridgeViewModel.h"

class FillArc;
class QLabel;
class QRNCartridgeOverlayView;

class QRNCartridgeView : public QWidget {
 public:
  // doubleClickInterval: milliseconds; none: the desktop's.
  explicit QRNCartridgeView(AppScheduler& scheduler, QWidget* parent = nullptr,
                            std::function<int()> doubleClickInterval = {});
  ~QRNCartridgeView() override;

  CartridgeViewModel& logic() { return logic_; }
  void changeCartridgeView(const PieViewModel& model);
  void hidePercentageLabel();
  void showPercentageLabel();
  void hideMaterialLabel();
  void showMaterialLabel();
  // The Verdalo edition's symbol in place of the material label.
  void setVerdaloBadgeShown(bool shown);

  FillArc* fillArc() const { return fillArc_; }
  QLabel* cartridgeType() const { return cartridgeType_; }
  QLabel* percentageLabel() const { return percentageLabel_; }
  QLabel* materialLabel() const { return materialLabel_; }
  QLabel* verdaloBadge() const { return verdaloBadge_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF windowPosition(const QPointF& local) const;

  CartridgeViewModel logic_;
  FillArc* fillArc_ = nullptr;
  QRNCartridgeOverlayView* overlay_ = nullptr;
  QLabel* cartridgeType_ = nullptr;
  QLabel* percentageLabel_ = nullptr;
  QLabel* materialLabel_ = nullptr;
  QLabel* verdaloBadge_ = nullptr;
  // The release to come ends a double click.
  int clickCount_ = 1;
};
