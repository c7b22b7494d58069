// The colour of the print tab's print and build controls under the pointer:
// an enabled control's box turns "63BAA9" while the pointer is over it and
// "55A195" when the pointer leaves; a disabled control keeps its colour
// (one disabled under the pointer loses the hover colour as it leaves).
// Whatever its colour, a disabled control is drawn light grey with grey
// words, so that one that cannot act never looks like one that can.
#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

class PrintControlHover : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kFillColor = "55A195";
  static constexpr const char* kHoverColor = "63BAA9";

  explicit PrintControlHover(QObject* parent = nullptr) : QObject(parent) {}
  // The control gets its box colour and follows the pointer from now on.
  void track(QAbstractButton* control);
  // The box colour of a tracked control as a hex text ("55A195"); empty for
  // any other widget.
  static QString fill(const QWidget* control);
  // Gives the control's box another colour (hex text), as for a control
  // that cannot act.
  static void setFill(QWidget* control, const QString& color);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
