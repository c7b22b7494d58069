// The small views the printer pages share: a cartridge pie with its
// labels, the model picture that fills up in colour over its grey copy,
// and the hover colours of the pages' buttons.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/core/printers/PrinterPageFaces.h"
#include "app/ui/common/HoverControls.h"

class CartridgePieView : public QWidget {
  Q_OBJECT
 public:
  explicit CartridgePieView(QWidget* parent = nullptr);
  void changeCartridgeView(const CartridgeFace& face);
  const CartridgeFace& cartridgeFace() const { return face_; }
  QSize sizeHint() const override { return {120, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CartridgeFace face_;
};

// The job's front picture: grey behind, in colour from the bottom up to
// the filled fraction of its height.
class FillUpPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit FillUpPictureView(QWidget* parent = nullptr);
  // Loads the picture when the path changed; an unreadable file shows
  // nothing.
  void setPicture(const QString& path);
  void setFillFraction(double fraction);
  double fillFraction() const { return fraction_; }
  QSize sizeHint() const override { return {200, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  QImage colour_;
  QImage grey_;
  double fraction_ = 0.0;
};

// The printer carousel: the shown printer's title (plain text) between
// two arrows that move round the list.
class PrinterCarouselView : public QWidget {
  Q_OBJECT
 public:
  explicit PrinterCarouselView(QWidget* parent = nullptr);
  void setItems(const QStringList& titles, int current);
  QLabel* title() const { return title_; }

 signals:
  // The carousel moved to `index`, forward (next) or back (previous).
  void moved(int index, bool forward);

 private:
  void step(int by);

  QStringList titles_;
  int current_ = -1;
  QLabel* title_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
};

// Fill colours of a page button: "55A195", and "63BAA9" under the pointer.
class HoverColouring : public VisualAppearalDelegate {
 public:
  static void paint(QWidget* button, bool hovering);
  void isHoveringOnControl(VisualAppearalControlsView* control) override { paint(control, true); }
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override { paint(control, false); }
};

// A hover-aware page button with its logged name.
VisualAppearalControlsView* makePageButton(const QString& title, const QString& logName, HoverColouring& hover,
                                           QWidget* parent);
// A label that shows texts from printers and the cloud as plain text.
QLabel* makePlainLabel(const QString& objectName, QWidget* parent);
