// The print tab's cartridges against a recording 3D view: double click and
// drag-and-drop material assignment, the colour picker's swatches, materials
// and closing, and what a pick does to the offline printer and the view.
#include "app/core/print/PrintTabCartridges.h"

#include <gtest/gtest.h>

#include <QRectF>

#include "app/core/printers/PrinterTypeManager.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_viewer_surface.h"

namespace {

std::shared_ptr<PrinterModel> offlineOrLabPrinter(bool offline) {
  auto printer = std::make_shared<PrinterModel>();
  printer->isOffline = offline;
  for (int side = 0; side < 2; ++side) {
    auto cartridge = std::make_shared<CartridgeModel>();
    cartridge->materialType = offline ? -1 : 1;
    cartridge->isPresent = !offline;
    cartridge->color = offline ? QString() : QStringLiteral("FF0000");
    printer->cartridges.append(cartridge);
  }
  return printer;
}

class RecordingCartridgeScreen : public PrintTabCartridges::Screen {
 public:
  // The 3D view's rectangle in window points; window y grows downwards, the
  // view's upwards.
  QRectF viewRect{100, 0, 400, 200};
  QStringList calls;
  ColorPicker* shown = nullptr;

  std::optional<ViewPoint> pointInView(QPointF at) const override {
    if (!viewRect.contains(at)) return std::nullopt;
    return ViewPoint{at.x() - viewRect.left(), viewRect.bottom() - at.y()};
  }
  void showColorPicker(ColorPicker& picker) override {
    shown = &picker;
    calls.append(QStringLiteral("showColorPicker"));
  }
  void hideColorPicker() override {
    shown = nullptr;
    calls.append(QStringLiteral("hideColorPicker"));
  }
  void showPickedCartridge(int position, const PieViewModel& pick, bool hideMaterial) override {
    calls.append(QStringLiteral("picked %1 %2 %3 %4")
                     .arg(position)
                     .arg(pick.overlayTitle, pick.sliceColorName)
                     .arg(hideMaterial ? "badge" : "label"));
  }
  void cartridgesAssigned() override { calls.append(QStringLiteral("cartridgesAssigned")); }
};

struct CartridgesFixture : PrintTabCartridges::Tab {
  explicit CartridgesFixture(bool offline = true) : printer(offlineOrLabPrinter(offline)) {
    auto made = std::make_unique<FakeModelViewer>();
    viewer = made.get();
    view = std::make_unique<OpenGLViewModel>(
        surface, [&made] { return std::move(made); }, [](std::function<void()> message) { message(); });
    view->initGL();
    view->reshape(400, 200, 1.0);
    view->startRender();
    viewer->clear();
    tab = std::make_unique<PrintTabCartridges>(this);
    tab->setScreen(&screen);
  }
  // One frame of the 3D view: the material requests it applies.
  QStringList frame() {
    viewer->clear();
    view->drawView();
    QStringList applied;
    for (const QString& call : viewer->calls) {
      if (call.contains(QLatin1String("Extruder")) || call.startsWith(QLatin1String("setColor"))) {
        applied.append(call);
      }
    }
    return applied;
  }

  FakeViewerSurface surface;
  FakeModelViewer* viewer = nullptr;
  std::unique_ptr<OpenGLViewModel> view;
  std::shared_ptr<PrinterModel> printer;
  // PrintTabCartridges::Tab: what the fields say.
  bool placesModels() const override { return previewMode; }
  OpenGLViewModel* tabView() const override { return view.get(); }
  std::shared_ptr<PrinterModel> currentPrinter() const override { return printer; }
  int offlinePrinterType() const override { return offlineType; }
  void cartridgePicked(int) override {}

