// The print tab's workspace over a recording viewer and a recording window,
// with its object tools on a clock moved by hand.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "app/core/print/PrintTabModel.h"
#include "app/core/print/PrintTabObjectTools.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_viewer_surface.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/temp_folder.h"

// Wires a PrintTabModel to an OpenGLViewModel over a fake viewer and surface, so tests can drive
// the tab without a window or OpenGL. What the tab asks of its window lands in RecordingScreen,
// mostly as text in call order, while the viewer keeps its own list of calls. A test sends models
// through the tab's logic and then compares the records. The two fixtures differ in whether initGL
// has already run.
class RecordingScreen : public PrintTabScreen {
 public:
  QStringList calls;
  bool deleteEnabled = false;
  QList<int> removed;
  // As the print tab does, closing the popover goes to the tools.
  PrintTabObjectTools* tools = nullptr;
  void translationViewControl(int index) override { calls.append(QStringLiteral("translation %1").arg(index)); }
  void showPrintTab() override { calls.append(QStringLiteral("showPrintTab")); }
  void goToPrintStatusView() override { calls.append(QStringLiteral("goToPrintStatusView")); }
  void addOfflinePrinterRetainingPrinterState() override { calls.append(QStringLiteral("addOffline")); }
  void removeOfflinePrinterRetainingPrinterState() override { calls.append(QStringLiteral("removeOffline")); }
  void setUndoControlsEnabled(bool enabled) override { calls.append(QStringLiteral("undo %1").arg(enabled)); }
  void setRedoControlsEnabled(bool enabled) override { calls.append(QStringLiteral("redo %1").arg(enabled)); }
  bool deleteButtonEnabled() const override { return deleteEnabled; }
  // Holds the positions of the latest call only and adds nothing to calls, so a test that expects
  // no removal must clear it first.
  void removeFromGlobalModelsList(const QList<int>& positions) override { removed = positions; }
  void updateMenuItems() override { calls.append(QStringLiteral("updateMenuItems")); }
  void selectListRow(int row) override { calls.append(QStringLiteral("selectRow %1").arg(row)); }
  void deselectListRows() override { calls.append(QStringLiteral("deselectRows")); }
  void reloadModelList() override { calls.append(QStringLiteral("reloadList")); }
  void closeManipulationPopover() override {
    // Recorded before the tools hear of it, so closePopover comes ahead of whatever they cause.
    // UnpreparedTab leaves tools null.
    calls.append(QStringLiteral("closePopover"));
    if (tools) tools->closePopOverScale();
  }
};

inline std::shared_ptr<QRNModel> model(const QString& name, bool printFile = false) {
  auto row = std::make_shared<QRNModel>();
  row->modelName = name;
  // No file is made: model("a") only names /shelf/a.stl, and model("job", true) names
  // /shelf/job.korvo3.
  row->modelPath = QStringLiteral("/shelf/") + name + (printFile ? QStringLiteral(".korvo3") : QStringLiteral(".stl"));
  row->isKorvoFile = printFile;
  return row;
}

// The workspace with a 3D view whose OpenGL is not set up yet (initGL sets
// it up).
struct UnpreparedTab {
  UnpreparedTab()
      : view(
            surface, [this] { return std::unique_ptr<ModelViewer>(made.release()); }, nullptr) {
    // Taken before the factory gives the fake away: release() empties made, and a second call of
    // the factory would return null.
    viewer = made.get();
    logic.setView(&view);
    view.setDelegate(&logic);
  }

  std::unique_ptr<FakeModelViewer> made = std::make_unique<FakeModelViewer>();
  FakeModelViewer* viewer = nullptr;
  FakeViewerSurface surface;
  RecordingScreen screen;
  OpenGLViewModel view;
  PrintTabModel logic{screen, nullptr};
};

struct TabFixture : ::testing::Test {
  TabFixture()
      : view(
            surface, [this] { return std::unique_ptr<ModelViewer>(made.release()); }, nullptr) {
    viewer = made.get();
    logic.setTools(&tools);
    screen.tools = &tools;
    logic.setView(&view);
    // Both directions must be joined before initGL, or its report would not reach the logic.
    view.setDelegate(&logic);
    logic.setHandOffFolder(folder.file(QStringLiteral("handoff")));
    view.initGL();  // tells the tab: the view is set up
    // Drops what the setup itself recorded, so a test sees only the calls it caused.
    viewer->clear();
    screen.calls.clear();
  }

  std::unique_ptr<FakeModelViewer> made = std::make_unique<FakeModelViewer>();
  FakeModelViewer* viewer = nullptr;
  FakeViewerSurface surface;
  RecordingScreen screen;
  ScriptedAlerts alerts;
  TempFolder folder;
  OpenGLViewModel view;
  PrintTabModel logic{screen, &alerts};
  FakeScheduler scheduler;
  // Destroyed before the workspace it works on.
  PrintTabObjectTools tools{logic, &scheduler};
};
