// The print tab's widget: the printers the application follows (name, state
// and cartridges, from the printer list model), the print file brought from
// the shelf, the button that sends it to the chosen printer, and what the
// last transfer came to. It shows the print tab's state and forwards the
// user's choices to it; the 3D view and the print settings come later.
#pragma once

#include <QWidget>

class AppDelegate;
class QLabel;
class QListView;
class QPushButton;

class PrintTabView : public QWidget {
  Q_OBJECT
 public:
  explicit PrintTabView(AppDelegate& delegate, QWidget* parent = nullptr);

  QListView* printerList() const { return printerList_; }
  QPushButton* sendButton() const { return sendButton_; }
  QLabel* printFileLabel() const { return printFileLabel_; }
  QLabel* transferReport() const { return transferReport_; }

 private:
  void refresh();
  void showCurrentPrinter();

  AppDelegate& delegate_;
  QListView* printerList_ = nullptr;
  QLabel* printFileLabel_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QLabel* transferReport_ = nullptr;
};
