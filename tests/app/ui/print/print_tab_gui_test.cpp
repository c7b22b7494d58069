// The print tab's 3D view in the main window, drawn by NimraLib on Mesa: the
// sample cube dropped on the window shows on the bed; a click selects it, a
// drag in move mode moves it, undo puts it back; the View menu's Front,
// Side and Top entries turn the camera; the move tool's popover moves it
// step by step with its buttons and the arrow keys; the three print-file pictures and
// the STL export of two models on two extruders, which korvoit slices; a
// model handed over by a second start while a question is open waits for
// its answer.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/adapters/system/MessageBoxIAlerts.h"
#include "app/adapters/system/SingleInstanceGuard.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintTabModel.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/ports/UnitsQuestion.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/ObjectManipulationPopover.h"
#include "app/ui/print/OpenGLView.h"
#include "app/ui/print/PrintTabToolsView.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/SaveAsDialog.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "tests/app/model_files.h"
#include "tests/app/temp_folder.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

constexpr int kPatience = 20000;
const QColor kWhite(255, 255, 255);

struct PrintTabFixture {
  // The questions are answered from the fixture's script, or by the user in
  // the program's message boxes (`messageBoxes`); the shelf page records
  // what it is asked, or is the program's own.
  explicit PrintTabFixture(IAlerts* messageBoxes = nullptr, bool programShelfPage = false) {
    window.fixture.questionPort = messageBoxes;
    if (programShelfPage) {
      WindowPageFactory::Services services;
      services.storage = &window.fixture.shelf;
      programPages.emplace(std::move(services));
      window.pages.makeProgramShelfPage = [this](const MainWindowParts& parts) {
        return programPages->makeShelfPage(parts);
      };
    }
    window.fixture.makeViewer = [] { return std::make_unique<QRNOpenGLWrapper>(); };
    // Both help overlays were seen: dropped models go on to the print tab.
    window.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
    window.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
    window.delegate = window.fixture.makeDelegate();
    // Wide enough for the 3D view, its models list and the printers.
    controller().window()->resize(1400, 700);
    controller().window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
  }
  ~PrintTabFixture() {
    // The viewer's one manager outlives the window: the next test starts
    // with an empty bed.
    if (window.controller && controller().printTabView() && tab().openGLView()) logic().unloadAllModels();
  }

  MainWindowShell& controller() {
    if (!window.controller) window.makeController();
    return *window.controller;
  }
  PrintTabView& tab() { return *controller().printTabView(); }
  PrintTabModel& logic() { return window.delegate->printTab().logic(); }
  PrintTabObjectTools& tools() { return window.delegate->printTab().tools(); }
  OpenGLView& view() { return *tab().openGLView(); }
  int selectedTab() const { return window.delegate->navigation().selectedTab(); }
  // The questions asked so far (a drop may ask whether to go on).
  std::size_t questionsAsked() const { return window.fixture.questions.asked.size(); }

  void dropFiles(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    ASSERT_NE(controller().draggingEntered(&data, Qt::CopyAction), Qt::IgnoreAction);
    // A file from the desktop was not analysed by the cloud: "Yes" goes on.
    window.fixture.questions.answers = {IAlerts::kSecondButton};
    controller().performDragOperation(&data);
  }
  // Waits until the models sent are loaded and drawn.
  bool waitForModels(int count) {
    return QTest::qWaitFor(
        [&] {
          return controller().printTabView() && tab().openGLView() && view().logic().openGLWrapper() &&
                 logic().globalListOfModels().size() == count && logic().modelsToLoad().isEmpty();
        },
        kPatience);
  }
  QImage frame() { return view().grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  bool frontViewIsBmp() {
    QFile file(window.delegate->printTab().logic().frontViewBmpImagePath());
    return file.open(QIODevice::ReadOnly) && file.read(2) == "BM";
  }

  TempFolder folder;
  std::optional<WindowPageFactory> programPages;
  WindowFixture window{false};
};

QString sample(const char* name) { return QStringLiteral(VELMORA_SAMPLES_DIR "/") + QLatin1String(name); }

bool isRed(QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60; }
// The bed: a light grey, neither the white background nor the model.
bool isBed(QRgb pixel) {
  return !isRed(pixel) && std::abs(qRed(pixel) - qGreen(pixel)) < 16 && qRed(pixel) < 250 && qRed(pixel) > 100;
}

// A selected model's highlight: a blue green.
bool isSelectedColour(QRgb pixel) { return qGreen(pixel) > qRed(pixel) + 30 && qBlue(pixel) > qRed(pixel) + 20; }

// The centre of the red (or other) pixels, or (-1, -1) when there are none.
QPointF redCentre(const QImage& image, bool (*inModel)(QRgb) = isRed) {
  double x = 0, y = 0;
  int count = 0;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      if (!inModel(image.pixel(column, row))) continue;
      x += column;
      y += row;
      ++count;
    }
  }
  return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

