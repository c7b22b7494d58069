// Test doubles of the main window's pages with a plain widget each: every
// call recorded by name. A factory makes one set for a window and keeps
// them for the test.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include "app/ports/StoreEntities.h"

#include "app/ui/common/ShellPageViews.h"

// Gives page doubles a widget made on demand and a list of recorded calls, and hands such pages
// out through a factory. FakePageWidget supplies the widget and the list; the page classes built
// on it add their port's methods, mostly as a single record call. FakePageFactory passes ownership
// of a new page to the caller and keeps a plain pointer, through which the test reads the calls.
// Where a test has set the matching function, that function builds the page instead.
template <class Base>
class FakePageWidget : public Base {
 public:
  ~FakePageWidget() override {
    // A widget placed under a parent is deleted by that parent, so only one without a parent is
    // deleted here. If the parent went first, the QPointer is already null and nothing is left to
    // do.
    if (view_ && !view_->parent()) delete view_.data();
  }
  QWidget* view() override {
    // Made on first use, so viewMade can tell whether a window asked for the page yet. If the
    // widget has since been deleted by its parent, the next call makes a new one.
    if (!view_) view_ = new QWidget;
    return view_;
  }
  // Whether the page's widget has been made.
  bool viewMade() const { return !view_.isNull(); }
  QStringList calls;

 protected:
  void record(const QString& call) { calls.append(call); }

 private:
  // Turns null by itself when the widget is deleted elsewhere; the destructor and viewMade rely on
  // this.
  QPointer<QWidget> view_;
};

class FakeWebPageView : public FakePageWidget<WebPageView> {
 public:
  void reloadPage() override { record(QStringLiteral("reload")); }
  void refresh() override { record(QStringLiteral("refresh")); }
  void hideDisconnect() override { record(QStringLiteral("hideDisconnect")); }
  void showDisconnect() override { record(QStringLiteral("showDisconnect")); }
  void linkToRefresh(const QString& link) override { record(QStringLiteral("linkToRefresh ") + link); }
  void backButtonPressed() override { record(QStringLiteral("backButtonPressed")); }
};

class FakeShelfPageView : public FakePageWidget<ShelfPageView> {
 public:
  void didopenShelf() override { record(QStringLiteral("didopenShelf")); }
  void reloadShelf() override { record(QStringLiteral("reloadShelf")); }
  void didSelectShelfMenuEntry(RightMenuData&) override { record(QStringLiteral("didSelectShelfMenuEntry")); }
  // Of the File menu's entries, adding is always possible.
  bool validateMenuItem(const QString& key) const override { return key == QLatin1String("Add..."); }
  void performMenuItem(const QString& key) override { record(QStringLiteral("performMenuItem ") + key); }
  void skipToShelfView() override { record(QStringLiteral("skipToShelfView")); }
  void skipClicked() override { record(QStringLiteral("skipClicked")); }
  void startSyncingShelf() override { record(QStringLiteral("startSyncing")); }
  // Fixed answers here and for the replace question below, and the file selection is ignored; none
  // of the three leaves an entry in calls.
  bool isShowingInfoView() const override { return false; }
  void displayExtents() override { record(QStringLiteral("displayExtents")); }
  void setIsKorvoFileSelected(bool) override {}
  bool promptForReplaceExistingModels() override { return true; }
  void showModelOnShelf(const std::shared_ptr<QRNModel>& row) override {
    // The row must not be null. A model without a name is recorded as "showModelOnShelf " with the
    // trailing space.
    record(QStringLiteral("showModelOnShelf ") + row->modelName.value_or(QString()));
  }
};

class FakePrintStatusPageView : public FakePageWidget<PrintStatusPageView> {
 public:
  void loadPrinters() override { record(QStringLiteral("loadPrinters")); }
};

class FakePrinterSettingsPageView : public FakePageWidget<PrinterSettingsPageView> {
 public:
  void initializeSettingsPage() override { record(QStringLiteral("initializeSettingsPage")); }
};

class FakePageFactory : public ShellPageFactory {
 public:
  std::unique_ptr<WebPageView> makeDesignPage() override { return keep(design); }
  std::unique_ptr<WebPageView> makeShopPage() override { return keep(shop); }
  std::unique_ptr<ShelfPageView> makeShelfPage(const MainWindowParts& parts) override {
    // The test's function takes precedence, and the shelf pointer is then left as it was: null, or
    // the page of an earlier window. The print status and settings pages work the same way.
    if (makeProgramShelfPage) return makeProgramShelfPage(parts);
    return keep(shelf);
  }
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(const MainWindowParts& parts, WindowFrame& window) override {
    if (makeStatusPage) return makeStatusPage(parts, window);
    return keep(printStatus);
  }
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(const MainWindowParts& parts,
                                                                   WindowFrame& window) override {
    if (makeSettingsPage) return makeSettingsPage(parts, window);
    return keep(printerSettings);
  }
  QWidget* makePrinterInformationView(const MainWindowParts& parts, QWidget* parent,
                                      KorvoInfoViewDelegate& owner) override {
    // Without a function from the test there is no view, so the caller gets null.
    return makeInformationView ? makeInformationView(parts, parent, owner) : nullptr;
  }

  // The program's own printer settings, print status and shelf pages and
  // printer information instead of the recording ones (or none).
  std::function<std::unique_ptr<PrinterSettingsPageView>(const MainWindowParts&, WindowFrame&)> makeSettingsPage;
  std::function<std::unique_ptr<PrintStatusPageView>(const MainWindowParts&, WindowFrame&)> makeStatusPage;
  std::function<std::unique_ptr<ShelfPageView>(const MainWindowParts&)> makeProgramShelfPage;
  std::function<QWidget*(const MainWindowParts&, QWidget*, KorvoInfoViewDelegate&)> makeInformationView;

  // The pages of the window made last (owned by it).
  FakeWebPageView* design = nullptr;
  FakeWebPageView* shop = nullptr;
  FakeShelfPageView* shelf = nullptr;
  FakePrintStatusPageView* printStatus = nullptr;
  FakePrinterSettingsPageView* printerSettings = nullptr;

 private:
  // The page type is deduced from the field passed in, and the field is bound by reference so that
  // it can be set here. The pointer is taken before ownership leaves with the return, where it
  // converts to the port's type.
  template <class Page>
  static std::unique_ptr<Page> keep(Page*& kept) {
    auto page = std::make_unique<Page>();
    kept = page.get();
    return page;
  }
};
