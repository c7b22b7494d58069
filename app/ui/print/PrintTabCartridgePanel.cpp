/*
 * Shows the printer list as a carousel and the current printer's two cartridges, and passes clicks
 * on to the print tab's parts. refresh() rebuilds the display from the models; signals from the
 * tab and the printer list run it, so the widgets can be overwritten at any time and hold no
 * lasting state. The panel also serves as the screen of tabCartridges_, which calls back to place,
 * show and hide the colour picker and to show a picked colour. The constructor registers it there
 * and with the carousel, and the destructor has to undo both.
 */
#include "app/ui/print/PrintTabCartridgePanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/ui/common/PopoverPlacement.h"
#include "app/ui/print/ColorPickerView.h"
#include "app/ui/print/OfflinePrinterSwitchView.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SlidingControl.h"

namespace {

// Turns a cartridge into what its view draws. Null gives a default model. The colour and volume
// are copied even for a cartridge that is not present, but the material's name needs one that is
// present and a material that is not hidden; an unlisted material leaves the title unset.
PieViewModel cartridgeContent(const CartridgeModel* cartridge, bool hideMaterial) {
  PieViewModel model;
  if (!cartridge) return model;
  model.sliceColor = cartridge->color;
  model.sliceColorName = cartridge->colorName;
  model.completePercent = static_cast<float>(cartridge->volume);
  if (!hideMaterial && cartridge->isPresent) {
    switch (cartridge->materialType) {
      case CartridgeModel::kMaterialABS:
        model.overlayTitle = QStringLiteral("ABS");
        break;
      case CartridgeModel::kMaterialPLA:
        model.overlayTitle = QStringLiteral("PLA");
        break;
      case CartridgeModel::kMaterialVRD:
        model.overlayTitle = QStringLiteral("VRD");
        break;
      default:
        break;
    }
  }
  return model;
}

QString typeButtonTitle(const PrinterTypeManager& manager) {
  return manager.getCurrentPrinterType() == PrinterTypeManager::kVerdalo ? QStringLiteral("Verdalo")
                                                                         : QStringLiteral("Korvo");
}

}  // namespace

