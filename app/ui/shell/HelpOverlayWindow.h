// What the help overlays share: a cover over the main window's content
// holding the help view above a row with one button (white title, plain
// border), the row darkened like the view.
#pragma once

#include <QColor>
#include <QWidget>

class CustomBorderedButton;
class QVBoxLayout;

class HelpOverlayWindow : public QWidget {
  Q_OBJECT
 protected:
  HelpOverlayWindow(QWidget* parent, const QString& buttonTitle, QColor cover);
  // Puts the help view, which draws its own cover, above the button row.
  void setHelpView(QWidget* view);
  CustomBorderedButton* overlayButton() const { return button_; }
  void paintEvent(QPaintEvent* event) override;
  // A click on the cover only redraws the help.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QVBoxLayout* layout_ = nullptr;
  QWidget* view_ = nullptr;
  CustomBorderedButton* button_ = nullptr;
  QColor cover_;
};
