/*
 * Builds one popover for three tools and keeps it in step with its controller. The constructor
 * lays out two rows, lets the controller's kind choose which build method fills them, then
 * installs the changed handler and an application-wide event filter. Input goes to the controller
 * or its step logic, and refresh copies the resulting state back into the widgets, so the
 * controller's state decides what is shown. After detach the controller pointer is null, and the
 * handlers that use it check for that first.
 */
#include "app/ui/print/ObjectManipulationPopover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/PrintTabObjectTools.h"

namespace {

using Manip = ObjectManipulationViewController;

// A step button: its press and release go to the step's logic, which
// repeats the step while it is held.
class StepPushButton : public QPushButton {
 public:
  StepPushButton(const QString& title, StepButton& logic, QWidget* parent) : QPushButton(title, parent), logic_(logic) {
    // Without focus of its own, a step button leaves the keyboard focus, and so a half-typed
    // value, where it was.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QPushButton::mousePressEvent(event);
    // The base class is bypassed for the left button, so clicked is not emitted and the down state
    // has to be set by hand here and cleared on release.
    setDown(true);
    logic_.press();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QPushButton::mouseReleaseEvent(event);
    setDown(false);
    // The logic is told whether the pointer was still over the button when it was let go.
    logic_.release(rect().contains(event->position().toPoint()));
  }
  // Moves are swallowed: dragging off the button does not end the hold, only the release does.
  void mouseMoveEvent(QMouseEvent*) override {}

 private:
  // Not owned. It comes from the controller, so the button must get no mouse input once the
  // controller is gone; detach sees to that by disabling the popover.
  StepButton& logic_;
};

// Gives nullopt for a key that is not an arrow, which eventFilter takes as a reason to leave the
// event alone.
std::optional<Manip::Arrow> arrowOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return Manip::Arrow::Up;
    case Qt::Key_Down:
      return Manip::Arrow::Down;
    case Qt::Key_Left:
      return Manip::Arrow::Left;
    case Qt::Key_Right:
      return Manip::Arrow::Right;
    default:
      return std::nullopt;
  }
}

}  // namespace