// The same, from the view's centre: the toolbar above the view may change
// its height while a tool is on.
QPointF redFromCentre(const QImage& image, bool (*inModel)(QRgb) = isRed) {
  const QPointF centre = redCentre(image, inModel);
  return centre.x() < 0 ? centre : centre - QPointF(image.width() / 2.0, image.height() / 2.0);
}

ViewerCartridge red() { return {0, std::array<double, 4>{0.9, 0.1, 0.1, 1.0}}; }

int redPixelCount(const QImage& image);

// The sample cube dropped on the window, red, seen from the top: a point on
// its wall right of the centre, or (-1, -1) when it does not show there.
QPoint redCubeFromTop(PrintTabFixture& f) {
  f.dropFiles({sample("cube_Left.stl")});
  if (!f.waitForModels(1)) return {-1, -1};
  f.view().logic().assighExtruderData(red(), std::nullopt, 0);
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  const QImage image = f.frame();
  const QPoint wall = QPoint(image.width() / 2, image.height() / 2) + QPoint(22, 0);
  return isRed(image.pixel(wall)) ? wall : QPoint(-1, -1);
}

// A click on the model there selects it.
bool selectAt(PrintTabFixture& f, QPoint at) {
  QTest::mouseClick(&f.view(), Qt::LeftButton, {}, at);
  return QTest::qWaitFor([&] { return f.logic().areObjectsSelected(); }, kPatience);
}

void press(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const QPointF local(at);
  QMouseEvent event(type, local, widget.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

TEST(PrintTabGuiTest, TheDroppedCubeShowsOnTheBedAndIsPickedMovedAndPutBack) {
  PrintTabFixture f;
  f.dropFiles({sample("cube_Left.stl")});
  ASSERT_TRUE(f.waitForModels(1));
  const std::size_t askedAfterDrop = f.questionsAsked();
  EXPECT_EQ(f.selectedTab(), kPrintTab);
  ASSERT_EQ(f.logic().globalListOfModels().constFirst()->modelName, QStringLiteral("cube_Left"));

  // Seen from the top with a red material: the cube at the centre, the bed
  // all around it.
  f.view().logic().assighExtruderData(red(), std::nullopt, 0);
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  QImage image = f.frame();
  const QPoint centre(image.width() / 2, image.height() / 2);
  // The sample cube has a hole through its middle: its walls fill the
  // centre of the view around it.
  int red = 0;
  for (int dy = -20; dy < 20; ++dy) {
    for (int dx = -20; dx < 20; ++dx) red += isRed(image.pixel(centre + QPoint(dx, dy)));
  }
  EXPECT_GT(red, 40 * 40 / 4);
  for (const QPoint offset : {QPoint(-80, 0), QPoint(80, 0), QPoint(0, -80), QPoint(0, 80)}) {
    EXPECT_TRUE(isBed(image.pixel(centre + offset))) << std::hex << image.pixel(centre + offset);
  }
  const QPoint wall = centre + QPoint(22, 0);
  ASSERT_TRUE(isRed(image.pixel(wall))) << std::hex << image.pixel(wall);
  ASSERT_GE(redCentre(image).x(), 0);
  const QPointF before = redFromCentre(image);

  // A click selects it: the list row and the menu's Move follow.
  QTest::mouseClick(&f.view(), Qt::LeftButton, {}, wall);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.logic().areObjectsSelected(); }, kPatience));
  EXPECT_TRUE(f.tab().modelsList()->isRowHighlighted(0));
  EXPECT_TRUE(f.tab().menuAction(QStringLiteral("Move"))->isEnabled());
  EXPECT_FALSE(f.tab().menuAction(QStringLiteral("Undo"))->isEnabled());

  // In move mode a drag carries it along with the pointer: across the
  // screen it follows the pointer; up and down the screen moves it back and
  // forth on the bed, which the view from the top does not show.
  f.tab().menuAction(QStringLiteral("Move"))->trigger();
  f.window.fixture.scheduler.advance(std::chrono::milliseconds(0));  // the menu's switch runs next
  ASSERT_TRUE(f.tools().moveEnabled());
  const QPoint shift(40, 0);
  press(f.view(), QEvent::MouseButtonPress, wall, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) {
    press(f.view(), QEvent::MouseMove, wall + shift * step / 4, Qt::LeftButton);
  }
  press(f.view(), QEvent::MouseButtonRelease, wall + shift, Qt::NoButton);
  EXPECT_TRUE(f.logic().isUndoEnabled());
  // A click on the bed deselects it (its own colour again) and ends the
  // move mode.
  QTest::mouseClick(&f.view(), Qt::LeftButton, {}, centre + QPoint(-150, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.logic().areObjectsSelected(); }, kPatience));
  EXPECT_FALSE(f.tools().moveEnabled());
  EXPECT_FALSE(f.tab().modelsList()->isRowHighlighted(0));
  image = f.frame();
  const QPointF moved = redFromCentre(image);
  EXPECT_NEAR(moved.x() - before.x(), shift.x(), 2.0);
  EXPECT_NEAR(moved.y() - before.y(), shift.y(), 2.0);
  EXPECT_TRUE(f.tab().menuAction(QStringLiteral("Undo"))->isEnabled());

  // Undo puts it back, and redo is offered.
  f.tab().menuAction(QStringLiteral("Undo"))->trigger();
  image = f.frame();
  const QPointF back = redFromCentre(image);
  EXPECT_NEAR(back.x(), before.x(), 1.0);
  EXPECT_NEAR(back.y(), before.y(), 1.0);
  EXPECT_FALSE(f.logic().isUndoEnabled());
  EXPECT_TRUE(f.logic().isRedoEnabled());
  EXPECT_EQ(f.questionsAsked(), askedAfterDrop);
}

