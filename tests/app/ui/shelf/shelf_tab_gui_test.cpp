// The Shelf tab on a display: its pages, the grid of pictures, the
// print-now bar, the details page and the sync indicator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/shelf/PrintNowViewController.h"
#include "app/ui/shelf/PrintPreviewView.h"
#include "app/ui/shelf/ShelfStartupViewController.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shelf/ShelfView.h"
#include "app/ui/shelf/SyncIndicatorView.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/log_capture.h"

namespace {

using namespace std::chrono_literals;

// Drives a whole Shelf tab with mouse clicks and checks its pages, selection, print-now bar and
// grabbed pixels. The fixture starts from an emptied shelf store and hands the tab fakes for
// thumbnails, panels, host and scheduler, so what the tab asks of them can be read back from the
// fixture. A test first sets what the tab reads at its start (the skip flag, the sign-up link, the
// models), then calls makeTab; grid, cellCentre and click use the tab and need that call before
// them. Selection is the state most steps share: clicks change it, and the bar, the details page
// and printing follow it.
struct TabFixture {
  TabFixture() {
    // Whatever the store holds at first is deleted, so row counts and rowAt(0) speak only of
    // models the test adds.
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    importer = store.makeImporter(store.alerts, &packer);
  }
  ShelfTabViewController& makeTab() {
    ShelfTabViewController::Services services;
    services.storage = store.storage.get();
    services.importer = importer.get();
    services.alerts = &store.alerts;
    services.thumbnails = &thumbnails;
    services.panels = &panels;
    services.host = &host;
    // The link is looked at only here, so a test has to set it before makeTab. With an empty link
    // neither service is given, and the start page's sign-up button stays disabled.
    if (!signUpLink.isEmpty()) {
      services.signUpLink = [this] { return signUpLink; };
      services.openInBrowser = [this](const QUrl& url) { opened.append(url); };
    }
    // Delayed work goes to the fake scheduler instead of a real timer, so no test here depends on
    // how fast the machine is.
    services.schedule = [this](int ms, std::function<void()> work) {
      scheduler.schedule(std::chrono::milliseconds(ms), nullptr, std::move(work));
    };
    // A second call replaces the tab and destroys the one before, so a reference returned earlier
    // must not be used after it.
    tab = std::make_unique<ShelfTabViewController>(std::move(services));
    // The clicks, cell rectangles and isVisible checks need a view that has a size and is on show.
    tab->view()->resize(900, 600);
    tab->view()->show();
    return *tab;
  }
  // A model on the shelf whose picture is a PNG of one colour.
  std::shared_ptr<QRNModel> model(const char* name, const QColor& colour) {
    // A model is added at once.
    std::shared_ptr<QRNModel> row;
    // The callback writes to a local by reference, so it has to run before this function returns;
    // row is dereferenced further down and would be null otherwise.
    importer->addLocalFileToShelf(store.file(QStringLiteral("src/") + QLatin1String(name) + QStringLiteral(".stl")),
                                  true, nullptr, [&row](const ShelfAddResult& added) { row = added.model; });
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path =
        store.support() + QStringLiteral("/Thumbnails/") + QLatin1String(name) + QStringLiteral(".png");
    // QImage::save does not create missing folders, so the folder has to exist before the picture
    // is written.
    QDir().mkpath(store.support() + QStringLiteral("/Thumbnails"));
    picture.save(path);
    // The path and the flag are set by hand, as if a thumbnail had been made, and saved before the
    // tab is built to show them.
    row->modelThumbnailPath = path;
    row->isThumbnailGenerated = true;
    store.storage->saveContext();
    return row;
  }
  QListView* grid() const { return tab->shelfView()->shelfCollectionView(); }
  // The point is in the viewport's coordinates. A model hidden by a search or filter has a
  // negative index and so no cell to click.
  QPoint cellCentre(const std::shared_ptr<QRNModel>& row) const {
    const int at = tab->shelfViewController()->listModel()->indexOf(row);
    return grid()->visualRect(tab->shelfViewController()->listModel()->index(at)).center();
  }
  void click(const std::shared_ptr<QRNModel>& row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // An item view gets its mouse events through its viewport, so the click is sent there and not
    // to the list view itself.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cellCentre(row));
  }

