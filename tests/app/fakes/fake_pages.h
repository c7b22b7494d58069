// Test doubles of the main window's pages: every call recorded by name; the
// shelf answers the replace question as told.
#pragma once

#include <QList>
#include <QStringList>

#include <memory>

#include "app/core/shelf/ShelfModel.h"
#include "app/core/shell/PrintTabOpener.h"
#include "app/core/shell/ShellPages.h"

// Provides widget-free page doubles that append their calls to a list, each page with a list of
// its own. FakePages bundles one set and hands it out as ShellPages, so a test drives the code
// under test with pages() and then reads the members. RecordingPrintTabOpener instead stores what
// was selected on the shelf at each opening.
class FakeWebPage : public WebPage {
 public:
  void reloadPage() override { calls.append(QStringLiteral("reload")); }
  void refresh() override { calls.append(QStringLiteral("refresh")); }
  void hideDisconnect() override { calls.append(QStringLiteral("hideDisconnect")); }
  void showDisconnect() override { calls.append(QStringLiteral("showDisconnect")); }
  void linkToRefresh(const QString& link) override { calls.append(QStringLiteral("linkToRefresh ") + link); }
  void backButtonPressed() override { calls.append(QStringLiteral("backButtonPressed")); }
  QStringList calls;
};

class FakeShelfPage : public ShelfPage {
 public:
  void didopenShelf() override { calls.append(QStringLiteral("didopenShelf")); }
  void reloadShelf() override { calls.append(QStringLiteral("reloadShelf")); }
  void skipToShelfView() override { calls.append(QStringLiteral("skipToShelfView")); }
  void skipClicked() override { calls.append(QStringLiteral("skipClicked")); }
  void startSyncingShelf() override { calls.append(QStringLiteral("startSyncing")); }
  bool isShowingInfoView() const override { return showingInfoView; }
  void displayExtents() override { calls.append(QStringLiteral("displayExtents")); }
  // Keeps just the latest value and adds nothing to calls, unlike the commands around it.
  void setIsKorvoFileSelected(bool selected) override { korvoFileSelected = selected; }
  bool promptForReplaceExistingModels() override {
    // Recorded before answering, so a test can check that the question was asked as well as what
    // followed from the answer.
    calls.append(QStringLiteral("promptForReplaceExistingModels"));
    return replacePromptAnswer;
  }
  QStringList calls;
  bool showingInfoView = false;
  bool korvoFileSelected = false;
  bool replacePromptAnswer = true;
};

class FakePrintStatusPage : public PrintStatusPage {
 public:
  void loadPrinters() override { calls.append(QStringLiteral("loadPrinters")); }
  QStringList calls;
};

class FakePrinterSettingsPage : public PrinterSettingsPage {
 public:
  void initializeSettingsPage() override { calls.append(QStringLiteral("initializeSettingsPage")); }
  QStringList calls;
};

// One of each, as a window's pages.
struct FakePages {
  FakeWebPage design;
  FakeWebPage shop;
  FakeShelfPage shelf;
  FakePrintStatusPage printStatus;
  FakePrinterSettingsPage printerSettings;
  // Hands out the addresses of the members, so this object must outlive the result and stay in
  // place while the pages are in use.
  ShellPages pages() { return {&design, &shop, &shelf, &printStatus, &printerSettings}; }
};

// The print tab as a flow opens it: each opening records the shelf's
// selection of the moment.
class RecordingPrintTabOpener : public PrintTabOpener {
 public:
  // Keeps a reference and not a copy, so the shelf must outlive the opener.
  explicit RecordingPrintTabOpener(const ShelfModel& shelf) : shelf_(shelf) {}
  // The list is copied, so later changes to the selection do not alter earlier entries, though the
  // models themselves stay shared. An opening with nothing selected adds an empty list, so the
  // size of opened is the number of openings.
  void load3DPrintPreviewView() override { opened.append(shelf_.selectedModels); }
  QList<QList<std::shared_ptr<QRNModel>>> opened;

 private:
  const ShelfModel& shelf_;
};