TEST(PrintTabGuiTest, ThePopoversStepButtonsAndArrowKeysMoveTheCube) {
  PrintTabFixture f;
  const QPoint wall = redCubeFromTop(f);
  ASSERT_GE(wall.x(), 0);
  ASSERT_TRUE(selectAt(f, wall));
  // Selected, it shows in the highlight colour.
  auto where = [&f] { return redFromCentre(f.frame(), isSelectedColour); };
  const QPointF before = where();
  ASSERT_GE(redCentre(f.frame(), isSelectedColour).x(), 0);

  // The toolbar's move button opens the popover under it.
  QAbstractButton* toolbarMove = f.controller().optionView()->translateModelButton();
  ASSERT_TRUE(toolbarMove->isVisible());
  QTest::mouseClick(toolbarMove, Qt::LeftButton);
  ObjectManipulationPopover* popover = f.tab().toolsView()->popover();
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(popover->isVisible());
  EXPECT_TRUE(toolbarMove->isChecked());

  // Move right held for ten ticks: ten millimetres to the right.
  QAbstractButton* right = popover->stepButton(ObjectManipulationViewController::Right);
  ASSERT_NE(right, nullptr);
  QTest::mousePress(right, Qt::LeftButton);
  f.window.fixture.scheduler.advance(StepButton::kInterval * 9);
  QTest::mouseRelease(right, Qt::LeftButton);
  EXPECT_TRUE(f.logic().isUndoEnabled());
  const QPointF tenRight = where();
  const double perTenMm = tenRight.x() - before.x();
  EXPECT_GT(perTenMm, 10.0);
  EXPECT_NEAR(tenRight.y(), before.y(), 1.0);

  // Left arrow held (a key-down and four repeats): five millimetres back.
  QWindow* window = f.controller().window()->windowHandle();
  for (int down = 0; down < 5; ++down) QTest::keyPress(window, Qt::Key_Left, {}, -1);
  QTest::keyRelease(window, Qt::Key_Left);
  const QPointF fiveBack = where();
  EXPECT_NEAR(fiveBack.x() - before.x(), perTenMm / 2, 2.0);

  // Each press and each key hold is one undo step.
  f.tab().menuAction(QStringLiteral("Undo"))->trigger();
  EXPECT_NEAR(where().x(), tenRight.x(), 1.0);
  f.tab().menuAction(QStringLiteral("Undo"))->trigger();
  EXPECT_NEAR(where().x(), before.x(), 1.0);
  EXPECT_FALSE(f.logic().isUndoEnabled());

  // Its close button closes it; the move tool stays on until switched off.
  QTest::mouseClick(popover->findChild<QAbstractButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
  EXPECT_EQ(f.tab().toolsView()->popover(), nullptr);
  EXPECT_FALSE(toolbarMove->isChecked());
  EXPECT_TRUE(f.view().logic().moveEnabled());
}

std::array<int, 3> plateAngles(ModelViewer& viewer) {
  return {viewer.getXRotatePlatformAngle(), viewer.getYRotatePlatformAngle(), viewer.getZRotatePlatformAngle()};
}

// Save in the dialog of a print file the printer could not take (wired as
// the program wires it): the file takes the typed name in the print-file
// folder, the 3D view turns isometric and the Shelf tab comes forward
// showing the file. Only a shelf model of exactly that name (case
// included) takes the name.
TEST(PrintTabGuiTest, SavingAPrintFileEndsOnTheShelfShowingItWithTheViewIsometric) {
  PrintTabFixture f;
  f.dropFiles({sample("cube_Left.stl")});
  ASSERT_TRUE(f.waitForModels(1));
  ModelViewer& viewer = *f.view().logic().openGLWrapper();
  const std::array<int, 3> isometric = plateAngles(viewer);
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  ASSERT_NE(plateAngles(viewer), isometric);

  // A model "bracket" is on the shelf.
  const QString bracket = f.folder.file(QStringLiteral("bracket.stl"));
  ASSERT_TRUE(QFile::copy(sample("cube_Left.stl"), bracket));
  LaunchFixture& app = f.window.fixture;
  bool added = false;
  QObject adding;
  f.window.delegate->shelfImporter().addLocalFileToShelf(
      bracket, true, &adding,
      [&added](const ShelfAddResult& result) { added = result.status == ShelfAddResult::Status::Added; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, kPatience));
  ASSERT_TRUE(app.shelf.hasModelNamed(QStringLiteral("bracket")));

  const QString folder = app.supportFolder + QStringLiteral("/KorvoFiles");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile made(folder + QStringLiteral("/cube_Left.korvo3"));
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.write("print file");
  made.close();
  AppDelegate& delegate = *f.window.delegate;
  // As the program wires it: the store's names, the delegate's shelf.
  QPointer<SaveAsDialog> dialog =
      SaveAsDialog::open(f.controller().window(), {folder, &app.shelf, &delegate}, made.fileName(), false);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->textValue(), QStringLiteral("cube_Left"));
  auto save = [&](const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, name);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };

  save(QStringLiteral("bracket"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("on the shelf")));
  EXPECT_EQ(f.selectedTab(), kPrintTab);
  EXPECT_TRUE(made.exists());

  save(QStringLiteral("Bracket"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.selectedTab() == kShelfTab; }, kPatience));
  EXPECT_FALSE(dialog);
  EXPECT_FALSE(made.exists());
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Bracket.korvo3")));
  EXPECT_EQ(f.window.pages.shelf->calls.filter(QStringLiteral("showModelOnShelf")),
            QStringList{QStringLiteral("showModelOnShelf Bracket")});
  EXPECT_EQ(f.controller().currentTabItem(), kShelfTab);
  EXPECT_EQ(plateAngles(viewer), isometric);
}