PrintTabCartridgePanel::PrintTabCartridgePanel(const Parts& parts, QWidget* glView, QWidget* overlayParent,
                                               QWidget* parent)
    : QWidget(parent),
      printTab_(parts.printTab),
      tabCartridges_(parts.cartridges),
      printerChoice_(parts.printerChoice),
      printerTypes_(parts.printerTypes),
      scheduler_(parts.scheduler),
      printers_(parts.printers),
      glView_(glView),
      overlayParent_(overlayParent) {
  setObjectName(QStringLiteral("cartridgePanel"));
  AppScheduler& scheduler = scheduler_;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  carousel_ = new SlidingControl(scheduler, this);
  carousel_->logic().delegate = this;
  layout->addWidget(carousel_);

  auto* offline = new QHBoxLayout;
  if (parts.settings) {
    // Without a settings list switch_ stays null, so users of offlinePrinterSwitch() have to check
    // it.
    switch_ = new OfflinePrinterSwitchView(printerTypes_, *parts.settings, this);
    offline->addWidget(switch_, 1);
  }
  typeButton_ = new QPushButton(typeButtonTitle(printerTypes_), this);
  typeButton_->setObjectName(QStringLiteral("offlineTypeButton"));
  typeButton_->setToolTip(tr("Switch the offline printer's type"));
  offline->addWidget(typeButton_);
  layout->addLayout(offline);

  auto* pair = new QHBoxLayout;
  for (int side = 0; side < 2; ++side) {
    auto* view = new QRNCartridgeView(scheduler, this);
    view->setObjectName(side == 0 ? QStringLiteral("leftCartridge") : QStringLiteral("rightCartridge"));
    // Side 0 is left and 1 is right; the same number indexes cartridges_ and warnings_ and is
    // passed to the printer and the tab in refresh().
    view->logic().cartridgePosition = side;
    view->logic().delegate = &tabCartridges_;
    auto* column = new QVBoxLayout;
    column->addWidget(view);
    auto* warning = new QLabel(this);
    warning->setObjectName(side == 0 ? QStringLiteral("leftWarningSymbol") : QStringLiteral("rightWarningSymbol"));
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    warning->setToolTip(tr("Little material left in this cartridge"));
    warning->hide();
    column->addWidget(warning, 0, Qt::AlignHCenter);
    pair->addLayout(column);
    cartridges_[side] = view;
    warnings_[side] = warning;
  }
  layout->addLayout(pair);

  tabCartridges_.setScreen(this);
  connect(typeButton_, &QPushButton::clicked, this, [this] {
    const QString title = printerChoice_.changeCurrentOfflinePrinterSelection();
    // An empty title leaves the button's text as it was.
    if (!title.isEmpty()) typeButton_->setText(title);
  });
  connect(&printTab_, &PrintTabViewController::carouselItemShown, this, [this](int index) {
    // The titles are brought up to date first, so that the index is applied to the current list.
    refresh();
    carousel_->logic().updatePrinterWithOutAnimating(index);
  });
  connect(&printTab_, &PrintTabViewController::changed, this, [this] { refresh(); });
  connect(&printers_, &PrinterListModel::currentPrinterChanged, this, [this] { refresh(); });
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&printers_, signal, this, [this] { refresh(); });
  }
  connect(&printers_, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
  connect(&printers_, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
  refresh();
}

PrintTabCartridgePanel::~PrintTabCartridgePanel() {
  // The child views are destroyed later, by the base class, so they still exist here and can be
  // cut off from their delegates. The picker's view is a child of overlayParent_ and may live
  // longer than the panel, so it is detached as well.
  tabCartridges_.setScreen(nullptr);
  for (QRNCartridgeView* view : cartridges_) view->logic().delegate = nullptr;
  carousel_->logic().delegate = nullptr;
  if (pickerView_) pickerView_->detach();
}

ColorPickerView* PrintTabCartridgePanel::colorPickerView() const { return pickerView_.data(); }

void PrintTabCartridgePanel::nextClicked() {
  // The tab is given the carousel's position before the printer choice handles the click, so the
  // two do not work from different printers.
  printTab_.setCarouselIndex(carousel_->logic().currentPrinterIndex());
  printerChoice_.nextClicked();
}

void PrintTabCartridgePanel::previousClicked() {
  printTab_.setCarouselIndex(carousel_->logic().currentPrinterIndex());
  printerChoice_.previousClicked();
}

void PrintTabCartridgePanel::refresh() {
  QStringList titles;
  for (int row = 0; row < printers_.count(); ++row) {
    const auto printer = printers_.at(row);
    // An empty entry keeps its place in the list, so that a carousel index stays equal to the
    // printer's row.
    titles.append(printer ? printer->printerName : QString());
  }
  carousel_->setTitles(titles);
  const int current = printers_.currentPrinterIndex();
  // A negative index means that no printer is current; the carousel then stays where it is.
  if (carousel_->logic().currentPrinterIndex() != current && current >= 0) {
    carousel_->logic().updatePrinterWithOutAnimating(current);
  }
  // Read back from the carousel rather than taken from current, which may be negative.
  printTab_.setCarouselIndex(carousel_->logic().currentPrinterIndex());
  typeButton_->setText(typeButtonTitle(printerTypes_));
  const std::shared_ptr<PrinterModel> printer = printers_.currentPrinterModel();
  // The material is hidden just for an offline printer, and then when the printer choice asks for
  // it.
  const bool hideMaterial = printer && printer->isOffline && printerChoice_.shouldHideMaterial();
  for (int side = 0; side < 2; ++side) {
    QRNCartridgeView* view = cartridges_[side];
    view->setToolTip(localizedString(printTab_.cartridgeToolTip(side)));
    const CartridgeModel* cartridge = printer ? printer->cartridge(side).get() : nullptr;
    view->changeCartridgeView(cartridgeContent(cartridge, hideMaterial));
    // A cartridge with a material can be dragged onto a model.
    view->logic().enableDrag = cartridge && (cartridge->isSet || cartridge->isPresent);
    // The badge stands in for the hidden material, so it needs a cartridge that is set; being
    // present is not enough, though it is enough for dragging.
    const bool badge = hideMaterial && cartridge && cartridge->isSet;
    view->setVerdaloBadgeShown(badge);
    warnings_[side]->setVisible(printTab_.cartridgeWarningShown(side));
    if (badge) {
      view->hideMaterialLabel();
    } else {
      view->showMaterialLabel();
    }
  }
}

std::optional<ViewPoint> PrintTabCartridgePanel::pointInView(QPointF windowPosition) const {
  if (!glView_) return std::nullopt;
  // The position is in the window's coordinates, so it is mapped into the 3D view before the test.
  // Without a view, or outside it, the result is empty.
  const QPoint local = glView_->mapFrom(glView_->window(), windowPosition.toPoint());
  if (!glView_->rect().contains(local)) return std::nullopt;
  // Qt counts y downwards from the top, while the result counts upwards from the bottom: in a view
  // 400 high, a local y of 100 becomes 300.
  return ViewPoint{static_cast<double>(local.x()), static_cast<double>(glView_->height() - local.y())};
}

void PrintTabCartridgePanel::showColorPicker(ColorPicker& picker) {
  // A view that is still up is used again and just placed anew.
  if (!pickerView_) {
    pickerView_ = new ColorPickerView(picker, scheduler_, overlayParent_);
  }
  // Over the middle of the 3D view (or of the tab without one), kept
  // within the tab and the screen's free area; no taller or wider than
  // they leave it (its swatches scroll in a short window).
  const QRect over = globalRect(glView_ ? glView_.data() : overlayParent_);
  pickerView_->resize(pickerView_->sizeHint().boundedTo(popoverArea(pickerView_, over).size()));
  QRect frame(QPoint(), pickerView_->size());  // its least size holds
  frame.moveCenter(over.center());
  showPopoverOver(pickerView_, frame);
  // The window keeps its size while the picker is up.
  if (QWidget* window = this->window(); window && !windowLimits_) {
    // The limits are saved once per showing. A second call would otherwise record the fixed size
    // as the window's own limits, and the window could not be resized after the picker closes.
    windowLimits_ = {window->minimumSize(), window->maximumSize()};
    window->setFixedSize(window->size());
  }
}

void PrintTabCartridgePanel::hideColorPicker() {
  if (pickerView_) {
    pickerView_->detach();
    pickerView_->hide();
    // Deletion waits for the event loop, so a call that comes from the picker's own handler can
    // still return into it. Clearing the pointer at once lets the next showColorPicker() make a
    // new view.
    pickerView_->deleteLater();
    pickerView_.clear();
  }
  // Its own limits again.
  if (QWidget* window = this->window(); window && windowLimits_) {
    window->setMinimumSize(windowLimits_->first);
    window->setMaximumSize(windowLimits_->second);
  }
  // Emptied so that the next showing saves the window's limits afresh.
  windowLimits_.reset();
  for (QRNCartridgeView* view : cartridges_) view->show();
}

void PrintTabCartridgePanel::showPickedCartridge(int position, const PieViewModel& pick, bool hideMaterial) {
  // Positions other than 0 and 1 have no view and are ignored.
  if (position < 0 || position > 1) return;
  QRNCartridgeView* view = cartridges_[position];
  // Changes the view alone, not the printer's cartridge; the next refresh() draws again from the
  // model.
  view->changeCartridgeView(pick);
  view->setVerdaloBadgeShown(hideMaterial);
  if (hideMaterial) {
    view->hideMaterialLabel();
  } else {
    view->showMaterialLabel();
  }
  view->logic().enableDrag = true;
}

// The panel listens to this signal too, so emitting it also runs refresh() and redraws the
// cartridges from the printer.
void PrintTabCartridgePanel::cartridgesAssigned() {
  // The print buttons and the settings panel follow the tab's state.
  emit printTab_.changed();
}
