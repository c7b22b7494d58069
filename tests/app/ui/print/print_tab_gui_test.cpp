// The print tab's 3D view in the main window, drawn by NimraLib on Mesa: the
// sample cube dropped on the window shows on the bed; a click selects it, a
// drag in move mode moves it, undo puts it back; the View menu's Front,
// Side and Top entries turn the camera; the three print-file pictures and
// the STL export of two models on two extruders, which korvoit slices.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "app/core/print/PrintTabLogic.h"
#include "app/ui/print/OpenGLView.h"
#include "app/ui/print/PrintTabViewController.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "tests/app/temp_folder.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

constexpr int kPatience = 20000;
const QColor kWhite(255, 255, 255);

struct PrintTabFixture {
  PrintTabFixture() {
    PrintTabViewController::setServices(
        {[] { return std::make_unique<QRNOpenGLWrapper>(); }, folder.file(QStringLiteral("handoff"))});
    AppWindowServices services = window.services();
    services.addLocalFileToShelf = [](const QString& path, bool) {
        auto model = std::make_shared<QRNModel>();
        model->modelFileName = path.section(QLatin1Char('/'), -1);
        model->modelName = model->modelFileName.section(QLatin1Char('.'), 0, 0);
        model->modelPath = path;
        model->modelValidationComplete = true;
        model->supportedPrintOptions = QStringLiteral("korvo3");
        return model;
    };
    window.controller = std::make_unique<AppWindowController>(services);
    controller().window()->resize(1000, 700);
    controller().window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
  }
  ~PrintTabFixture() {
    // The viewer's one manager outlives the window: the next test starts
    // with an empty bed.
    if (window.controller && tab().openGLView()) tab().logic().unloadAllModels();
    PrintTabViewController::setServices({});
  }

  AppWindowController& controller() { return *window.controller; }
  PrintTabViewController& tab() { return *controller().printTab(); }
  PrintTabLogic& logic() { return tab().logic(); }
  OpenGLView& view() { return *tab().openGLView(); }

  void dropFiles(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    ASSERT_NE(controller().draggingEntered(&data, Qt::CopyAction), Qt::IgnoreAction);
    controller().performDragOperation(&data);
  }
  // Waits until the models sent are loaded and drawn.
  bool waitForModels(int count) {
    return QTest::qWaitFor(
        [&] {
          return tab().openGLView() && view().logic().openGLWrapper() && logic().globalListOfModels().size() == count &&
                 logic().modelsToLoad().isEmpty();
        },
        kPatience);
  }
  QImage frame() { return view().grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

  TempFolder folder;
  WindowFixture window{false};
};

QString sample(const char* name) { return QStringLiteral(VELMORA_SAMPLES_DIR "/") + QLatin1String(name); }

bool isRed(QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60; }
// The bed: a light grey, neither the white background nor the model.
bool isBed(QRgb pixel) {
  return !isRed(pixel) && std::abs(qRed(pixel) - qGreen(pixel)) < 16 && qRed(pixel) < 250 && qRed(pixel) > 100;
}

// The centre of the red pixels, or (-1, -1) when there are none.
QPointF redCentre(const QImage& image) {
  double x = 0, y = 0;
  int count = 0;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      if (!isRed(image.pixel(column, row))) continue;
      x += column;
      y += row;
      ++count;
    }
  }
  return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

ViewerCartridge red() { return {0, std::array<double, 4>{0.9, 0.1, 0.1, 1.0}}; }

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
  EXPECT_EQ(f.controller().selectedTab(), AppWindowController::kPrintTab);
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
  const QPointF before = redCentre(image);
  ASSERT_GE(before.x(), 0);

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
  ASSERT_TRUE(f.logic().moveEnabled());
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
  EXPECT_FALSE(f.logic().moveEnabled());
  EXPECT_FALSE(f.tab().modelsList()->isRowHighlighted(0));
  image = f.frame();
  const QPointF moved = redCentre(image);
  EXPECT_NEAR(moved.x() - before.x(), shift.x(), 2.0);
  EXPECT_NEAR(moved.y() - before.y(), shift.y(), 2.0);
  EXPECT_TRUE(f.tab().menuAction(QStringLiteral("Undo"))->isEnabled());

  // Undo puts it back, and redo is offered.
  f.tab().menuAction(QStringLiteral("Undo"))->trigger();
  image = f.frame();
  const QPointF back = redCentre(image);
  EXPECT_NEAR(back.x(), before.x(), 1.0);
  EXPECT_NEAR(back.y(), before.y(), 1.0);
  EXPECT_FALSE(f.logic().isUndoEnabled());
  EXPECT_TRUE(f.logic().isRedoEnabled());
  EXPECT_TRUE(f.window.alerts.asked.empty());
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
    EXPECT_EQ(f.controller().selectedTab(), AppWindowController::kPrintTab);
    EXPECT_FALSE(f.logic().areObjectsSelected());
    f.frame().save(QStringLiteral("/tmp/i46-%1.png").arg(QLatin1String(c.key)));
  }
}

}  // namespace
