// The main window's help overlays: the print help over the print tab or
// the print status page (dismissing the print tab's help asks for the
// default printer until one is chosen), the shelf help over the shelf's
// toolbar, and the default-printer dialog, modal to the window. Each waits
// its turn among the application's questions and holds the rest while it
// is on screen. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "app/core/base/QuestionQueue.h"

#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/CustomShelfHelpOverlay.h"

struct MainWindowParts;
class MainWindowShell;
class DefaultKorvoSelectionDialog;
class QRect;

class HelpOverlays : public QObject,
                     public CustomPrintHelpOverlayWindowControllerDelegate,
                     public CustomShelfHelpOverlayWindowControllerDelegate {
  Q_OBJECT
 public:
  // The window and the parts outlive the overlays.
  HelpOverlays(MainWindowShell& window, const MainWindowParts& parts);

  // The print help (statusMode: over the print status page).
  void showPrintHelp(bool statusMode);
  void showShelfHelp();
  void showDefaultKorvoSelectionDialog();
  // The window's content has this new frame.
  void layout(const QRect& content);

  CustomPrintHelpOverlayWindowController* helpOverlay() const { return helpOverlay_; }
  CustomShelfHelpOverlayWindowController* shelfHelp() const { return shelfHelp_; }
  int shelfHelpOverlaysShown() const { return shelfHelpOverlaysShown_; }
  int defaultKorvoSelectionDialogShown() const { return defaultKorvoDialogShown_; }
  DefaultKorvoSelectionDialog* defaultKorvoSelectionDialog() const;

  // The overlays' buttons.
  void didGotIt() override;
  void didContinueShelfHelp() override;

 private:
  QWidget* host() const;
  PrintHelpWidgets printHelpWidgets(bool statusMode) const;
  bool firstUseKey(const char* key) const;
  // Shows once the questions before it were answered.
  void inTurn(std::function<void()> show);
  QuestionQueue::Turn holdQuestions() const;
  void openPrintHelp(bool statusMode);
  void openShelfHelp();
  void openDefaultKorvoSelectionDialog();

  MainWindowShell& window_;
  const MainWindowParts& parts_;
  QPointer<CustomPrintHelpOverlayWindowController> helpOverlay_;
  QPointer<CustomShelfHelpOverlayWindowController> shelfHelp_;
  // Held while the overlay shows.
  QuestionQueue::Turn printHelpTurn_;
  QuestionQueue::Turn shelfHelpTurn_;
  int printHelpsWaiting_ = 0;
  int shelfHelpOverlaysShown_ = 0;
  int defaultKorvoDialogShown_ = 0;
  QPointer<DefaultKorvoSelectionDialog> defaultKorvoDialog_;
  // Waiting for the question open before it.
  bool defaultKorvoDialogAsked_ = false;
};
