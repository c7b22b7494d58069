/*
 * Presses every toolbar operation through the dispatcher and compares the full list of calls that
 * reach the targets. The dispatcher works from a table of rows, and this test holds its own map of
 * what each press must do, so a change to a row shows up as a difference. Two further tests cover
 * texts near the toolbar: the search address built from what the user typed, and the English texts
 * behind the window's lookup keys.
 */
#include "app/core/shell/ToolbarDispatch.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <map>
#include <set>

#include "app/core/base/LocalizedString.h"
#include "app/core/shell/SearchLink.h"

namespace {

// Stands in for all targets at once. The prefix in a noted name, such as "shelf." or "print.",
// tells which target an operation belongs to, so two targets with similar methods cannot be mixed
// up.
struct RecordingToolbarTargets : ToolbarTargets {
  // Calls and senders grow together, so the entries at one position belong to the same call.
  void note(const char* what, QObject* sender) {
    calls.append(QLatin1String(what));
    senders.push_back(sender);
  }
  void logTap(QObject* s) override { note("log", s); }
  // This call has no sender, so it notes null to keep the two lists the same length.
  void closeMenus() override { note("closeMenus", nullptr); }
  void addClicked(QObject* s) override { note("shelf.addClicked", s); }
  void deleteClicked(QObject* s) override { note("shelf.deleteClicked", s); }
  void deSelectButtonClicked(QObject* s) override { note("shelf.deSelectButtonClicked", s); }
  void exportClicked(QObject* s) override { note("shelf.exportClicked", s); }
  void infoClicked(QObject* s) override { note("shelf.infoClicked", s); }
  void resyncClicked(QObject* s) override { note("shelf.resyncClicked", s); }
  void renameModels(QObject* s) override { note("details.renameModels", s); }
  void deleteModelWithPrompt(QObject* s) override { note("print.deleteModelWithPrompt", s); }
  void undoClicked(QObject* s) override { note("print.undoClicked", s); }
  void redoClicked(QObject* s) override { note("print.redoClicked", s); }
  void moveClicked(QObject* s) override { note("print.moveClicked", s); }
  void scaleClicked(QObject* s) override { note("print.scaleClicked", s); }
  void rotateClicked(QObject* s) override { note("print.rotateClicked", s); }
  void zoomIN(QObject* s) override { note("print.zoomIN", s); }
  void zoomOut(QObject* s) override { note("print.zoomOut", s); }
  void autoPlaceObjectsInModelViewer(QObject* s) override { note("print.autoPlace", s); }
  void previewPopOverHandler(QObject* s) override { note("print.previewPopOver", s); }
  void settingsPressed(QObject* s) override { note("window.settings", s); }
  void leftMenuPressed(QObject* s) override { note("window.leftMenu", s); }
  void rightMenuPressed(QObject* s) override { note("window.rightMenu", s); }
  void cartPressed(QObject* s) override { note("window.cart", s); }
  void backPressed(QObject* s) override { note("window.back", s); }