// A move the plate refuses moves nothing and says why: a typed one in an
// alert, a step in the popover's line; one that fits moves and says nothing.
TEST(PrintTabGuiTest, AMoveThePlateRefusesSaysWhy) {
  PrintTabFixture f;
  const QPoint wall = redCubeFromTop(f);
  ASSERT_GE(wall.x(), 0);
  ASSERT_TRUE(selectAt(f, wall));
  auto where = [&f] { return redFromCentre(f.frame(), isSelectedColour); };
  ASSERT_GE(redCentre(f.frame(), isSelectedColour).x(), 0);
  QTest::mouseClick(f.controller().optionView()->translateModelButton(), Qt::LeftButton);
  ObjectManipulationPopover* popover = f.tab().toolsView()->popover();
  ASSERT_NE(popover, nullptr);
  auto* input = popover->findChild<QLineEdit*>(QStringLiteral("inputTextField"));
  auto* apply = popover->findChild<QAbstractButton*>(QStringLiteral("applyButton"));
  auto* line = popover->findChild<QLabel*>(QStringLiteral("manipulationWarning"));
  ASSERT_TRUE(input && apply && line);
  const std::size_t askedBefore = f.questionsAsked();

  struct Case {
    const char* typed;
    bool refused;
  };
  for (const Case& c : {Case{"150", true}, Case{"-150", true}, Case{"5", false}}) {
    SCOPED_TRACE(c.typed);
    const QPointF from = where();
    const std::size_t asked = f.questionsAsked();
    input->setText(QLatin1String(c.typed));
    QTest::mouseClick(apply, Qt::LeftButton);
    if (c.refused) {
      ASSERT_EQ(f.questionsAsked(), asked + 1);
      const AlertRequest& alert = f.window.fixture.questions.asked.back();
      EXPECT_EQ(alert.message, QStringLiteral("The selected models cannot be moved there: they would not fit the "
                                              "bounds of the build plate."));
      EXPECT_TRUE(alert.informativeText.contains(c.typed[0] == '-' ? QStringLiteral("past the left edge")
                                                                   : QStringLiteral("past the right edge")))
          << alert.informativeText.toStdString();
      EXPECT_NEAR(where().x(), from.x(), 1.0);
    } else {
      EXPECT_EQ(f.questionsAsked(), asked);
      EXPECT_GT(where().x(), from.x() + 2.0);
    }
  }
  EXPECT_EQ(f.questionsAsked(), askedBefore + 2);

  // Held against the right edge, the step button moves nothing more, and
  // the popover's line says why (no alert while it is held).
  QAbstractButton* right = popover->stepButton(ObjectManipulationViewController::Right);
  ASSERT_NE(right, nullptr);
  input->setText(QStringLiteral("150"));
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_TRUE(line->isHidden());
  QTest::mousePress(right, Qt::LeftButton);
  f.window.fixture.scheduler.advance(StepButton::kInterval * 200);
  QTest::mouseRelease(right, Qt::LeftButton);
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), QStringLiteral("The models were not moved: they would be past the right edge of the build "
                                         "plate."));
  EXPECT_EQ(f.questionsAsked(), askedBefore + 3);

  // Undo puts the models back (the typed move that fitted): the line no
  // longer holds and goes, with the popover still open.
  QPushButton* undo = f.tab().undoButton();
  ASSERT_TRUE(undo->isEnabled());
  const QPointF before = where();
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_LT(where().x(), before.x() - 2.0);
  EXPECT_EQ(f.tab().toolsView()->popover(), popover);
  EXPECT_TRUE(line->isHidden());
}

