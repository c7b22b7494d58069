// Models sent to the Print tab, and files dropped onto the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/core/printers/PrinterModel.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/TabViewControllers.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

std::unique_ptr<QMimeData> files(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

bool dragAccepted(QMainWindow* window, const QMimeData* data, Qt::DropActions actions, Qt::DropAction* chosen) {
  QDragEnterEvent event(QPoint(10, 10), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
  if (chosen) *chosen = event.dropAction();
  return event.isAccepted();
}

// Qt hands a drop only to a drag it is running itself, so the test drops
// through the controller, as the window's drop handler does.
void drop(AppWindowController& controller, const QMimeData* data) {
  ASSERT_TRUE(controller.draggingEntered(data, Qt::CopyAction) != Qt::IgnoreAction);
  EXPECT_TRUE(controller.performDragOperation(data));
}

QStringList names(const QList<std::shared_ptr<QRNModel>>& models) {
  QStringList out;
  for (const auto& model : models) out.append(model->modelFileName.value_or(QString()));
  return out;
}

std::shared_ptr<QRNModel> shelfModel(const char* name, bool validated, const char* options) {
  auto model = std::make_shared<QRNModel>();
  model->modelName = QString::fromLatin1(name);
  model->modelFileName = model->modelName;
  model->modelValidationComplete = validated;
  model->supportedPrintOptions = QString::fromLatin1(options);
  return model;
}

TEST(WindowDropsTest, DragWithAnUnsupportedFileIsRefusedAsAWhole) {
  WindowFixture f;
  QMainWindow* window = f.controller->window();
  Qt::DropAction chosen = Qt::IgnoreAction;
  EXPECT_FALSE(dragAccepted(window, files({QStringLiteral("/m/a.stl"), QStringLiteral("/m/notes.txt")}).get(),
                            Qt::CopyAction | Qt::LinkAction, nullptr));
  EXPECT_FALSE(dragAccepted(window, files({QStringLiteral("/m/a.zpb")}).get(), Qt::CopyAction, nullptr));
  EXPECT_TRUE(dragAccepted(window, files({QStringLiteral("/m/a.STL"), QStringLiteral("/m/b.korvo3")}).get(),
                           Qt::CopyAction | Qt::LinkAction, &chosen));
  EXPECT_EQ(chosen, Qt::LinkAction);
  EXPECT_TRUE(dragAccepted(window, files({QStringLiteral("/m/a.obj")}).get(), Qt::CopyAction, &chosen));
  EXPECT_EQ(chosen, Qt::CopyAction);
  EXPECT_FALSE(dragAccepted(window, files({QStringLiteral("/m/a.obj")}).get(), Qt::MoveAction, nullptr));
}

TEST(WindowDropsTest, PrintFileDroppedWithAModelOnlyLandsOnTheShelf) {
  WindowFixture f;
  f.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  f.controller->designClicked();
  drop(*f.controller, files({QStringLiteral("/m/job.korvo3"), QStringLiteral("/m/a.stl")}).get());
  EXPECT_EQ(names(f.shelf), (QStringList{QStringLiteral("job.korvo3"), QStringLiteral("a.stl")}));
  EXPECT_EQ(f.controller->selectedTab(), 2);
  EXPECT_TRUE(f.controller->printTab()->modelsInView.isEmpty());
  EXPECT_TRUE(f.state.selectedModels.isEmpty());
}

TEST(WindowDropsTest, DropWithoutHelpSeenStaysOnTheShelf) {
  WindowFixture f;
  f.settings.saveVelmoraData(false, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
  drop(*f.controller, files({QStringLiteral("/m/a.stl")}).get());
  EXPECT_EQ(names(f.shelf), QStringList{QStringLiteral("a.stl")});
  EXPECT_TRUE(f.controller->printTab()->modelsInView.isEmpty());
}

TEST(WindowDropsTest, ReplaceExistingKeepsOnlyTheNewModelsOtherwiseTheyAreAdded) {
  for (const bool replace : {true, false}) {
    WindowFixture f;  // the shelf help was seen when the window was set up
    AppWindowController& c = *f.controller;
    f.state.selectedModels = {shelfModel("old.stl", true, "korvo3")};
    c.load3DPrintPreviewView();
    ASSERT_EQ(names(c.printTab()->modelsInView), QStringList{QStringLiteral("old.stl")});
    EXPECT_EQ(c.selectedTab(), 3);

    c.setReplaceExisting(replace);
    drop(c, files({QStringLiteral("/m/new.stl")}).get());
    const QStringList expected = replace ? QStringList{QStringLiteral("new.stl")}
                                         : QStringList{QStringLiteral("old.stl"), QStringLiteral("new.stl")};
    EXPECT_EQ(names(c.printTab()->modelsInView), expected) << replace;
    EXPECT_EQ(names(f.state.globalModelsList), expected) << replace;
    EXPECT_TRUE(f.state.printers.contains(c.offlinePrinters().offlinePrinter()));
  }
}

TEST(WindowDropsTest, NoAtThePrintabilityWarningEmptiesTheSelection) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  f.state.selectedModels = {shelfModel("a", true, ""), shelfModel("b", true, "X, KORVO3")};
  f.alerts.answers = {IAlerts::kFirstButton};
  c.load3DPrintPreviewView();
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Unprintable Model"));
  EXPECT_EQ(f.alerts.asked[0].buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
  EXPECT_TRUE(f.state.selectedModels.isEmpty());
  EXPECT_TRUE(c.printTab()->modelsInView.isEmpty());
  EXPECT_EQ(c.selectedTab(), 2);

  f.state.selectedModels = {shelfModel("a", true, ""), shelfModel("b", true, "X, KORVO3")};
  f.alerts.answers = {IAlerts::kSecondButton};
  c.load3DPrintPreviewView();
  EXPECT_EQ(names(c.printTab()->modelsInView), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(WindowDropsTest, PrintFileGoesToThePrintTabAloneAndWithoutTheOfflinePrinter) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  auto printer = std::make_shared<PrinterModel>();
  printer->deviceIndex = 1;
  f.state.printers.append(printer);
  c.addOfflinePrinterRetainingPrinterState();
  f.state.globalModelsList = {shelfModel("old.stl", true, "korvo3")};
  auto job = shelfModel("job.korvo3", true, "korvo3");
  job->isKorvoFile = true;
  f.state.selectedModels = {job};
  c.load3DPrintPreviewView();
  EXPECT_EQ(names(f.state.globalModelsList), QStringList{QStringLiteral("job.korvo3")});
  EXPECT_EQ(names(c.printTab()->modelsInView), QStringList{QStringLiteral("job.korvo3")});
  EXPECT_EQ(f.state.printers.size(), 1);
}

TEST(WindowDropsTest, DesktopModelsWaitingForTheWindowOpenWhenBothHelpsWereSeen) {
  for (const bool bothSeen : {true, false}) {
    WindowFixture f(false);
    f.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
    f.settings.saveVelmoraData(bothSeen, QLatin1String(VelmoraKeys::kFirstPrintHelp));
    f.state.selectedModels = {shelfModel("waiting.stl", true, "korvo3")};
    AppWindowController controller(f.services());
    controller.setShouldOpenFileModels(true);
    controller.window();
    EXPECT_EQ(names(controller.printTab()->modelsInView).size(), bothSeen ? 1 : 0) << bothSeen;
    EXPECT_EQ(controller.selectedTab(), bothSeen ? 3 : 2) << bothSeen;
    EXPECT_EQ(controller.shouldOpenFileModels(), !bothSeen) << bothSeen;
  }
}

}  // namespace