  // Members are destroyed in reverse order, so the tab and the importer go before the store and
  // the fakes they were given pointers to.
  ShelfStoreFixture store;
  FakePrintFilePacker packer;
  FakeShelfThumbnails thumbnails;
  FakeShelfPanels panels;
  FakeScheduler scheduler;
  FakeShelfHost host;
  std::unique_ptr<ShelfFileImporter> importer;
  std::unique_ptr<ShelfTabViewController> tab;
  // The sign-up page, when the tab is to know one, and what the browser
  // was asked to open.
  QUrl signUpLink;
  QList<QUrl> opened;
};

TEST(ShelfTabGuiTest, StartPageUntilPassedThenTheShelfInEveryLaunch) {
  TabFixture f;
  ShelfTabViewController& tab = f.makeTab();
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Start);
  EXPECT_FALSE(tab.shelfStartupView()->signUpButton()->isEnabled());  // no sign-up page known
  QTest::mouseClick(tab.shelfStartupView()->skipButton(), Qt::LeftButton);
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Shelf);
  EXPECT_EQ(f.store.storage->printModel()->skipLoginPage, true);
  // Reopening the store before a new tab is made shows that the skip was saved and not just
  // remembered by the first tab.
  f.store.reopen();
  EXPECT_EQ(f.makeTab().page(), ShelfTabViewController::Page::Shelf);
}

TEST(ShelfTabGuiTest, SignUpOpensTheSignUpPageInTheBrowserAndLogsIt) {
  TabFixture f;
  f.signUpLink = QUrl(QStringLiteral("https://staging.velmora.example/resource.aspx?link_id=210"));
  ShelfTabViewController& tab = f.makeTab();
  ASSERT_TRUE(tab.shelfStartupView()->signUpButton()->isEnabled());
  // The capture has to exist before the click, since the message is logged while the click is
  // handled.
  LogCapture log;
  QTest::mouseClick(tab.shelfStartupView()->signUpButton(), Qt::LeftButton);
  EXPECT_EQ(f.opened, QList<QUrl>{f.signUpLink});
  EXPECT_TRUE(log.contains(QRNLogFlagInfo, "Sign Up url :https://staging.velmora.example/resource.aspx?link_id=210"));
  // The start page stays until the user logs in or passes it.
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Start);
}

TEST(ShelfTabGuiTest, TheGridShowsEachRowsPictureAndName) {
  TabFixture f;
  // Set before makeTab, so the tab opens on the shelf page with its grid on show and not on the
  // start page.
  f.store.storage->skipEnabled(true);
  const auto red = f.model("red", Qt::red);
  const auto blue = f.model("blue", Qt::blue);
  ShelfTabViewController& tab = f.makeTab();
  EXPECT_EQ(f.grid()->viewMode(), QListView::IconMode);
  ASSERT_EQ(tab.shelfViewController()->listModel()->rowCount(), 2);
  // The viewport is grabbed, not the whole tab, because visualRect gives cells in viewport
  // coordinates.
  const QImage shown = f.grid()->viewport()->grab().toImage();
  for (const auto& [row, colour] : {std::pair{red, QColor(Qt::red)}, std::pair{blue, QColor(Qt::blue)}}) {
    // The row is looked up by model, so the test does not depend on the order in which the shelf
    // lists the two.
    const QRect cell = f.grid()->visualRect(
        tab.shelfViewController()->listModel()->index(tab.shelfViewController()->listModel()->indexOf(row)));
    // The middle of the picture, above the name.
    const QColor seen = shown.pixelColor(cell.center().x(), cell.top() + 70);
    EXPECT_EQ(seen.rgb(), colour.rgb()) << row->description().toStdString();
  }
}

