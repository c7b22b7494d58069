// The move, rotate or scale tool's popover: step buttons that repeat while
// held, the arrow keys while it is open, a typed value with its axis
// toggles and apply button, the scale limit warning and a close button. It
// shows its controller and forwards the user's input to it; the controller
// goes first (detach), the widget is deleted later.
#pragma once

#include <QFrame>
#include <QPointer>

#include "app/core/print/ObjectManipulationViewController.h"

class PrintTabObjectTools;
class QAbstractButton;
class QLabel;
class QLineEdit;

class ObjectManipulationPopover : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 432;
  static constexpr int kHeight = 171;

  ObjectManipulationPopover(ObjectManipulationViewController& controller, PrintTabObjectTools& tools, QWidget* parent);
  ~ObjectManipulationPopover() override;

  // The controller is going: nothing more reaches it.
  void detach();
  // A step button by its name ("rightMoveButton", "scaleUpButton", ...).
  QAbstractButton* stepButton(ObjectManipulationViewController::Step step) const;
  QLineEdit* inputField() const { return input_; }
  QAbstractButton* applyButton() const { return apply_; }
  QLabel* warningLabel() const { return warning_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMove();
  void buildRotate();
  void buildScale();
  QAbstractButton* addStep(ObjectManipulationViewController::Step step, const QString& title, const char* name);
  QAbstractButton* addToggle(const QString& title, bool on);
  void addEntry(const QString& placeholder);
  void refresh();

  ObjectManipulationViewController* controller_;
  PrintTabObjectTools& tools_;
  QWidget* controls_ = nullptr;
  QWidget* toggles_ = nullptr;
  QList<QPointer<QAbstractButton>> steps_;
  QList<QAbstractButton*> axisToggles_;
  QLineEdit* input_ = nullptr;
  QAbstractButton* apply_ = nullptr;
  QLabel* warning_ = nullptr;
};
