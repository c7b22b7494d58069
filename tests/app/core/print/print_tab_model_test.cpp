// The print tab's workspace logic over a recording viewer and a recording
// window: loading, selection from the view and the list, removal, undo and
// its controls, view switches, the menu entries, the export for slicing and
// the pictures' names.
#include <gtest/gtest.h>

#include "app/core/base/LocalizedString.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <optional>
#include <vector>

#include "app/core/print/PrintTabModel.h"
#include "app/ports/StoreEntities.h"
#include "app/ports/UnitsQuestion.h"
#include "tests/app/core/print/print_tab_fixture.h"

namespace {

// Sending models and loading them are separate steps here: before initGL the tab can only queue
// what it is given, and setting up the view drains the queue.
TEST(PrintTabModelTest, ModelsSentBeforeTheViewIsSetUpLoadWhenItIs) {
  UnpreparedTab tab;
  FakeModelViewer* viewer = tab.viewer;
  OpenGLViewModel& view = tab.view;
  PrintTabModel& logic = tab.logic;

  const auto a = model(QStringLiteral("a"));
  const auto b = model(QStringLiteral("b"));
  logic.load3DPrintPreviewView({a, b});
  // ASSERT rather than EXPECT, because the index calls that follow make sense only with two
  // entries waiting.
  ASSERT_EQ(logic.modelsToLoad().size(), 2);
  // The index is a position in the waiting list and false means the numbers are inches, so b's
  // scale becomes 25.4, the millimetres in an inch. Index 2 is one past the end of two entries and
  // has to be ignored.
  logic.convertModelWithIndex(1, false);  // b is in inches
  logic.convertModelWithIndex(2, false);  // no such entry: nothing
  view.initGL();
  EXPECT_TRUE(logic.openGLLoaded());
  EXPECT_TRUE(logic.modelsToLoad().isEmpty());
  // The last number of a load call is the scale: 1 for the untouched a, 25.4 for b. The hand-over
  // to the graphics viewer comes once, after both files are in memory, and the camera is set again
  // afterwards so that it takes in the loaded models.
  EXPECT_EQ(viewer->calls,
            (QStringList{QStringLiteral("startRender"), QStringLiteral("loadIsometricView"),
                         QStringLiteral("loadModelInMemory /shelf/a.stl,1,1"),
                         QStringLiteral("loadModelInMemory /shelf/b.stl,1,25.4"),
                         QStringLiteral("loadModelInGraphicsViewer"), QStringLiteral("loadIsometricView")}));

  // The application's list again, with one model more: only that one loads.
  viewer->clear();
  const auto c = model(QStringLiteral("c"));
  logic.load3DPrintPreviewView({a, b, c});
  EXPECT_EQ(viewer->count(QStringLiteral("loadModelInMemory")), 1);
  // The comparison is by pointer, so it also shows that a and b kept their rows and were not added
  // a second time.
  EXPECT_EQ(logic.globalListOfModels(), (QList<std::shared_ptr<QRNModel>>{a, b, c}));
}

// Answers the units question from a script and records what it was asked.
struct ScriptedUnitsQuestion : UnitsQuestion {
  // Each call uses up one scripted answer, so a question that should not have been asked shifts
  // the answers of the models after it as well as appearing in the record.
  bool numbersAreMillimetres(const UnitsConversionModel& model) override {
    // QString::arg fills the lowest marker still left, so the order of the arg calls is the order
    // in the text. A model name that itself contained a marker such as %2 would upset the rest.
    asked.append(QStringLiteral("%1 #%2 %3x%4x%5 in %6")
                     .arg(model.name)
                     .arg(model.index)
                     .arg(double(model.xExtent))
                     .arg(double(model.yExtent))
                     .arg(double(model.zExtent))
                     .arg(model.units));
    // takeFirst must not run on an empty list. Once the script is used up the answer is false,
    // meaning inches, so a test that sets no answers sees its small models loaded at 25.4.
    return millimetres.isEmpty() ? false : millimetres.takeFirst();
  }
  QList<bool> millimetres;
  QStringList asked;
};

// Leaving x out keeps the width that the fixture's model() gave the row, which is how a test makes
// a model of unknown size. Y and Z are set in either case, so a missing width alone is enough to
// count as unknown.
std::shared_ptr<QRNModel> sized(const char* name, std::optional<double> x, double y, double z) {
  auto row = model(QString::fromLatin1(name));
  if (x) row->geometryExtentsX = *x;
  row->geometryExtentsY = y;
  row->geometryExtentsZ = z;
  return row;
}

TEST_F(TabFixture, SmallModelsAreAskedAboutOnceEachAndLoadAtTheScaleOfTheAnswer) {
  ScriptedUnitsQuestion question;
  logic.setUnitsQuestion(&question);
  // The three answers go to inch, mm and unknown in that order. The model named big takes none,
  // because one side of 6.01 is over the limit of 6.0.
  question.millimetres = {false, true, false};
  // 6.0 on every side is asked about; 6.01 on one side is not. A model whose
  // size is not known yet is measured by the view and asked about too.
  viewer->extents = {0.5, 1.0, 1.5};
  // Y and Z are sent as 1.0, but the viewer measures 0.5 x 1 x 1.5 and the question shows the
  // measured numbers, so a measurement replaces all three sides.
  const auto unknown = sized("unknown", std::nullopt, 1.0, 1.0);
  logic.load3DPrintPreviewView(
      {sized("inch", 1.0, 2.0, 3.0), sized("big", 6.0, 6.0, 6.01), sized("mm", 6.0, 6.0, 6.0), unknown});
  // The number after # is the position in the list that was sent. The model mm is therefore #2,
  // although it is the second to be asked about: big keeps its place without a question.
  EXPECT_EQ(question.asked, (QStringList{"inch #0 1x2x3 in 1", "mm #2 6x6x6 in 1", "unknown #3 0.5x1x1.5 in 1"}));
  // The filter text also matches the two thumbnail calls. They show that measuring loads the file
  // as a thumbnail and unloads it again before the first real load. The scales follow the answers:
  // inch and unknown at 25.4, mm at 1, and big at 1 without being asked.
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("ModelInMemory")),
            (QStringList{"loadThumbnailModelInMemory /shelf/unknown.stl,1", "unloadThumbnailModelInMemory",
                         "loadModelInMemory /shelf/inch.stl,1,25.4", "loadModelInMemory /shelf/big.stl,1,1",
                         "loadModelInMemory /shelf/mm.stl,1,1", "loadModelInMemory /shelf/unknown.stl,1,25.4"}));
  // The measured width is written back to the shared row, so whoever holds the model sees it.
  EXPECT_EQ(unknown->geometryExtentsX, 0.5);
  // Models already on the bed are not asked about again; a new one is.
  question.asked.clear();
  viewer->clear();
  // A copy of the tab's own list with one model appended, which is how the application sends its
  // models again.
  auto models = logic.globalListOfModels();
  models.append(sized("peg", 0.5, 0.5, 0.5));
  logic.load3DPrintPreviewView(models);
  // The peg is fifth in the list sent but is asked about as #0: the index counts the models still
  // to be loaded, not those already on the bed.
  EXPECT_EQ(question.asked, (QStringList{"peg #0 0.5x0.5x0.5 in 1"}));
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("loadModelInMemory")),
            (QStringList{"loadModelInMemory /shelf/peg.stl,1,25.4"}));
}