TEST(ShelfTabGuiTest, SelectingShowsThePrintNowBarAndPrintNowOpensThePrintTab) {
  TabFixture f;
  f.store.storage->skipEnabled(true);
  const auto a = f.model("a", Qt::green);
  const auto b = f.model("b", Qt::yellow);
  ShelfTabViewController& tab = f.makeTab();
  EXPECT_FALSE(tab.isPrintNowViewVisible());
  f.click(a);
  EXPECT_TRUE(tab.isPrintNowViewVisible());
  EXPECT_EQ(tab.printNowView()->height(), PrintNowViewController::kHeight);
  EXPECT_EQ(tab.shelfView()->selectedText()->text(), QStringLiteral("1 selected"));
  EXPECT_TRUE(tab.shelfView()->deleteButton()->isVisible());
  // The click that selected keeps the cell selected; the next one on it
  // deselects it.
  f.click(a);
  EXPECT_FALSE(tab.shelfViewController()->areModelsSelected());
  EXPECT_FALSE(tab.isPrintNowViewVisible());
  EXPECT_FALSE(tab.shelfView()->deleteButton()->isVisible());

  f.click(a);
  // Control adds b to the selection; a plain click would leave b selected alone.
  f.click(b, Qt::ControlModifier);
  ASSERT_EQ(tab.shelfViewController()->selection().size(), 2);
  QTest::mouseClick(tab.printNowView()->button(), Qt::LeftButton);
  // Both models arrive in one request: opened has one entry, and that entry holds two models.
  ASSERT_EQ(f.host.opened.size(), 1);
  EXPECT_EQ(f.host.opened[0].size(), 2);
  EXPECT_FALSE(tab.isPrintNowViewVisible());
  // Printing clears the grid's own selection too, not just the controller's, so no cell stays
  // highlighted while the bar is hidden.
  EXPECT_TRUE(f.grid()->selectionModel()->selectedIndexes().isEmpty());
}

TEST(ShelfTabGuiTest, DetailsPageSitsUnderTheBarAndBackReturnsToTheShelf) {
  TabFixture f;
  f.store.storage->skipEnabled(true);
  const auto a = f.model("a", Qt::green);
  a->geometryExtentsX = 25.4;
  a->geometryExtentsY = 50.8;
  a->geometryExtentsZ = 10.0;
  ShelfTabViewController& tab = f.makeTab();
  f.click(a);
  QTest::mouseClick(tab.shelfView()->infoButton(), Qt::LeftButton);
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Details);
  EXPECT_TRUE(tab.isPrintNowViewVisible());
  // The extents are shown as millimetres with two decimals, so 25.4 reads 25.40 and 10.0 reads
  // 10.00.
  EXPECT_EQ(tab.printPreviewView()->modelSize()->text(), QStringLiteral("25.40 mm X 50.80 mm X 10.00 mm"));
  EXPECT_EQ(tab.printPreviewView()->modelName()->text(), QStringLiteral("a"));
  // The shelf holds one model, so there is no other to step to and both arrows are hidden.
  EXPECT_FALSE(tab.printPreviewView()->prevButton()->isVisible());
  EXPECT_FALSE(tab.printPreviewView()->nextButton()->isVisible());
  QTest::mouseClick(tab.printPreviewView()->backButton(), Qt::LeftButton);
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Shelf);
  // Going back keeps the selection. The next step relies on that: it presses the info button again
  // without selecting anything.
  EXPECT_TRUE(tab.isPrintNowViewVisible());

  // Printing from the details page returns the tab to the shelf first.
  QTest::mouseClick(tab.shelfView()->infoButton(), Qt::LeftButton);
  QTest::mouseClick(tab.printNowView()->button(), Qt::LeftButton);
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Shelf);
  EXPECT_EQ(f.host.opened.size(), 1);

  // With nothing selected the details page is empty.
  tab.showModelDetails();
  // The print above cleared the selection, which is what leaves the page with no model to
  // describe.
  EXPECT_TRUE(tab.printPreviewView()->modelName()->text().isEmpty());
  EXPECT_TRUE(tab.printPreviewView()->modelSize()->text().isEmpty());
  EXPECT_FALSE(tab.printPreviewView()->deleteButton()->isEnabled());
}