  QStringList calls;
  std::vector<QObject*> senders;
};

// The shelf operations log, close the menus and then act. Delete, undo, redo, move, scale, rotate,
// the print settings and the left menu log but leave menus open. Zooming, centring, the preview,
// the right menu, the cart and back go straight to their target.
TEST(ToolbarDispatchTest, EveryOperationReachesItsTargetLoggedAndClosingMenusAsItsRowSays) {
  using Op = ToolbarOperation;
  const QString L = QStringLiteral("log"), C = QStringLiteral("closeMenus");
  auto q = [](const char* t) { return QString::fromLatin1(t); };
  // What a press must do, in order.
  const std::map<Op, QStringList> expected = {
      {Op::ShelfAdd, {L, C, q("shelf.addClicked")}},
      {Op::ShelfDelete, {L, C, q("shelf.deleteClicked")}},
      {Op::ShelfDeselect, {L, C, q("shelf.deSelectButtonClicked")}},
      {Op::ShelfSave, {L, C, q("shelf.exportClicked")}},
      {Op::ShelfInfo, {L, C, q("shelf.infoClicked")}},
      {Op::ShelfReload, {L, C, q("shelf.resyncClicked")}},
      {Op::ShelfEdit, {L, C, q("details.renameModels")}},
      {Op::Delete, {L, q("print.deleteModelWithPrompt")}},
      {Op::Undo, {L, q("print.undoClicked")}},
      {Op::Redo, {L, q("print.redoClicked")}},
      {Op::Move, {L, q("print.moveClicked")}},
      {Op::Scale, {L, q("print.scaleClicked")}},
      {Op::Rotate, {L, q("print.rotateClicked")}},
      {Op::ZoomIn, {q("print.zoomIN")}},
      {Op::ZoomOut, {q("print.zoomOut")}},
      {Op::CenterAlign, {q("print.autoPlace")}},
      {Op::Preview, {q("print.previewPopOver")}},
      {Op::PrintSettings, {L, q("window.settings")}},
      {Op::LeftMenu, {L, q("window.leftMenu")}},
      {Op::RightMenu, {q("window.rightMenu")}},
      {Op::Cart, {q("window.cart")}},
      {Op::Back, {q("window.back")}},
  };
  // Together with the check for double rows below, this makes the map and the table cover the same
  // operations. A new row fails here until the map has a line for it.
  ASSERT_EQ(expected.size(), ToolbarDispatch::kRowCount);

  RecordingToolbarTargets targets;
  ToolbarDispatch dispatch(targets);
  QObject button;
  std::set<Op> seen;
  for (const ToolbarDispatch::Row& row : ToolbarDispatch::rows()) {
    // A set refuses a second insert of the same operation, so second is false when the table lists
    // it twice.
    EXPECT_TRUE(seen.insert(row.operation).second) << row.name << " has two rows";
    // Cleared before each press, so the comparison sees the calls of this row alone.
    targets.calls.clear();
    targets.senders.clear();
    dispatch.press(row.operation, &button);
    // The whole list is compared, so a missing log line, an extra closeMenus or a wrong order
    // fails. ShelfAdd must give log, closeMenus, shelf.addClicked; ZoomIn just print.zoomIN. An
    // operation missing from the map makes at() throw.
    EXPECT_EQ(targets.calls, expected.at(row.operation)) << row.name;
    // The target and the log line get the pressed control.
    EXPECT_EQ(targets.senders.back(), &button) << row.name;
  }
}

TEST(ToolbarDispatchTest, SearchLinkCarriesTheTextPercentEncodedAndAnEmptyTextStillLoads) {
  // The base already has a query, so the search parameters are joined with "&" and not with a
  // second "?".
  const QString base = QStringLiteral("https://designs.example/feed?view=search");
  // A space becomes %20 and "&" becomes %26. Left as it is, the "&" would end the data value and
  // start another parameter, and the search would be for "red vase " alone.
  EXPECT_EQ(performSearchWithText(base, QStringLiteral("red vase & lid")),
            base + QStringLiteral("&type=nimra&data=red%20vase%20%26%20lid"));
  // Encoding works on the UTF-8 bytes, so the one letter "ü" becomes the two codes %C3%BC.
  EXPECT_EQ(performSearchWithText(base, QStringLiteral("Zürich")),
            base + QStringLiteral("&type=nimra&data=Z%C3%BCrich"));
  // Even a null text keeps the data parameter, with nothing after its equals sign.
  EXPECT_EQ(performSearchWithText(base, QString()), base + QStringLiteral("&type=nimra&data="));
}

TEST(ToolbarDispatchTest, EveryKeyTheWindowLooksUpHasAnEnglishText) {
  // Keys that are not English themselves: tooltips, menu rows, settings
  // rows and the help overlays' labels.
  const char* const keys[] = {"designFilter-tooltip",
                              "shopmenu-tooltip",
                              "cart-tooltip",
                              "account-tooltip",
                              "settings-tooltip",
                              "search-tooltip",
                              "back-tooltip",
                              "shelfadd-tooltip",
                              "shelfresync-tooltip",
                              "shelfdelete-tooltip",
                              "shelfdeselect-tooltip",
                              "shelfexport-tooltip",
                              "shelfinfo-tooltip",
                              "shelfedit-tooltip",
                              "undo-tooltip",
                              "redo-tooltip",
                              "delete-tooltip",
                              "deletePrint-tooltip",
                              "scale-tooltip",
                              "transform-tooltip",
                              "rotate-tooltip",
                              "preview-tooltip",
                              "centeralign-tooltip",
                              "zoomIn-tooltip",
                              "zoomOut-tooltip",
                              "threeDPreview-Tooltip",
                              "frontView-Tooltip",
                              "sideView-Tooltip",
                              "topView-Tooltip",
                              "printStatus-Tooltip",
                              "printSettings",
                              "korvoinfo",
                              "vrdkorvoinfo",
                              "offlienkorvoinfo",
                              "appSettings",
                              "MyAccount",
                              "3DPrev",
                              "PrintPrg",
                              "Renamemodel",
                              "Dragcolor",
                              "All3Dmodels",
                              "SavetoShelf",
                              "SendtoKorvo",
                              "SavetoFile",
                              "ChoosetheKorvo",
                              "Welcometoshelf",
                              "Addfilesfromshop",
                              "Togetyoustarted"};
  for (const char* key : keys) {
    const QString text = localizedString(key);
    // A lookup that finds nothing returns the key itself, so a text equal to its key means the
    // entry is missing. For that reason a key whose English text is the same word, such as
    // "Settings", cannot stand in this list.
    EXPECT_NE(text, QLatin1String(key)) << key;
    EXPECT_FALSE(text.isEmpty()) << key;
  }
  // An English key and an unknown one read as themselves.
  EXPECT_EQ(localizedString("Settings"), QStringLiteral("Settings"));
  // A missing text shows its key on screen and not an empty label.
  EXPECT_EQ(localizedString("no-such-key"), QStringLiteral("no-such-key"));
}

}  // namespace