// A model sent before its size is known (the shelf measures it when it
// draws its thumbnail) is asked about once the size is known, before it
// loads; a file the view cannot measure is asked nothing and left to the
// load, which refuses it.
TEST(PrintTabModelTest, AModelWhoseSizeIsNotKnownYetIsAskedOnceItIs) {
  UnpreparedTab tab;
  ScriptedUnitsQuestion question;
  tab.logic.setUnitsQuestion(&question);
  const auto later = sized("later", std::nullopt, 2.0, 2.0);
  const auto broken = sized("broken", std::nullopt, 2.0, 2.0);
  // With no view set up there is nothing to measure with, so both models wait without a question.
  tab.logic.load3DPrintPreviewView({later, broken});
  EXPECT_TRUE(question.asked.isEmpty());
  // The queue holds the same shared row, so a width filled in while the model waits is seen when
  // the view is ready.
  later->geometryExtentsX = 2.0;
  // A thumbnail status of 3 makes measuring fail, which affects broken alone, since later has its
  // width by now.
  tab.viewer->thumbnailLoadStatus = 3;
  tab.view.initGL();
  EXPECT_EQ(question.asked, (QStringList{"later #0 2x2x2 in 1"}));
  // One thumbnail load, for broken. A known size is not measured again.
  EXPECT_EQ(tab.viewer->count(QStringLiteral("loadThumbnailModelInMemory")), 1);
  // The trailing space in the filter keeps to calls that carry a path. The script has no answers,
  // so later counts as inches and gets 25.4, while broken, never asked about, keeps the scale 1.
  EXPECT_EQ(tab.viewer->calls.filter(QStringLiteral("loadModelInMemory ")),
            (QStringList{"loadModelInMemory /shelf/later.stl,1,25.4", "loadModelInMemory /shelf/broken.stl,1,1"}));
}