// The print file's pictures show the models in their materials, also when
// the pointer last rested on one (the view's hover highlight).
TEST(PrintTabGuiTest, ThePrintFilePicturesShowTheModelsInTheirMaterialsNotTheHighlight) {
  PrintTabFixture f;
  const QPoint wall = redCubeFromTop(f);
  ASSERT_GE(wall.x(), 0);
  press(f.view(), QEvent::MouseMove, wall, Qt::NoButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return redCentre(f.frame(), isSelectedColour).x() >= 0; }, kPatience));

  f.view().logic().generateZPBImagesForModel();
  for (const QString& path : {f.logic().frontViewImagePath(), f.logic().isometricImagePath()}) {
    SCOPED_TRACE(path.toStdString());
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(redPixelCount(picture), 0);
    EXPECT_LT(redCentre(picture, isSelectedColour).x(), 0);
  }
}

TEST(PrintTabGuiTest, FrontSideAndTopGiveTheirNamedViews) {
  PrintTabFixture f;
  f.dropFiles({sample("cube_Left.stl")});
  ASSERT_TRUE(f.waitForModels(1));
  ModelViewer& viewer = *f.view().logic().openGLWrapper();
  struct Case {
    const char* key;
    int value;
    std::array<int, 3> angles;
  };
  for (const Case& c : {Case{"Front", 2, {0, 0, 0}}, Case{"Side", 3, {0, 0, 90}}, Case{"Top", 4, {90, 0, 0}}}) {
    SCOPED_TRACE(c.key);
    f.tab().menuAction(QString::fromLatin1(c.key))->trigger();
    EXPECT_EQ(f.logic().previewController().currentValue(), c.value);
    EXPECT_TRUE(f.logic().previewController().isOn(c.value));
    EXPECT_EQ((std::array<int, 3>{viewer.getXRotatePlatformAngle(), viewer.getYRotatePlatformAngle(),
                                  viewer.getZRotatePlatformAngle()}),
              c.angles);
    EXPECT_EQ(f.selectedTab(), kPrintTab);
    EXPECT_FALSE(f.logic().areObjectsSelected());
  }
}

// A wide slab with a thin column standing on it: which way up a picture
// shows it is plain, from the front and from above.
QString writeSlabAndColumn(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QByteArray text("solid slab\n");
  auto box = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& face : faces) {
      text += "facet normal 0 0 0\nouter loop\n";
      for (int corner : face) {
        text += QStringLiteral("vertex %1 %2 %3\n").arg(v[corner][0]).arg(v[corner][1]).arg(v[corner][2]).toLatin1();
      }
      text += "endloop\nendfacet\n";
    }
  };
  box(-15, -15, 0, 15, 15, 4);
  box(-2, -2, 4, 2, 2, 34);
  text += "endsolid slab\n";
  file.write(text);
  return path;
}

// How many pixels of a row are not white.
int drawnWidth(const QImage& image, int row) {
  int count = 0;
  for (int column = 0; column < image.width(); ++column) count += image.pixel(column, row) != kWhite.rgb();
  return count;
}

// The first and last rows that are not all white.
std::pair<int, int> drawnRows(const QImage& image) {
  int first = -1, last = -1;
  for (int row = 0; row < image.height(); ++row) {
    if (drawnWidth(image, row) == 0) continue;
    if (first < 0) first = row;
    last = row;
  }
  return {first, last};
}

TEST(PrintTabGuiTest, ThePrintFilePicturesAreWrittenAtTheirSizesUpright) {
  PrintTabFixture f;
  f.dropFiles({writeSlabAndColumn(f.folder.file(QStringLiteral("post.stl")))});
  ASSERT_TRUE(f.waitForModels(1));
  f.view().logic().generateZPBImagesForModel();

  struct Picture {
    QString path;
    const char* suffix;
    int side;
  };
  const QString handOff = f.logic().handOffFolder();
  for (const Picture& picture : {Picture{f.logic().frontViewImagePath(), "_FrontView_", 300},
                                 Picture{f.logic().frontViewBmpImagePath(), "_FrontViewBmp_", 156},
                                 Picture{f.logic().isometricImagePath(), "_Isometric_", 300}}) {
    SCOPED_TRACE(picture.suffix);
    EXPECT_TRUE(picture.path.startsWith(handOff + QLatin1Char('/'))) << picture.path.toStdString();
    EXPECT_TRUE(picture.path.contains(QStringLiteral("post") + QLatin1String(picture.suffix)));
    QImage image(picture.path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(picture.side, picture.side));
    image = image.convertToFormat(QImage::Format_RGB32);
    // Upright: the slab, widest, below the column.
    const auto [first, last] = drawnRows(image);
    ASSERT_GE(first, 0);
    ASSERT_GT(last - first, picture.side / 5);
    int widest = first;
    for (int row = first; row <= last; ++row) {
      if (drawnWidth(image, row) > drawnWidth(image, widest)) widest = row;
    }
    EXPECT_GT(widest, (first + last) / 2);
    EXPECT_LT(drawnWidth(image, first + (last - first) / 5), drawnWidth(image, widest) / 2);
  }
  EXPECT_TRUE(f.frontViewIsBmp());
  // The print tab's own frames draw at its size again.
  const QImage frame = f.frame();
  EXPECT_EQ(frame.size(), f.view().size() * f.view().devicePixelRatioF());
}