ObjectManipulationPopover::ObjectManipulationPopover(ObjectManipulationViewController& controller,
                                                     PrintTabObjectTools& tools, QWidget* parent)
    : QFrame(parent), controller_(&controller), tools_(tools) {
  setObjectName(QStringLiteral("ObjectManipulationViewController"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  // Indexed by the controller's kind, so the order must match the values of that enum.
  static const char* const kTitles[] = {"Move", "Rotate", "Scale"};
  auto* title = new QLabel(localizedString(kTitles[controller.kind()]), this);
  header->addWidget(title, 1);
  auto* close = new QPushButton(QStringLiteral("\u2715"), this);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setToolTip(localizedString("Close"));
  close->setFlat(true);
  // The popover does not close itself: the request goes to the tools object.
  connect(close, &QPushButton::clicked, this, [this] { tools_.closePopOverClicked(); });
  header->addWidget(close);
  column->addLayout(header);
  // Both rows must exist before the build methods run, since addStep, addToggle and addEntry put
  // their widgets into them.
  controls_ = new QWidget(this);
  new QHBoxLayout(controls_);
  controls_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(controls_);
  toggles_ = new QWidget(this);
  new QHBoxLayout(toggles_);
  toggles_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(toggles_);
  switch (controller.kind()) {
    case Manip::Move:
      buildMove();
      break;
    case Manip::Rotate:
      buildRotate();
      break;
    case Manip::Scale:
      buildScale();
      break;
  }
  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("manipulationWarning"));
  warning_->setTextFormat(Qt::PlainText);
  warning_->setWordWrap(true);
  warning_->hide();
  column->addWidget(warning_);
  // Set only after the controls and the warning label exist, because refresh uses them. The
  // handler captures this, so detach has to clear it before the popover is destroyed.
  controller.setChangedHandler([this] { refresh(); });
  // The arrow keys while the popover is open; they go on to the focused
  // control as well.
  qApp->installEventFilter(this);
  refresh();
}

ObjectManipulationPopover::~ObjectManipulationPopover() { detach(); }

// Can run twice: the destructor calls it again after an explicit detach, and the second call stops
// at the null controller. Disabling the popover matters as well as clearing the pointer, because
// the step buttons hold direct references to their logic and do not look at controller_.
void ObjectManipulationPopover::detach() {
  qApp->removeEventFilter(this);
  if (!controller_) return;
  controller_->setChangedHandler(nullptr);
  controller_ = nullptr;
  setEnabled(false);
}

// The list is indexed by the step's enum value and padded with null entries. Adding a step of
// value 4 to an empty list makes it five long, with the first four null. Code that reads steps_
// must therefore expect null.
QAbstractButton* ObjectManipulationPopover::addStep(Manip::Step step, const QString& title, const char* name) {
  StepButton* logic = controller_->button(step);
  if (!logic) return nullptr;
  auto* button = new StepPushButton(title, *logic, controls_);
  button->setObjectName(QLatin1String(name));
  controls_->layout()->addWidget(button);
  while (steps_.size() <= step) steps_.append(nullptr);
  steps_[step] = button;
  return button;
}

// The order of the calls counts: refresh finds the toggles by position, X first, then Y, then Z.
QAbstractButton* ObjectManipulationPopover::addToggle(const QString& title, bool on) {
  auto* toggle = new QPushButton(title, toggles_);
  toggle->setCheckable(true);
  toggle->setChecked(on);
  toggle->setFocusPolicy(Qt::NoFocus);
  toggles_->layout()->addWidget(toggle);
  axisToggles_.append(toggle);
  return toggle;
}

void ObjectManipulationPopover::addEntry(const QString& placeholder) {
  input_ = new QLineEdit(toggles_);
  input_->setObjectName(QStringLiteral("inputTextField"));
  input_->setPlaceholderText(placeholder);
  toggles_->layout()->addWidget(input_);
  apply_ = new QPushButton(localizedString("Apply"), toggles_);
  apply_->setObjectName(QStringLiteral("applyButton"));
  toggles_->layout()->addWidget(apply_);
  // Shared by the apply button and the Return key. The text is passed on as typed; nothing is
  // parsed or range-checked here.
  auto applyTyped = [this] {
    if (!controller_) return;
    const QString text = input_->text();
    switch (controller_->kind()) {
      case Manip::Move:
        controller_->applyMove(text);
        break;
      case Manip::Rotate:
        controller_->applyRotate(text);
        break;
      case Manip::Scale:
        controller_->applyScale(text);
        break;
    }
  };
  connect(apply_, &QAbstractButton::clicked, this, applyTyped);
  connect(input_, &QLineEdit::returnPressed, this, applyTyped);
}

void ObjectManipulationPopover::buildMove() {
  addStep(Manip::Left, QStringLiteral("\u2190"), "leftMoveButton")->setToolTip(localizedString("Move left"));
  addStep(Manip::Right, QStringLiteral("\u2192"), "rightMoveButton")->setToolTip(localizedString("Move right"));
  addStep(Manip::Top, QStringLiteral("\u2191"), "topMoveButton")->setToolTip(localizedString("Move back"));
  addStep(Manip::Bottom, QStringLiteral("\u2193"), "bottomMoveButton")->setToolTip(localizedString("Move forward"));
  QAbstractButton* x = addToggle(QStringLiteral("X"), controller_->xToggle());
  QAbstractButton* y = addToggle(QStringLiteral("Y"), controller_->yToggle());
  // The click has already flipped the toggle, and its new state is passed along. The refresh
  // afterwards puts the toggle back to whatever the controller holds.
  connect(x, &QAbstractButton::clicked, this, [this](bool on) {
    if (controller_) controller_->toggleX(on);
    refresh();
  });
  connect(y, &QAbstractButton::clicked, this, [this](bool on) {
    if (controller_) controller_->toggleY(on);
    refresh();
  });
  addEntry(localizedString("mm"));
}

void ObjectManipulationPopover::buildRotate() {
  addStep(Manip::RotateLeft, QStringLiteral("\u21BA"), "leftRotateButton")->setToolTip(localizedString("Rotate left"));
  addStep(Manip::RotateRight, QStringLiteral("\u21BB"), "rightRotateButton")
      ->setToolTip(localizedString("Rotate right"));
  const bool on[] = {controller_->xRotateToggle(), controller_->yRotateToggle(), controller_->zRotateToggle()};
  static const char* const kAxes[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    QAbstractButton* toggle = addToggle(QLatin1String(kAxes[axis]), on[axis]);
    // Unlike the move toggles, these pass no state: the controller learns only which axis was
    // clicked. All three are then read back, so a change to the other axes shows too.
    connect(toggle, &QAbstractButton::clicked, this, [this, axis] {
      if (!controller_) return;
      if (axis == 0) controller_->xRotateToggleClicked();
      if (axis == 1) controller_->yRotateToggleClicked();
      if (axis == 2) controller_->zRotateToggleClicked();
      refresh();
    });
  }
  addEntry(localizedString("degrees"));
}

void ObjectManipulationPopover::buildScale() {
  addStep(Manip::ScaleUp, QStringLiteral("+"), "scaleUpButton")->setToolTip(localizedString("Scale up"));
  addStep(Manip::ScaleDown, QStringLiteral("\u2212"), "scaleDownButton")->setToolTip(localizedString("Scale down"));
  addEntry(localizedString("%"));
  // Replaces the general name that addEntry gave the field.
  input_->setObjectName(QStringLiteral("scalePercentageTextField"));
}

// Null for a step this kind of tool does not have, whether it lies past the end of the list or in
// a padded entry.
QAbstractButton* ObjectManipulationPopover::stepButton(Manip::Step step) const {
  return step < steps_.size() ? steps_[step].data() : nullptr;
}

// Safe from loops: setChecked emits toggled but not clicked, and the handlers are connected to
// clicked, so nothing here calls back into the controller.
void ObjectManipulationPopover::refresh() {
  if (!controller_) return;
  warning_->setText(controller_->warning());
  warning_->setVisible(!controller_->warning().isEmpty());
  if (controller_->kind() == Manip::Move && axisToggles_.size() == 2) {
    axisToggles_[0]->setChecked(controller_->xToggle());
    axisToggles_[1]->setChecked(controller_->yToggle());
  }
  if (controller_->kind() == Manip::Rotate && axisToggles_.size() == 3) {
    axisToggles_[0]->setChecked(controller_->xRotateToggle());
    axisToggles_[1]->setChecked(controller_->yRotateToggle());
    axisToggles_[2]->setChecked(controller_->zRotateToggle());
  }
  for (int step = 0; step < steps_.size(); ++step) {
    StepButton* logic = controller_->button(static_cast<Manip::Step>(step));
    // The down state follows the logic's highlight, so a button can also show as pressed when the
    // mouse is not what drives it.
    if (steps_[step] && logic) steps_[step]->setDown(logic->isHighlighted());
  }
}

// Sees the events of the whole application, hence the cheap checks first. It returns false on
// every path, so no key is taken away from its receiver.
bool ObjectManipulationPopover::eventFilter(QObject* watched, QEvent* event) {
  // A key reaches its window first, then the focused widget: it is taken
  // once, at the window.
  if (!controller_ || !watched->isWindowType() || !controller_->trackingKeys()) return false;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<Manip::Arrow> arrow = arrowOf(key->key());
  if (!arrow) return false;
  if (event->type() == QEvent::KeyPress) {
    controller_->keyDown(*arrow);
  } else if (!key->isAutoRepeat()) {
    // A held key may send release and press pairs as it repeats. Those releases are dropped, so
    // only the real one ends the key's action; repeated presses are passed on.
    controller_->keyUp(*arrow);
  }
  return false;
}
