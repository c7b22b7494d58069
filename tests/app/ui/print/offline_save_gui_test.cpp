// Printing to a file without a printer, in the main window with NimraLib's
// 3D view: with the offline printer current, Save to Shelf and Save to Drive
// wait for a material and their tooltips say so; a click on a cartridge
// (or a double click on one without a material) opens the colour picker
// over the 3D view; once a colour is set both act: Save to Shelf slices the
// model and names the file in the save dialog, Save to Drive saves it in
// the folder chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/DriveSavePanel.h"
#include "app/core/print/PrintFileSaving.h"
#include "app/core/print/PrintFileShelf.h"
#include "app/core/print/SaveToDriveFlow.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/ui/print/ColorPickerView.h"
#include "app/ui/print/OpenGLView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SaveAsDialog.h"
#include "tests/app/temp_folder.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace offline_save_gui {

constexpr int kPatience = 20000;

// As the program wires them: the save dialog names the file on the shelf
// (recorded in `shelved`); the drive's save panel answers a folder of the
// test (the names it proposed in `driveOffers`).
struct OfflineSaveFixture : PrintFileSaving, PrintFileShelf, DriveSavePanel {
  OfflineSaveFixture() {
    LaunchFixture& launch = window.fixture;
    launch.makeViewer = [] { return std::make_unique<QRNOpenGLWrapper>(); };
    // The help overlays were seen and a default printer type chosen.
    for (const char* key :
         {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kIsDefaultKorvoSet}) {
      launch.settings.saveVelmoraData(true, QLatin1String(key));
    }
    launch.packer.writesPrintFile = true;
    launch.print.saving = this;
    window.delegate = launch.makeDelegate();
    controller().window()->resize(1280, 800);
    controller().window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
  }
  ~OfflineSaveFixture() override {
    if (window.controller && controller().printTabView() && tab().openGLView()) {
      window.delegate->printTab().logic().unloadAllModels();
    }
  }

  void saveGeneratedFile(const QString& path, bool printerBusy) override {
    SaveAsDialog::open(controller().window(), {QFileInfo(path).absolutePath(), nullptr, this}, path, printerBusy);
  }
  void saveToDrive(const QString& path) override { drive.saveZPBFileToUsb(path); }
  void addSavedPrintFile(const QString& saved) override { shelved.append(saved); }
  void addPrintFile(const QString&, std::function<void(std::shared_ptr<QRNModel>)>) override {
    ADD_FAILURE() << "the save dialog adds a saved file";
  }
  QString choosePath(const QString&, const QString& name) override {
    driveOffers.append(name);
    return folder.file(name + QStringLiteral(".korvo3"));
  }

  MainWindowShell& controller() {
    if (!window.controller) window.makeController();
    return *window.controller;
  }
  PrintTabView& tab() { return *controller().printTabView(); }
  PrintTabCartridgePanel& panel() { return *tab().cartridgePanel(); }
  std::shared_ptr<PrinterModel> currentPrinter() { return window.delegate->printers().currentPrinterModel(); }

  // The sample cube dropped on the window, loaded on the bed.
  bool dropCube() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"))});
    if (controller().draggingEntered(&data, Qt::CopyAction) == Qt::IgnoreAction) return false;
    // A file from the desktop was not analysed by the cloud: "Yes" goes on.
    window.fixture.questions.answers = {IAlerts::kSecondButton};
    controller().performDragOperation(&data);
    return QTest::qWaitFor(
        [&] {
          PrintTabModel& logic = window.delegate->printTab().logic();
          return controller().printTabView() && tab().openGLView() && tab().openGLView()->logic().openGLWrapper() &&
                 logic.globalListOfModels().size() == 1 && logic.modelsToLoad().isEmpty();
        },
        kPatience);
  }
  // A click is told once the double-click interval passed without another.
  void passDoubleClickInterval() {
    window.fixture.scheduler.advance(
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  }
  // The picker open, shown on top of the tab's 3D view.
  ColorPickerView* shownPicker() {
    ColorPickerView* picker = panel().colorPickerView();
    if (!picker || !picker->isVisible()) return nullptr;
    QWidget* view = tab().openGLView();
    const QPoint centre = picker->mapTo(view->window(), picker->rect().center());
    const QRect viewArea(view->mapTo(view->window(), QPoint(0, 0)), view->size());
    QWidget* top = view->window()->childAt(centre);
    const bool onTop = top && (top == picker || picker->isAncestorOf(top));
    return viewArea.contains(centre) && onTop ? picker : nullptr;
  }
  // Slices the request under way; the packed file goes where the request
  // sends it.
  bool slice() {
    if (!QTest::qWaitFor([&] { return window.fixture.slicer.running; }, kPatience)) return false;
    window.fixture.slicer.finish(0);
    return true;
  }
  SaveAsDialog* saveDialog() { return controller().window()->findChild<SaveAsDialog*>(QStringLiteral("saveAsDialog")); }

  TempFolder folder;
  WindowFixture window{false};
  QStringList shelved;
  QStringList driveOffers;
  SaveToDriveFlow drive{{&window.fixture.userDefaults, &window.fixture.questions, this, folder.path()}};
};