TEST(PrintTabGuiTest, TwoModelsOnTwoExtrudersExportForKorvoitToSlice) {
  PrintTabFixture f;
  f.dropFiles({sample("cube_Left.stl"), sample("cube_Right.stl")});
  ASSERT_TRUE(f.waitForModels(2));

  // Both models take the left extruder's red; the right extruder's blue is
  // dropped on the model right of the centre, seen from the top.
  const ViewerCartridge blue{1, std::array<double, 4>{0.1, 0.1, 0.9, 1.0}};
  f.view().logic().assighExtruderData(red(), blue, 0);
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  QImage image = f.frame();
  QPoint right(-1, -1);
  for (int column = image.width() - 1; column > image.width() / 2 && right.x() < 0; --column) {
    for (int row = 0; row < image.height(); ++row) {
      if (isRed(image.pixel(column, row))) {
        right = QPoint(column - 3, row + 3);
        break;
      }
    }
  }
  ASSERT_GE(right.x(), 0);
  OpenGLViewModel& view = f.view().logic();
  view.startDrag();
  view.updateDrag(1, {double(right.x()), double(f.view().height() - right.y())});
  view.performDrag();
  view.stopDrag();
  image = f.frame();
  EXPECT_FALSE(isRed(image.pixel(right)));

  const ExportedStlFiles files = f.logic().exportModelsForSlicing();
  ASSERT_EQ(files.count, 2);
  const QString handOff = f.logic().handOffFolder();
  EXPECT_EQ(files.file1, handOff + QStringLiteral("/cube_Left_Left.stl"));
  EXPECT_EQ(files.file2, handOff + QStringLiteral("/cube_Left_Right.stl"));

  // The job as the print tab writes it, sliced by korvoit from a support
  // folder that holds its tool folder.
  const QString support = f.folder.file(QStringLiteral("support"));
  ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/korvoit")));
  for (const QString& name : QDir(QStringLiteral(KORVOIT_TOOL_DIR)).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVOIT_TOOL_DIR "/") + name, support + QStringLiteral("/korvoit/") + name));
  }
  QFile job(handOff + QStringLiteral("/plate.xml"));
  ASSERT_TRUE(job.open(QIODevice::WriteOnly));
  job.write(
      QStringLiteral("<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n"
                     "<client_version>1.0</client_version><firmware_version>1.0</firmware_version>"
                     "<firmware_min_version>1.0</firmware_min_version><default_units>MM</default_units>"
                     "<default_raft_extruderID>-1</default_raft_extruderID>"
                     "<default_supports_extruderID>-1</default_supports_extruderID>"
                     "<default_korvo>KORVO3</default_korvo><default_layer_thickness>0.1925</default_layer_thickness>"
                     "<default_density>HOLLOW</default_density><default_hatch>LINES</default_hatch>"
                     "<x_size>50.0000</x_size><y_size>30.0000</y_size>"
                     "<Extruder><id>1</id><material>ABS_RED</material><name>%1</name></Extruder>"
                     "<Extruder><id>2</id><material>PLA_WHITE</material><name>%2</name></Extruder>"
                     "</Korvo_Creation>\n")
          .arg(files.file1, files.file2)
          .toUtf8());
  job.close();
  QProcess korvoit;
  const QString tool = support + QStringLiteral("/korvoit/korvoit");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELMORA_SUPPORT_DIR"), support);
  korvoit.setProcessEnvironment(environment);
  korvoit.setWorkingDirectory(handOff);
  korvoit.start(tool, {job.fileName(), tool});
  ASSERT_TRUE(korvoit.waitForFinished(300000));
  EXPECT_EQ(korvoit.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korvoit.exitCode(), 0) << korvoit.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(handOff + QStringLiteral("/plate.korvo3")));
  EXPECT_TRUE(QFile::exists(handOff + QStringLiteral("/plate_summary.xml")));
}

// Logging out takes the cloud's models off the bed and out of the list;
// leaving the tab stops the view, and choosing it shows the same models.

int redPixelCount(const QImage& image) {
  int count = 0;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) count += isRed(image.pixel(column, row));
  }
  return count;
}

QStringList listedNames(const PrintTabView& tab) {
  QStringList names;
  for (int row = 0; row < tab.modelsList()->count(); ++row) names.append(tab.modelsList()->item(row)->text());
  return names;
}

// Both sample models in red, seen from the top.
int dropCubeAndPeg(PrintTabFixture& f) {
  f.dropFiles({sample("cube_Left.stl"), sample("cube_Right.stl")});
  if (!f.waitForModels(2)) return 0;
  f.view().logic().assighExtruderData(red(), std::nullopt, 0);
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  return redPixelCount(f.frame());
}