// A file shown on the shelf (one just saved there) is selected and in
// sight on the shelf page, also from the details page and past a search
// and a filter that hid it.
TEST(ShelfTabGuiTest, AShownFileIsSelectedAndInSightPastASearchAndAFilter) {
  TabFixture f;
  f.store.storage->skipEnabled(true);
  std::shared_ptr<QRNModel> shown;
  for (int i = 0; i < 24; ++i) {
    // Numbers are padded to two digits, giving m00 to m23. The text from qPrintable lives until
    // the end of this statement, long enough for the call.
    const auto row = f.model(qPrintable(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'))), Qt::green);
    if (i == 23) shown = row;
  }
  ShelfTabViewController& tab = f.makeTab();
  // Another model is selected first, so showing the file has to replace a selection and not merely
  // make one.
  f.click(tab.shelfViewController()->listModel()->rowAt(0));
  tab.showModelDetails();
  // The search m0 matches m00 to m09 but not m23, the model to be shown.
  tab.shelfView()->searchField()->setText(QStringLiteral("m0"));
  tab.shelfViewController()->didToggleFilterEntry(ShelfViewController::kFilterMenu3DFiles, false);
  // A negative index means the model is not listed. Without this check the test could pass
  // although nothing had hidden the model.
  ASSERT_LT(tab.shelfViewController()->listModel()->indexOf(shown), 0);

  tab.showModelOnShelf(shown);
  EXPECT_EQ(tab.page(), ShelfTabViewController::Page::Shelf);
  EXPECT_TRUE(tab.shelfView()->searchField()->text().isEmpty());
  // The list must equal exactly this one model, so the earlier selection has to be gone.
  EXPECT_EQ(tab.shelfViewController()->selection(), QList<std::shared_ptr<QRNModel>>{shown});
  EXPECT_TRUE(tab.isPrintNowViewVisible());
  const int at = tab.shelfViewController()->listModel()->indexOf(shown);
  ASSERT_GE(at, 0);
  const QModelIndex index = tab.shelfViewController()->listModel()->index(at);
  // The view keeps its selection apart from the controller's, so both are checked.
  EXPECT_TRUE(f.grid()->selectionModel()->isSelected(index));
  // The whole cell has to lie inside the viewport; one scrolled halfway into sight fails.
  EXPECT_TRUE(f.grid()->viewport()->rect().contains(f.grid()->visualRect(index)));
}

TEST(ShelfTabGuiTest, PrintNowBarLightsUpUnderThePointer) {
  PrintNowViewController bar;
  bar.show();
  const QColor plain = colorFromHexString(QStringLiteral("55A195"));
  const QColor lit = colorFromHexString(QStringLiteral("63BAA9"));
  EXPECT_EQ(bar.backgroundColor(), colorFromHexString(QStringLiteral("CCCCCC")));
  EXPECT_EQ(bar.buttonBoxColor(), plain);
  // The hover handlers are called directly, so the result does not depend on where the real
  // pointer is.
  bar.isHoveringOnControl(bar.button());
  EXPECT_EQ(bar.buttonBoxColor(), lit);
  bar.isNotHoveringOnControl(bar.button());
  EXPECT_EQ(bar.buttonBoxColor(), plain);
  EXPECT_EQ(bar.backgroundColor(), colorFromHexString(QStringLiteral("CCCCCC")));
  EXPECT_EQ(bar.button()->text(), QStringLiteral("Print Now"));
  EXPECT_EQ(bar.button()->toolTip(), QStringLiteral("Print selected models"));
  // No delegate: pressing does nothing.
  QTest::mouseClick(bar.button(), Qt::LeftButton);
}

TEST(ShelfTabGuiTest, SyncIndicatorCountsItsDotsAndCollapsesWhenHidden) {
  SyncIndicatorView indicator;
  indicator.showSyncIndicatorView();
  EXPECT_EQ(indicator.labelText(), QStringLiteral("Syncing content with Velmora."));
  EXPECT_EQ(indicator.maximumHeight(), SyncIndicatorView::kShownHeight);
  EXPECT_TRUE(indicator.isSpinning());
  // Four ticks more reach five dots, the next one none.
  for (int tick = 0; tick < 5; ++tick) indicator.updateSyncLabel();
  // Showing begins with one dot, so the five ticks give two, three, four, five and then none.
  EXPECT_EQ(indicator.labelText(), QStringLiteral("Syncing content with Velmora"));
  indicator.hideSyncIndicatorView();
  // A maximum height of 0 makes the indicator give up its room in a layout.
  EXPECT_EQ(indicator.maximumHeight(), 0);
  EXPECT_TRUE(indicator.isHidden());
  EXPECT_FALSE(indicator.isSpinning());
  const QString before = indicator.labelText();
  // A tick that comes after hiding must leave the text as it was.
  indicator.updateSyncLabel();
  EXPECT_EQ(indicator.labelText(), before);
}

}  // namespace
