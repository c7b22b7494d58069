/*
 * Builds the print-status page on first request and keeps it in step with its controller. Control
 * runs in a loop: an arrow or button press calls the controller, the controller's changed signal
 * runs showFace(), and showFace() copies the controller's face into the widgets. The press
 * handlers themselves change no widget, so the page shows a new state only once the controller
 * reports it. Until view() has run there are no widgets to fill.
 */
#include "app/ui/printers/PrintStatusView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"

namespace {
QString statusViewText(const char* text) { return QCoreApplication::translate("PrintStatusView", text); }
}  // namespace

PrintStatusView::PrintStatusView(PrintStatusViewController::Context context)
    : controller_(std::make_unique<PrintStatusViewController>(std::move(context))) {
  // The controller is both sender and context, so the connection ends with it. A signal that comes
  // before view() was called is ignored, because showFace() returns early without a page.
  QObject::connect(controller_.get(), &PrintStatusViewController::changed, controller_.get(), [this] { showFace(); });
}

// view_ is a QPointer and reads null if a parent has already deleted the widget. While a parent is
// set, deleting the page is left to that parent.
PrintStatusView::~PrintStatusView() {
  // A page widget not put into a window still belongs to the page.
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget* PrintStatusView::view() {
  if (!view_) {
    build();
    // The widgets must exist before this call: if waking the controller emits changed, showFace()
    // fills them at once. The showFace() that follows fills the page even when no signal came.
    controller_->awakeFromNib();
    showFace();
  }
  return view_;
}

void PrintStatusView::loadPrinters() { controller_->loadPrinterView(); }

void PrintStatusView::build() {
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("printStatusPage"));
  auto* layout = new QVBoxLayout(view_);

  noPrintersLabel_ = makePlainLabel(QStringLiteral("noPrintersLabel"), view_);
  noPrintersLabel_->setText(statusViewText("No Printers Found"));
  noPrintersLabel_->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Lucida Grande"));
  font.setPointSizeF(15.0);
  noPrintersLabel_->setFont(font);
  layout->addWidget(noPrintersLabel_);

  printerView_ = new QWidget(view_);
  auto* page = new QVBoxLayout(printerView_);
  carousel_ = new PrinterCarouselView(printerView_);
  page->addWidget(carousel_);

  auto* middle = new QHBoxLayout;
  left_ = new CartridgePieView(printerView_);
  right_ = new CartridgePieView(printerView_);
  picture_ = new FillUpPictureView(printerView_);
  middle->addWidget(left_);
  middle->addWidget(picture_, 1);
  middle->addWidget(right_);
  page->addLayout(middle, 1);

  percentageText_ = makePlainLabel(QStringLiteral("percentageText"), printerView_);
  percentageText_->setAlignment(Qt::AlignCenter);
  timeRemainingText_ = makePlainLabel(QStringLiteral("timeRemainingText"), printerView_);
  timeRemainingText_->setAlignment(Qt::AlignCenter);
  page->addWidget(percentageText_);
  page->addWidget(timeRemainingText_);

  auto* controls = new QHBoxLayout;
  pauseButton_ = makePageButton(statusViewText("Pause"), QStringLiteral("Pause Print"), hover_, printerView_);
  pauseButton_->setObjectName(QStringLiteral("pauseButton"));
  cancelButton_ = makePageButton(statusViewText("Cancel"), QStringLiteral("Cancel Print"), hover_, printerView_);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  controls->addStretch();
  controls->addWidget(pauseButton_);
  controls->addWidget(cancelButton_);
  controls->addStretch();
  page->addLayout(controls);
  layout->addWidget(printerView_, 1);

  // The index arrives already wrapped round the list, but the carousel has not moved yet. Its
  // title changes when showFace() hands back the controller's own index.
  QObject::connect(carousel_, &PrinterCarouselView::moved, view_, [this](int index, bool forward) {
    if (forward) {
      controller_->nextClicked(index);
    } else {
      controller_->previousClicked(index);
    }
  });
  QObject::connect(pauseButton_, &QPushButton::clicked, view_, [this] {
    qrn_log(pauseButton_);
    controller_->pauseResumeClicked();
  });
  QObject::connect(cancelButton_, &QPushButton::clicked, view_, [this] {
    qrn_log(cancelButton_);
    controller_->cancelClicked();
  });
}

void PrintStatusView::showFace() {
  if (!view_) return;
  const PrintStatusViewController::Face& face = controller_->face();
  noPrintersLabel_->setVisible(!face.hasPrinters);
  printerView_->setVisible(face.hasPrinters);
  // An index outside the names, such as -1, leaves the title empty.
  carousel_->setItems(controller_->printerNames(), controller_->carouselIndex());
  left_->changeCartridgeView(face.cartridges[0]);
  right_->changeCartridgeView(face.cartridges[1]);
  picture_->setPicture(face.picturePath);
  picture_->setFillFraction(face.fillFraction);
  // Either flag is enough to show the picture; the path and fraction above are set even while it
  // stays hidden.
  picture_->setVisible(face.fillUpShown || face.backgroundShown);
  percentageText_->setText(face.percentageText);
  percentageText_->setVisible(face.percentageShown);
  timeRemainingText_->setText(face.timeRemainingText);
  timeRemainingText_->setVisible(face.timeRemainingShown);
  pauseButton_->setText(face.pauseText);
  pauseButton_->setToolTip(face.pauseText);
  pauseButton_->setVisible(face.pauseShown);
  cancelButton_->setVisible(face.cancelShown);
}
