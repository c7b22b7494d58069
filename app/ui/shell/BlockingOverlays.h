// The main window's blocking overlays over its content: the blocking popup
// while a print file is made (an open-ended bar) or sent (a percentage),
// which hides the working area and the header strip, and the counted
// progress overlay of cloud work, which goes when its last show is matched
// by a hide. Main thread only; nothing is shown before the window loaded.
#pragma once

#include <QString>

class BlockingPopup;
class CustomProgressView;
class QRect;
class QWidget;

class BlockingOverlays {
 public:
  // The overlays lie over `host` (the window's content); the popup hides
  // `workingArea` and `header`, and the tab buttons in it (`tabs`). The
  // popup is made at once, the progress overlay on its first show.
  void attach(QWidget* host, QWidget* workingArea, QWidget* header, QWidget* tabs);

  BlockingPopup* blockingPopup() const { return popup_; }
  CustomProgressView* customProgressView() const { return progress_; }

  void showGenerationPopup(const QString& message, const QString& cancelTitle);
  void showTransferPopup(const QString& message, const QString& cancelTitle, int percent, const QString& percentText);
  void setPopupMessage(const QString& message);
  void setTransferProgress(int percent, const QString& percentText);
  void hideBlockingPopup();

  void showProgressIndicatorWithText(const QString& text);
  void hideProgressIndicator();

  // The window's content has this new frame.
  void layout(const QRect& content);

 private:
  void hideWorkingArea(bool hidden);
  void layout();

  QWidget* host_ = nullptr;
  QWidget* workingArea_ = nullptr;
  QWidget* header_ = nullptr;
  QWidget* tabs_ = nullptr;
  // Owned by the host.
  BlockingPopup* popup_ = nullptr;
  CustomProgressView* progress_ = nullptr;
};