// Clicks at the middle of a widget as the desktop sends them: to the window,
// which hands them to the widget under the pointer (a double click is two
// clicks in quick succession).
void clickAt(QWidget* widget, bool twice = false) {
  QWindow* window = widget->window()->windowHandle();
  const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
  if (twice) {
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  } else {
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
  }
}

TEST(OfflineSaveGuiTest, ACartridgeClickOpensThePickerAndBothSavesActOnceAColourIsSet) {
  OfflineSaveFixture f;
  ASSERT_TRUE(f.dropCube());
  PrintTabView& tab = f.tab();
  ASSERT_TRUE(f.currentPrinter() && f.currentPrinter()->isOffline);
  QPushButton* shelf = tab.printButton();
  QPushButton* drive = tab.saveToUsbButton();
  ASSERT_EQ(shelf->text(), QStringLiteral("Save to Shelf"));
  ASSERT_TRUE(drive->isVisible());

  // Without a material neither acts, and each says what it waits for.
  EXPECT_FALSE(shelf->isEnabled());
  EXPECT_FALSE(drive->isEnabled());
  EXPECT_EQ(shelf->toolTip(), localizedString("saveToShelf-Tooltip"));
  EXPECT_EQ(drive->toolTip(), localizedString("saveToBtn-Tooltip"));
  for (const QString& tip : {shelf->toolTip(), drive->toolTip()}) {
    EXPECT_TRUE(tip.contains(QStringLiteral("cartridge"))) << tip.toStdString();
  }
  QRNCartridgeView* right = f.panel().rightCartridge();
  EXPECT_EQ(f.panel().leftCartridge()->toolTip(), localizedString("leftCartNotAssigned-Tooltip"));
  EXPECT_EQ(right->toolTip(), localizedString("rightCartNotAssigned-Tooltip"));
  EXPECT_NE(right->toolTip(), QStringLiteral("rightCartNotAssigned-Tooltip"));

  // A double click on a cartridge without a material opens the picker too;
  // closing it without a colour changes nothing.
  clickAt(f.panel().leftCartridge(), true);
  ColorPickerView* picker = f.shownPicker();
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
  EXPECT_EQ(f.panel().colorPickerView(), nullptr);
  EXPECT_FALSE(shelf->isEnabled());

  // A click on the right cartridge opens it over the 3D view; a colour set
  // fills the cartridge and both saves act.
  clickAt(right);
  f.passDoubleClickInterval();
  picker = f.shownPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_FALSE(picker->swatches().isEmpty());
  QTest::mouseClick(picker->swatches().constFirst(), Qt::LeftButton);
  QTest::mouseClick(picker->selectButton(), Qt::LeftButton);
  EXPECT_EQ(f.panel().colorPickerView(), nullptr);
  EXPECT_TRUE(f.currentPrinter()->cartridge(1)->isSet);
  EXPECT_EQ(right->toolTip(), localizedString("rightCart-Tooltip"));
  ASSERT_TRUE(shelf->isEnabled());
  ASSERT_TRUE(drive->isEnabled());

  // Save to Shelf: sliced, packed, named in the save dialog, kept under
  // that name.
  clickAt(shelf);
  ASSERT_TRUE(f.slice());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.saveDialog() && f.saveDialog()->isVisible(); }, kPatience));
  SaveAsDialog* dialog = f.saveDialog();
  EXPECT_EQ(dialog->textValue(), QStringLiteral("cube_Left"));
  dialog->setTextValue(QStringLiteral("offline cube"));
  dialog->accept();
  ASSERT_EQ(f.shelved.size(), 1);
  EXPECT_EQ(QFileInfo(f.shelved.constFirst()).fileName(), QStringLiteral("offline cube.korvo3"));
  EXPECT_TRUE(QFileInfo::exists(f.shelved.constFirst()));

  // Save to Drive: the same model made again and saved in the folder chosen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return drive->isEnabled(); }, kPatience));
  clickAt(drive);
  ASSERT_TRUE(f.slice());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.driveOffers.isEmpty(); }, kPatience));
  EXPECT_EQ(f.driveOffers, QStringList{QStringLiteral("cube_Left")});
  EXPECT_TRUE(QFileInfo::exists(f.folder.file(QStringLiteral("cube_Left.korvo3"))));
}

}  // namespace offline_save_gui