TEST(PrintTabGuiTest, LoggingOutTakesTheCloudModelsOffTheBedAndTheListAndLeavesTheLocalOnes) {
  PrintTabFixture f;
  const int both = dropCubeAndPeg(f);
  ASSERT_GT(both, 0);
  ASSERT_EQ(listedNames(f.tab()), (QStringList{QStringLiteral("cube_Left"), QStringLiteral("cube_Right")}));

  // The cube came from the cloud shelf, the peg beside it is local; the user
  // logs out from the account entry of the main window.
  f.logic().globalListOfModels().at(0)->isFromCloud = true;
  f.window.fixture.account.loggedIn = true;
  f.window.fixture.questions.answers = {IAlerts::kFirstButton};
  f.controller().rightMenu().didpressLoginLogoutButton(nullptr);
  EXPECT_EQ(f.window.fixture.account.logouts, 1);
  EXPECT_EQ(listedNames(f.tab()), QStringList{QStringLiteral("cube_Right")});
  EXPECT_EQ(f.window.delegate->shelf().globalModelsList.size(), 1);
  // Only the peg, much smaller than the cube, is left on the bed.
  const int peg = redPixelCount(f.frame());
  EXPECT_GT(peg, 0);
  EXPECT_LT(peg, both / 2);

  // Any other way out of the account (the printer page, a web page) does
  // the same once the logout is done.
  f.logic().globalListOfModels().at(0)->isFromCloud = true;
  for (VPLoginServiceDelegate* observer : f.window.fixture.account.observers) observer->didFinishLogout();
  EXPECT_TRUE(listedNames(f.tab()).isEmpty());
  EXPECT_TRUE(f.logic().globalListOfModels().isEmpty());
  EXPECT_EQ(redPixelCount(f.frame()), 0);
}

TEST(PrintTabGuiTest, LeavingTheTabStopsTheViewAndChoosingItAgainShowsTheSameModels) {
  PrintTabFixture f;
  const int both = dropCubeAndPeg(f);
  ASSERT_GT(both, 0);

  f.window.delegate->navigation().shelfTabClicked();
  EXPECT_FALSE(f.logic().openGLLoaded());
  EXPECT_FALSE(f.view().logic().isRendering());

  f.window.delegate->navigation().printTabClicked();
  EXPECT_TRUE(f.logic().openGLLoaded());
  EXPECT_TRUE(f.view().logic().isRendering());
  EXPECT_EQ(listedNames(f.tab()), (QStringList{QStringLiteral("cube_Left"), QStringLiteral("cube_Right")}));
  // The same two models, no copies, from the top again.
  f.tab().menuAction(QStringLiteral("Top"))->trigger();
  EXPECT_NEAR(redPixelCount(f.frame()), both, both / 20);
}

// Answers the inch question with inches and notes what it was asked.
struct InchesAnswered : UnitsQuestion {
  bool numbersAreMillimetres(const UnitsConversionModel& model) override {
    asked.append({model.xExtent, model.yExtent, model.zExtent});
    return false;
  }
  QList<std::array<float, 3>> asked;
};

// A model named on the command line of a first start (opened before the
// window loads, its size not known yet) reaches the plate once the window
// has loaded and its helps were seen, is asked the inch question with the
// size the view measured, and loads at the answer's scale.
TEST(PrintTabGuiTest, AModelOpenedAtStartReachesThePlateAndIsAskedItsUnits) {
  WindowFixture window{false};
  InchesAnswered question;
  window.fixture.makeViewer = [] { return std::make_unique<QRNOpenGLWrapper>(); };
  window.fixture.unitsQuestion = &question;
  window.delegate = window.fixture.makeDelegate();
  const QString path = window.temp.file(QStringLiteral("peg.stl"));
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("solid peg\n");
    const char* faces[4][3] = {{"0 0 0", "2 0 0", "0 2 0"},
                               {"0 0 0", "0 2 0", "0 0 2"},
                               {"0 0 0", "0 0 2", "2 0 0"},
                               {"2 0 0", "0 0 2", "0 2 0"}};
    for (const auto& face : faces) {
      out.write(" facet normal 0 0 0\n  outer loop\n");
      for (const char* vertex : face) out.write(QByteArray("   vertex ") + vertex + "\n");
      out.write("  endloop\n endfacet\n");
    }
    out.write("endsolid peg\n");
  }
  window.delegate->applicationOpenFiles({path});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.delegate->modelLoading().isIdle(); }, kPatience));
  EXPECT_TRUE(window.delegate->printTabModel().globalListOfModels().isEmpty());

  // The window loads; a second later the model goes on (a file from the
  // desktop was not analysed by the cloud: "Yes" goes on).
  window.fixture.questions.answers = {IAlerts::kSecondButton};
  window.makeController();
  window.controller->window()->resize(1400, 700);
  window.controller->window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.controller->window()));
  window.fixture.scheduler.advance(std::chrono::milliseconds(ModelLoadFlow::kDesktopOpenDelayMs));
  // It goes once the user has passed the shelf's help; its units are asked
  // once the Print tab's help is passed.
  EXPECT_NE(window.delegate->navigation().selectedTab(), kPrintTab);
  window.controller->didContinueShelfHelp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.controller->helpOverlay() != nullptr; }, kPatience));
  QTest::mouseClick(window.controller->helpOverlay()->igotitButton, Qt::LeftButton);
  PrintTabModel& logic = window.delegate->printTab().logic();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logic.openGLLoaded() && logic.modelsToLoad().isEmpty(); }, kPatience));
  EXPECT_EQ(window.delegate->navigation().selectedTab(), kPrintTab);
  ASSERT_EQ(logic.globalListOfModels().size(), 1);
  ASSERT_EQ(question.asked.size(), 1);
  for (const float extent : question.asked.constFirst()) EXPECT_NEAR(extent, 2.0f, 0.01f);
  // Answered inches: 25.4 times larger on the bed.
  const std::array<double, 3> onBed = window.controller->printTabView()->openGLView()->logic().getExtendsAllParts();
  for (const double extent : onBed) EXPECT_NEAR(extent, 50.8, 0.1);
  logic.unloadAllModels();
}