TEST_F(TabFixture, APrintFileIsShownWithoutLoadingAndItsRowCannotBeChosen) {
  // The second argument makes the row a print file, which the tab displays without handing it to
  // the viewer as a model.
  auto job = model(QStringLiteral("job"), true);
  logic.load3DPrintPreviewView({job});
  EXPECT_TRUE(logic.isKorvoFileDisplayed());
  EXPECT_EQ(viewer->count(QStringLiteral("loadModelInMemory")), 0);
  EXPECT_FALSE(logic.tableViewShouldSelectRow());
  EXPECT_FALSE(logic.previewController().fixedViewsEnabled());
  // A list without the print file lifts both locks again, so they follow what is shown now and do
  // not stay on from the earlier job.
  logic.load3DPrintPreviewView({model(QStringLiteral("part"))});
  EXPECT_TRUE(logic.tableViewShouldSelectRow());
  EXPECT_TRUE(logic.previewController().fixedViewsEnabled());
}

TEST_F(TabFixture, AClickOnEmptySpaceClearsTheSelectionModesAndList) {
  // Move is switched on first so that the click on empty space has a mode to end, both in the
  // tools and in the view.
  tools.moveClicked(PrintTabObjectTools::Sender::Toolbar);
  EXPECT_TRUE(view.moveEnabled());
  // The argument is the index of the model hit in the view, and -1 means that nothing was hit. The
  // tab answers a hit by selecting the matching list row and showing that model's translation.
  logic.didSelectObject(2);
  EXPECT_EQ(screen.calls, (QStringList{QStringLiteral("selectRow 2"), QStringLiteral("translation 2")}));
  EXPECT_TRUE(logic.areObjectsSelected());
  screen.calls.clear();
  logic.didSelectObject(-1);
  // Just the last three calls are compared, so other window calls made earlier in the same click
  // do not break the test. The order is popover, rows, then the translation for no model.
  EXPECT_EQ(
      screen.calls.mid(screen.calls.size() - 3),
      (QStringList{QStringLiteral("closePopover"), QStringLiteral("deselectRows"), QStringLiteral("translation -1")}));
  EXPECT_EQ(tools.objManip(), nullptr);
  EXPECT_FALSE(logic.areObjectsSelected());
  EXPECT_FALSE(tools.moveEnabled());
  EXPECT_FALSE(view.moveEnabled());
}

TEST_F(TabFixture, ListRowsToggleTheirModelsInTheView) {
  // The row number reaches the viewer unchanged as its load index. Hovering goes off while a row
  // is selected.
  logic.mouseeDown(1);
  EXPECT_FALSE(view.hoverEnabled());
  // The second argument tells how many rows remain selected. With 1 left, hovering stays off and
  // the selection stands; with 0 left, both are reset.
  logic.deselectObjectAtIndex(1, 1);
  EXPECT_FALSE(view.hoverEnabled());  // another row is still selected
  EXPECT_TRUE(logic.areObjectsSelected());
  logic.deselectObjectAtIndex(0, 0);
  EXPECT_TRUE(view.hoverEnabled());
  EXPECT_FALSE(logic.areObjectsSelected());
  EXPECT_EQ(viewer->calls,
            (QStringList{QStringLiteral("selectModelWithLoadIndex 1"), QStringLiteral("deselectObjectAtIndex 1"),
                         QStringLiteral("deselectObjectAtIndex 0")}));
  // The two deselections report 0 and then -1, one less than the rows remaining, so the last one
  // leaves the window with no translation to show.
  EXPECT_EQ(screen.calls.filter(QStringLiteral("translation")),
            (QStringList{QStringLiteral("translation 0"), QStringLiteral("translation 0"),
                         QStringLiteral("translation -1")}));
}