  bool previewMode = true;
  int offlineType = PrinterTypeManager::kKorvo3;
  RecordingCartridgeScreen screen;
  std::unique_ptr<PrintTabCartridges> tab;
};

TEST(PrintTabCartridgesTest, DoubleClickGivesEveryModelTheCartridgesExtruder) {
  CartridgesFixture f(false);
  f.tab->cartridgeDoubleClicked(1);
  EXPECT_EQ(f.frame(), QStringList{QStringLiteral("forceAssignExtruderData 1,1,1")});

  // Nothing while the tab shows the print status.
  f.previewMode = false;
  f.tab->cartridgeDoubleClicked(0);
  EXPECT_TRUE(f.frame().isEmpty());
}

TEST(PrintTabCartridgesTest, OnlyADropInsideTheViewColoursTheModelUnderIt) {
  CartridgesFixture f(false);
  // Dragged in, out again and released outside: nothing is coloured.
  f.tab->cartridgeDragged(0, {50, 50});
  EXPECT_FALSE(f.tab->draggingCartridge());
  f.tab->cartridgeDragged(0, {150, 50});
  EXPECT_TRUE(f.tab->draggingCartridge());
  f.tab->cartridgeDragged(0, {600, 50});
  EXPECT_FALSE(f.tab->draggingCartridge());
  f.tab->cartridgeDragEnded(0, {600, 50});
  EXPECT_TRUE(f.frame().filter(QStringLiteral("setColor")).isEmpty());

  // Out of the view and released back over it without a drag shown there:
  // still nothing.
  f.tab->cartridgeDragged(0, {150, 50});
  f.tab->cartridgeDragged(0, {600, 50});
  f.tab->cartridgeDragEnded(1, {150, 50});
  EXPECT_TRUE(f.frame().filter(QStringLiteral("setColor")).isEmpty());

  // Dragged in and released over a model: that point gets the extruder.
  f.tab->cartridgeDragged(1, {150, 50});
  f.tab->cartridgeDragEnded(1, {160, 60});
  EXPECT_FALSE(f.tab->draggingCartridge());
  EXPECT_EQ(f.frame().filter(QStringLiteral("setColor")),
            QStringList{QStringLiteral("setColorForObjectAtLocation 60,140,1")});

  // A second drag right after shows again from its first event inside.
  f.tab->cartridgeDragged(0, {200, 100});
  EXPECT_TRUE(f.tab->draggingCartridge());
}

TEST(PrintTabCartridgesTest, ClickOpensThePickerOnlyForTheOfflinePrinterWhilePlacingModels) {
  {
    CartridgesFixture f(false);
    f.tab->cartridgeClicked(0);
    EXPECT_EQ(f.tab->colorPicker(), nullptr);
  }
  {
    CartridgesFixture f;
    f.previewMode = false;
    f.tab->cartridgeClicked(0);
    EXPECT_EQ(f.tab->colorPicker(), nullptr);
  }
  CartridgesFixture f;
  f.offlineType = PrinterTypeManager::kVerdalo;
  f.tab->cartridgeClicked(1);
  ASSERT_NE(f.tab->colorPicker(), nullptr);
  EXPECT_EQ(f.screen.shown, f.tab->colorPicker());
  EXPECT_TRUE(f.tab->colorPicker()->isVisible());
  EXPECT_EQ(f.tab->colorPicker()->cartridgePosition(), 1);
  EXPECT_EQ(f.tab->colorPicker()->colorPickerCartridges().size(), 4);
  // An empty offline cartridge shows the empty-cartridge picture.
  EXPECT_TRUE(f.tab->colorPicker()->shownCartridge().backgroundImage.contains(QLatin1String("cartridge_offline")));
}

TEST(ColorPickerTest, SwatchListsInOrder) {
  ColorPicker korvo(PrinterTypeManager::kKorvo3, {});
  const QList<CartridgeModel>& swatches = korvo.colorPickerCartridges();
  ASSERT_EQ(swatches.size(), 23);
  EXPECT_EQ(swatches.first().color, QStringLiteral("FFFFFF"));
  EXPECT_EQ(swatches.first().colorName, QStringLiteral("White"));
  EXPECT_EQ(swatches.at(8).colorName, QStringLiteral("Teal"));
  EXPECT_EQ(swatches.at(13).color, QStringLiteral("FF0000"));
  EXPECT_EQ(swatches.last().colorName, QStringLiteral("Bronze"));
  for (const CartridgeModel& swatch : swatches) EXPECT_DOUBLE_EQ(swatch.volume, 100.0);
  EXPECT_EQ(korvo.layout()->heightCollectionView, 362.0);
  EXPECT_TRUE(korvo.layout()->showsKorvoSelector);
  EXPECT_FALSE(korvo.layout()->showsVrdSelector);

  ColorPicker verdalo(PrinterTypeManager::kVerdalo, {});
  QStringList names;
  for (const CartridgeModel& swatch : verdalo.colorPickerCartridges()) names.append(swatch.colorName);
  EXPECT_EQ(names, (QStringList{QStringLiteral("White"), QStringLiteral("Natural"), QStringLiteral("Red"),
                                QStringLiteral("Black")}));
  EXPECT_EQ(verdalo.layout()->heightCollectionView, 130.0);
  EXPECT_TRUE(verdalo.layout()->showsVrdSelector);
  EXPECT_FALSE(verdalo.layout()->showsKorvoSelector);
  EXPECT_EQ(verdalo.layout()->distanceBottomBox, 400.0);

  // Another type leaves the list and the layout.
  verdalo.initializeOfflineCartridgesForPrinterType(7);
  verdalo.initializeColorPickerConstraintsForPrinterType(7);
  EXPECT_EQ(verdalo.colorPickerCartridges().size(), 4);
  EXPECT_EQ(verdalo.layout()->heightCollectionView, 130.0);
}

TEST(ColorPickerTest, MaterialsAndSwatchesMakeThePickAndSetNeedsASwatch) {
  int dismissed = 0;
  ColorPicker picker(PrinterTypeManager::kKorvo3, [&dismissed] { ++dismissed; });
  CartridgeModel abs(CartridgeModel::kMaterialABS, QStringLiteral("FF0000"), QStringLiteral("Red"), 50);
  picker.initializeColorPickerView(0, &abs);
  EXPECT_TRUE(picker.isAbsSelected());
  EXPECT_FALSE(picker.isSet());

  // "Set" without a swatch does nothing, the picker stays.
  picker.selectClicked();
  EXPECT_EQ(dismissed, 0);

  // A material chosen before the swatch carries over.
  picker.selectPLA();
  EXPECT_TRUE(picker.isSet());
  EXPECT_FALSE(picker.selectedCartridge().has_value());
  picker.setSelectionIndex(9);
  ASSERT_TRUE(picker.selectedCartridge().has_value());
  EXPECT_EQ(picker.selectedCartridge()->overlayTitle, QStringLiteral("PLA"));
  EXPECT_EQ(picker.selectedCartridge()->sliceColor, QStringLiteral("155DFF"));
  EXPECT_EQ(picker.selectedCartridge()->sliceColorName, QStringLiteral("Blue"));
  EXPECT_EQ(picker.selectedCartridge()->completePercent, 100.0f);
  picker.selectABS();
  EXPECT_EQ(picker.selectedCartridge()->overlayTitle, QStringLiteral("ABS"));
  EXPECT_FALSE(picker.isPLaSelected());
  picker.selectClicked();
  EXPECT_EQ(dismissed, 1);

  // A new showing starts unset, with the material of the cartridge (an
  // unknown one shows PLA); Cancel drops the pick and dismisses.
  CartridgeModel empty;
  empty.materialType = -1;
  picker.initializeColorPickerView(1, &empty);
  EXPECT_FALSE(picker.isSet());
  EXPECT_TRUE(picker.isPLaSelected());
  EXPECT_FALSE(picker.isAbsSelected());
  picker.setSelectionIndex(2);
  picker.cancelClicked();
  EXPECT_FALSE(picker.isSet());
  EXPECT_FALSE(picker.selectedCartridge().has_value());
  EXPECT_EQ(dismissed, 2);
  // No swatch selected: no pick.
  picker.setSelectionIndex(3);
  picker.setSelectionIndex(-1);
  EXPECT_FALSE(picker.selectedCartridge().has_value());
}

TEST(PrintTabCartridgesTest, PickForTheRightCartridgeAloneForcesTheRightExtruder) {
  CartridgesFixture f;
  f.tab->cartridgeClicked(1);
  ColorPicker* picker = f.tab->colorPicker();
  ASSERT_NE(picker, nullptr);
  picker->setSelectionIndex(13);  // Red, PLA
  picker->selectClicked();
  EXPECT_EQ(f.tab->colorPicker(), nullptr);
  EXPECT_EQ(f.screen.calls,
            (QStringList{QStringLiteral("showColorPicker"), QStringLiteral("hideColorPicker"),
                         QStringLiteral("picked 1 PLA Red label"), QStringLiteral("cartridgesAssigned")}));
  const CartridgeModel& right = *f.printer->cartridge(1);
  EXPECT_TRUE(right.isSet);
  EXPECT_TRUE(right.isPresent);
  EXPECT_EQ(right.color, QStringLiteral("FF0000"));
  EXPECT_EQ(right.colorName, QStringLiteral("Red"));
  EXPECT_EQ(right.materialType, CartridgeModel::kMaterialPLA);
  EXPECT_FALSE(f.printer->cartridge(0)->isPresent);
  EXPECT_EQ(f.frame(), QStringList{QStringLiteral("forceAssignExtruderData -,1,1")});

  // Then the left one, on the Verdalo edition: both present, the view's
  // extruders are renewed and the material label gives way to the badge.
  f.offlineType = PrinterTypeManager::kVerdalo;
  f.screen.calls.clear();
  f.tab->cartridgeClicked(0);
  f.tab->colorPicker()->selectVRD();
  f.tab->colorPicker()->setSelectionIndex(1);
  f.tab->colorPicker()->selectClicked();
  EXPECT_TRUE(f.screen.calls.contains(QStringLiteral("picked 0 VRD Natural badge")));
  EXPECT_EQ(f.printer->cartridge(0)->color, QStringLiteral("FFFFFBDE"));
  EXPECT_EQ(f.printer->cartridge(0)->materialType, CartridgeModel::kMaterialVRD);
  EXPECT_EQ(f.frame(), QStringList{QStringLiteral("updateExtruderData 3,1,0")});
}

TEST(PrintTabCartridgesTest, CancelOrAMaterialWithoutASwatchChangesNoCartridge) {
  CartridgesFixture f;
  f.tab->cartridgeClicked(0);
  f.tab->colorPicker()->setSelectionIndex(2);
  f.tab->colorPicker()->cancelClicked();
  EXPECT_EQ(f.tab->colorPicker(), nullptr);
  EXPECT_FALSE(f.printer->cartridge(0)->isSet);

  // The owner closing the picker after a material choice alone.
  f.tab->cartridgeClicked(0);
  f.tab->colorPicker()->selectABS();
  f.tab->dismissColorPicker();
  EXPECT_EQ(f.tab->colorPicker(), nullptr);
  EXPECT_FALSE(f.printer->cartridge(0)->isSet);
  EXPECT_FALSE(f.screen.calls.contains(QStringLiteral("cartridgesAssigned")));
  EXPECT_TRUE(f.frame().isEmpty());
}

}  // namespace