// A second start hands a model over while the user is asked whether to
// unload the selected model: the hand-over waits for the answer, "Yes"
// unloads the model the question was about, and then the new model's
// questions come, one at a time.
TEST(PrintTabGuiTest, AModelHandedOverWhileUnloadingIsAskedWaitsAndYesUnloadsTheSelectedModel) {
  MessageBoxIAlerts messageBoxes;
  // The program's shelf page asks whether a new model replaces those on
  // the plate.
  PrintTabFixture f(&messageBoxes, true);
  // The running program's guard, wired as the program wires it.
  const QString instance = f.folder.file(QStringLiteral("instance"));
  SingleInstanceGuard running(instance);
  ASSERT_TRUE(running.listen());
  AppDelegate& delegate = *f.window.delegate;
  QObject::connect(&running, &SingleInstanceGuard::filesReceived, &delegate,
                   [&delegate](const QStringList& paths) { delegate.applicationOpenFiles(paths); });
  bool handedOver = false;
  QObject::connect(&running, &SingleInstanceGuard::filesReceived, [&handedOver] { handedOver = true; });
  const QString peg = writeModelFile(f.folder.file(QStringLiteral("peg.stl")));

  // The user answers the question on top, and notes each; while asked to
  // unload, a second start hands the peg over.
  QStringList asked;
  QStringList together;
  QPointer<QMessageBox> noted;
  bool sent = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QStringList open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box && box->isVisible()) open.append(box->text());
    }
    if (open.size() > 1) together.append(open.join(QLatin1String(" + ")));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (box != noted) asked.append(box->text());
    noted = box;
    QString answer = QStringLiteral("Yes");
    if (box->text().startsWith(QLatin1String("There are models already loaded"))) {
      answer = QStringLiteral("Add to existing");
    } else if (box->text() == QLatin1String("Are you sure you want to unload the selected models?")) {
      if (!sent) {
        sent = true;
        EXPECT_TRUE(SingleInstanceGuard(instance).sendToRunningInstance({peg}));
        return;
      }
      // The user answers once the program has taken the hand-over.
      if (!handedOver || !delegate.modelLoading().isIdle()) return;
    }
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == answer) button->click();
    }
  });
  look.start(20);

  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(sample("cube_Left.stl")), QUrl::fromLocalFile(sample("cube_Right.stl"))});
  f.controller().performDragOperation(&dropped);
  ASSERT_TRUE(f.waitForModels(2));
  SelectedModelsTableView& list = *f.tab().modelsList();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.logic().areObjectsSelected(); }, kPatience));
  QTest::mouseClick(f.tab().removeButton(), Qt::LeftButton);

  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return listedNames(f.tab()).contains(QStringLiteral("peg")) && delegate.modelLoading().isIdle() &&
               f.logic().modelsToLoad().isEmpty();
      },
      kPatience));
  look.stop();
  EXPECT_TRUE(together.isEmpty()) << qPrintable(together.join(QLatin1String("; ")));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("Unanalyzed Models"),
                                QStringLiteral("Are you sure you want to unload the selected models?"),
                                QStringLiteral("There are models already loaded in the 3D View. Do you want to "
                                               "replace them and load the currently selected models, or add to "
                                               "the existing set of models?"),
                                QStringLiteral("Unanalyzed Model")}))
      << qPrintable(asked.join(QLatin1String(" / ")));
  EXPECT_EQ(listedNames(f.tab()), (QStringList{QStringLiteral("cube_Right"), QStringLiteral("peg")}))
      << qPrintable(listedNames(f.tab()).join(QLatin1String(", ")));
  EXPECT_EQ(f.selectedTab(), kPrintTab);
}

}  // namespace