TEST_F(TabFixture, UndoControlsFollowTheViewersDepthsAndAFailureIsToldOnce) {
  // The fake's depth is set by hand, and committing the transforms makes the tab read it and
  // refresh its controls. A depth of 1 enables undo, and a redo depth of 0 leaves redo off.
  viewer->undoDepth = 1;
  logic.commitRecorderTransforms();
  EXPECT_TRUE(logic.isUndoEnabled());
  EXPECT_FALSE(logic.isRedoEnabled());
  EXPECT_TRUE(logic.menuState().isUndoEnabled);

  // These are the depths the viewer is to report once the undo is done: the one step has moved
  // from the undo side to the redo side.
  viewer->undoDepth = 0;
  viewer->redoDepth = 1;
  logic.undoClicked();
  EXPECT_TRUE(alerts.asked.empty());
  EXPECT_FALSE(logic.isUndoEnabled());
  EXPECT_TRUE(logic.isRedoEnabled());
  // The pattern needs a space after the word, which keeps to the calls that set a control. mid(2)
  // skips the pair sent by the commit and leaves the pair sent by the undo.
  EXPECT_EQ(screen.calls.filter(QRegularExpression(QStringLiteral("^(undo|redo) "))).mid(2),
            (QStringList{QStringLiteral("undo 0"), QStringLiteral("redo 1")}));

  // A status other than the usual one stands for a redo that failed, and the user is told by
  // exactly one alert.
  viewer->redoStatus = 5;
  logic.redoClicked();
  // The size has to be asserted first, because the next lines read entry 0.
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].message, QStringLiteral("Unknown Error Occurred while trying to redo previous operation"));
  EXPECT_EQ(alerts.asked[0].icon, QStringLiteral("Actions-failed"));
}

// Undo and redo move models outside the view's own input: the tab asks the
// viewer's tools, and the view draws the result, hovering again over the
// models where they now are.
TEST_F(TabFixture, UndoAndRedoReachTheViewersToolsAndTheNextFrameShowsThem) {
  // One frame is drawn and its calls are cleared, so the hover counted at the end can come only
  // from a frame after the undo and redo.
  view.drawView();
  viewer->clear();
  // The count so far is kept because earlier drawing may have flushed already. Undo and redo are
  // expected to add one flush each.
  const int flushes = surface.flushes;
  logic.undoClicked();
  logic.redoClicked();
  EXPECT_EQ(viewer->calls, (QStringList{QStringLiteral("undo"), QStringLiteral("redo")}));
  EXPECT_EQ(surface.flushes, flushes + 2);
  // Hovering was missing from the calls right after the clicks and appears here, so it belongs to
  // drawing the frame and not to the undo itself.
  view.drawView();
  EXPECT_EQ(viewer->count(QStringLiteral("hover")), 1);
}

// A model whose file does not load is not listed: the rows stay the view's
// load indexes (the plate check names models by them).
TEST_F(TabFixture, AModelThatDoesNotLoadIsNotListed) {
  const auto a = model(QStringLiteral("a"));
  const auto empty = model(QStringLiteral("empty"));
  const auto c = model(QStringLiteral("c"));
  // The status is set by path, so a and c still load normally and just the middle model fails.
  viewer->loadStatusFor[QStringLiteral("/shelf/empty.stl")] = 0x301;
  logic.load3DPrintPreviewView({a, empty, c});
  EXPECT_EQ(logic.globalListOfModels(), (QList<std::shared_ptr<QRNModel>>{a, c}));
  // The window is told to drop row 1. After that c, sent at position 2, stands at row 1, the index
  // it has in the view, which never counted the failed file.
  EXPECT_EQ(screen.removed, QList<int>{1});
}

