// The view-direction popover of the print tab: five choices (3D, front,
// side, top, print status), the chosen one on. It shows the choice its
// controller keeps and forwards clicks to it.
#pragma once

#include <QFrame>

#include <array>

class PrewiewOverviewViewController;
class QToolButton;

class PrewiewOverviewView : public QFrame {
  Q_OBJECT
 public:
  explicit PrewiewOverviewView(PrewiewOverviewViewController& controller, QWidget* parent = nullptr);

  // Shows the controller's state (buttons on, fixed views enabled).
  void refresh();
  // Opens under the sender (above it where the screen has no room below),
  // within the screen's free area.
  void popUp(QWidget* sender);
  QToolButton* button(int value) const;

 private:
  PrewiewOverviewViewController& controller_;
  std::array<QToolButton*, 5> buttons_{};
};