TEST_F(TabFixture, RemovalAsksFirstAndRemovesThePositionsFromBothLists) {
  const auto a = model(QStringLiteral("a"));
  const auto b = model(QStringLiteral("b"));
  const auto c = model(QStringLiteral("c"));
  logic.load3DPrintPreviewView({a, b, c});
  // The fake viewer reports these load indexes as deleted, and the tab takes the rows to remove
  // from that report.
  viewer->deletedIndexes = {0, 2};

  // The answer No must stop before the viewer is asked to delete, since the tab's list and the
  // viewer's models have to stay the same length.
  alerts.answers = {IAlerts::kSecondButton};  // No
  logic.deleteModelWithPrompt();
  EXPECT_EQ(viewer->count(QStringLiteral("deleteCurrentlySelectedObjects")), 0);
  EXPECT_EQ(logic.globalListOfModels().size(), 3);
  EXPECT_EQ(alerts.asked.back().message, QStringLiteral("Are you sure you want to unload the selected models?"));
  EXPECT_EQ(alerts.asked.back().buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));

  alerts.answers = {IAlerts::kFirstButton};
  logic.deleteModelWithPrompt();
  // Positions 0 and 2 refer to the list before removal. Once a is gone, c has moved to position 1,
  // so using 2 on the shortened list would miss it. What must remain is b.
  EXPECT_EQ(logic.globalListOfModels(), QList<std::shared_ptr<QRNModel>>{b});
  EXPECT_EQ(screen.removed, (QList<int>{0, 2}));
  EXPECT_TRUE(screen.calls.contains(QStringLiteral("translation -1")));
  EXPECT_FALSE(logic.isUndoEnabled());

  // Removal by positions, in any order.
  logic.load3DPrintPreviewView({b, a, c});
  // The positions come in as 2, 0 and reach the viewer sorted as 0,2. The list is b, a, c at this
  // point, so the middle model a is left.
  logic.deleteSelectedModels({2, 0});
  EXPECT_EQ(viewer->calls.constLast(), QStringLiteral("deleteObjectsByIndex 0,2"));
  EXPECT_EQ(logic.globalListOfModels(), QList<std::shared_ptr<QRNModel>>{a});
}

TEST_F(TabFixture, FixedViewsShowThePrintTabWithNothingSelected) {
  // A pointer to the menu method lets the three entries share one set of checks. The value is the
  // number of the choice that the popover then shows as on.
  struct Case {
    void (PrintTabModel::*menu)();
    int value;
    const char* camera;
  };
  for (const Case& c :
       {Case{&PrintTabModel::frontView, 2, "loadFrontView"}, Case{&PrintTabModel::sideView, 3, "loadSideView"},
        Case{&PrintTabModel::topView, 4, "loadTopView"}}) {
    viewer->clear();
    screen.calls.clear();
    (logic.*c.menu)();
    EXPECT_EQ(logic.previewController().currentValue(), c.value);
    // The selection is cleared before the camera moves, and nothing else is asked of the viewer.
    EXPECT_EQ(viewer->calls, (QStringList{QStringLiteral("deselectAllObjects"), QString::fromLatin1(c.camera)}));
    EXPECT_TRUE(screen.calls.contains(QStringLiteral("showPrintTab")));
    EXPECT_TRUE(screen.calls.contains(QStringLiteral("translation -1")));
  }
  screen.calls.clear();
  // Print progress is mode 0: the offline notice is removed before the window turns to the print
  // status. Mode 1, below, returns to the models with an isometric camera and perspective
  // projection.
  logic.printProgress();
  EXPECT_EQ(logic.printMode(), 0);
  EXPECT_EQ(screen.calls, (QStringList{QStringLiteral("removeOffline"), QStringLiteral("goToPrintStatusView")}));
  logic.threedPreview();
  EXPECT_EQ(logic.printMode(), 1);
  EXPECT_EQ(viewer->calls.mid(viewer->calls.size() - 2),
            (QStringList{QStringLiteral("loadIsometricView"), QStringLiteral("changeProjectionToPerspective")}));
  // Any other mode is only stored.
  screen.calls.clear();
  logic.pleaseTakeControlTo(2);
  EXPECT_EQ(logic.printMode(), 2);
  EXPECT_TRUE(screen.calls.isEmpty());
}

TEST_F(TabFixture, AnExportThatWritesNothingLeavesNoEarlierFileToSlice) {
  logic.load3DPrintPreviewView({model(QStringLiteral("plate"))});
  const QString handOff = folder.file(QStringLiteral("handoff"));
  // The answer is the number of files the viewer claims to have written. The callback makes real
  // files beside it, because the tab's result depends on what is on disk too.
  viewer->exportAnswer = 2;
  viewer->onExport = [](const QString& dir, const QString& base) {
    for (const char* side : {"_Left.stl", "_Right.stl"}) {
      QFile file(dir + QLatin1Char('/') + base + QLatin1String(side));
      // ASSERT_TRUE leaves the enclosing function with a plain return, so it needs a lambda that
      // returns void, and a failure ends the callback but not the test. The file closes when it
      // goes out of scope.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  };
  ExportedStlFiles files = logic.exportModelsForSlicing();
  EXPECT_EQ(files.count, 2);
  EXPECT_EQ(files.file1, handOff + QStringLiteral("/plate_Left.stl"));
  EXPECT_EQ(files.file2, handOff + QStringLiteral("/plate_Right.stl"));

  // The next press: the viewer writes only the right file, then nothing.
  viewer->exportAnswer = 1;
  // The left file of the first press was in this folder. An empty file1 below shows that it was
  // cleared away and not taken for a new one.
  viewer->onExport = [](const QString& dir, const QString& base) {
    QFile file(dir + QLatin1Char('/') + base + QStringLiteral("_Right.stl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  files = logic.exportModelsForSlicing();
  // The two names belong to sides and are not packed: with the right file alone, file1 stays empty
  // and file2 holds the path.
  EXPECT_EQ(files.count, 1);
  EXPECT_TRUE(files.file1.isEmpty());
  EXPECT_EQ(files.file2, handOff + QStringLiteral("/plate_Right.stl"));
  viewer->exportAnswer = 0;
  viewer->onExport = nullptr;
  files = logic.exportModelsForSlicing();
  EXPECT_EQ(files.count, 0);
  EXPECT_TRUE(files.file1.isEmpty() && files.file2.isEmpty());
  // Nothing was written this time, yet the right file of the press before is gone from the disk,
  // so the clearing does not depend on new files replacing the old ones.
  EXPECT_FALSE(QFile::exists(handOff + QStringLiteral("/plate_Right.stl")));
}

TEST_F(TabFixture, ModelNamesBecomeHarmlessFileNames) {
  logic.load3DPrintPreviewView({model(QStringLiteral("../up/an:odd\nname"))});
  // The slashes, the colon and the line break each become an underscore, and the leading dots are
  // dropped: ../up/an:odd and name end as _up_an_odd_name. The result has no separator left that
  // could lead out of the hand-off folder.
  EXPECT_EQ(logic.getModelName(), QStringLiteral("_up_an_odd_name"));
  viewer->exportAnswer = 0;
  logic.exportModelsForSlicing();
  EXPECT_EQ(viewer->calls.constLast(),
            QStringLiteral("exportToStlFiles %1,_up_an_odd_name").arg(folder.file(QStringLiteral("handoff"))));
  view.generateZPBImagesForModel();
  // Asserted before the second entry is read at the end.
  ASSERT_EQ(viewer->savedImages.size(), 3);
  const QString handOff = folder.file(QStringLiteral("handoff")) + QLatin1Char('/');
  for (const QString& path : {logic.frontViewImagePath(), logic.frontViewBmpImagePath(), logic.isometricImagePath()}) {
    EXPECT_TRUE(path.startsWith(handOff)) << path.toStdString();
    // Past the folder prefix no slash may follow, so the pictures lie directly in the hand-off
    // folder and not in a folder below it.
    EXPECT_FALSE(path.mid(handOff.size()).contains(QLatin1Char('/'))) << path.toStdString();
  }
  EXPECT_TRUE(logic.frontViewBmpImagePath().contains(QStringLiteral("_up_an_odd_name_FrontViewBmp_")));
  EXPECT_TRUE(viewer->savedImages[1].endsWith(QStringLiteral(" 156x156 BMP")));
}

TEST(PrintTabMenuItemsTest, EntriesAreEnabledByTheirRules) {
  using PrintTabMenuItems::MenuState;
  using PrintTabMenuItems::validateMenuItem;
  MenuState none;
  MenuState selected;
  selected.areObjectsSelected = true;
  MenuState undoable;
  undoable.isUndoEnabled = true;
  MenuState deletable;
  deletable.deleteButtonEnabled = true;
  // The state is held by reference, which is sound because the named states above outlive the
  // loop. A temporary here would not be.
  struct Case {
    const char* title;
    const MenuState& state;
    bool enabled;
  };
  // Delete needs either a selection or its own flag, while Move needs the selection. Front and
  // PrintPrg need neither. Redo stays off when there is just something to undo, and a title that
  // matches no entry, such as Vorne, is refused.
  for (const Case& c : {Case{"Move", selected, true}, Case{"Move", none, false}, Case{"Delete", selected, true},
                        Case{"Delete", none, false}, Case{"Delete", deletable, true}, Case{"Front", none, true},
                        Case{"PrintPrg", none, true}, Case{"Undo", none, false}, Case{"Undo", undoable, true},
                        Case{"Redo", undoable, false}, Case{"Open...", selected, false}, Case{"Vorne", none, false}}) {
    // The menus show each entry under its localized title.
    EXPECT_EQ(validateMenuItem(localizedString(c.title), c.state), c.enabled) << c.title;
  }
  // Paint is refused when no one answers its action, whatever else the state holds.
  MenuState unanswered;
  unanswered.actionAnswered = false;
  EXPECT_FALSE(validateMenuItem(QStringLiteral("Paint"), unanswered));
  EXPECT_EQ(PrintTabMenuItems::keyForTitle(QStringLiteral("Zoom Out")), QStringLiteral("Zoom Out"));
  // An unknown title gives an empty optional, not an empty key, so a caller can tell that there is
  // no such entry.
  EXPECT_FALSE(PrintTabMenuItems::keyForTitle(QStringLiteral("Quit")).has_value());
}

// Stands in for the tab behind the popover and writes each request as text into one list, so the
// tests can compare order as well as content.
class RecordingParent : public PrewiewOverviewParent {
 public:
  QStringList calls;
  void pleaseTakeControlTo(int mode) override { calls.append(QStringLiteral("takeControl %1").arg(mode)); }
  void loadFrontView() override { calls.append(QStringLiteral("front")); }
  void loadSideView() override { calls.append(QStringLiteral("side")); }
  void loadTopView() override { calls.append(QStringLiteral("top")); }
  void popOverDismiss() override { calls.append(QStringLiteral("dismiss")); }
};

TEST(PrewiewOverviewViewControllerTest, OneChoiceIsOnAndFixedViewsWaitWhileAPrintFileIsShown) {
  PrewiewOverviewViewController popover;
  RecordingParent parent;
  popover.setParentTabViewController(&parent);
  // Nothing is on until a first choice is made.
  for (int value = 1; value <= 5; ++value) EXPECT_FALSE(popover.isOn(value));
  popover.topViewClicked();
  // The second click replaces the first choice, because one current value decides which is on: 2
  // for front, after 4 for top.
  popover.frontViewClicked();
  EXPECT_TRUE(popover.isOn(2));
  EXPECT_FALSE(popover.isOn(4));
  EXPECT_EQ(parent.calls, (QStringList{QStringLiteral("top"), QStringLiteral("front")}));
  // Choices run from 1 to 5. The values just outside on either side must leave the current choice
  // as it was.
  for (const int outside : {0, 6}) {
    popover.pleaseHighlightControlShowingSelection(outside);
    EXPECT_EQ(popover.currentValue(), 2);
  }
  // From here on a fixed view such as the side view is ignored and does not reach the parent. The
  // other two clicks still ask for modes 1 and 0.
  popover.hideViewManipulationButtonsforZPBShow();
  popover.sideViewClicked();
  popover.viewClicked(1);
  popover.previewClicked();
  // mid(2) skips the top and front requests made before the fixed views were blocked.
  EXPECT_EQ(parent.calls.mid(2), (QStringList{QStringLiteral("takeControl 1"), QStringLiteral("takeControl 0")}));
  EXPECT_EQ(popover.currentValue(), 5);
  popover.closePopUp();
  EXPECT_EQ(parent.calls.constLast(), QStringLiteral("dismiss"));
}

}  // namespace
