/*
 * Builds the details page once and afterwards only refills it. The buttons call the controller
 * directly, apart from Back, which runs the callback given to the constructor. When the controller
 * signals a page change, refresh takes a whole new page from it and writes every label, visibility
 * and scroll setting again, so nothing of the previous model remains. The controller is held by
 * reference and must outlive the view's use of it.
 */
#include "app/ui/shelf/PrintPreviewView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/ui/shelf/ShelfItemDelegate.h"

namespace {

// The picture's side on the page.
constexpr int kPreviewSize = 300;
// A print file's page scrolls by this much per line.
constexpr int kPrintFileLineScroll = 545;

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Names and materials come from files and the cloud: never markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

PrintPreviewView::PrintPreviewView(PrintPreviewViewController& controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  auto* outer = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  backButton_ = new QPushButton(localizedString("Back"), this);
  backButton_->setToolTip(localizedString("Back"));
  prevButton_ = new QPushButton(localizedString("Previous"), this);
  nextButton_ = new QPushButton(localizedString("Next"), this);
  renameButton_ = new QPushButton(localizedString("Rename"), this);
  renameButton_->setToolTip(localizedString("Rename"));
  deleteButton_ = new QPushButton(localizedString("Delete"), this);
  deleteButton_->setToolTip(localizedString("Delete"));
  for (QPushButton* b : {backButton_, prevButton_, nextButton_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(renameButton_);
  buttons->addWidget(deleteButton_);
  outer->addLayout(buttons);

  customScrollView_ = new QScrollArea(this);
  // The content widget follows the width of the scroll area, which suits the horizontal bar being
  // switched off.
  customScrollView_->setWidgetResizable(true);
  customScrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* parentView = new QWidget(customScrollView_);
  auto* content = new QHBoxLayout(parentView);
  modelImage_ = new QLabel(parentView);
  modelImage_->setFixedSize(kPreviewSize, kPreviewSize);
  modelImage_->setAlignment(Qt::AlignCenter);
  content->addWidget(modelImage_, 0, Qt::AlignTop);

  auto* details = new QVBoxLayout;
  auto* basics = new QFormLayout;
  modelName_ = plainLabel(parentView);
  modelSize_ = plainLabel(parentView);
  modelDesigner_ = plainLabel(parentView);
  modelDate_ = plainLabel(parentView);
  basics->addRow(localizedString("Name"), modelName_);
  basics->addRow(localizedString("Size"), modelSize_);
  basics->addRow(localizedString("Designer"), modelDesigner_);
  basics->addRow(localizedString("Date"), modelDate_);
  details->addLayout(basics);

  // The settings rows sit in a widget of their own so that refresh can hide them, captions
  // included, with one call. The colours and the bottle count are grouped the same way.
  printSettings_ = new QWidget(parentView);
  auto* settings = new QFormLayout(printSettings_);
  korvoPrintTime_ = plainLabel(printSettings_);
  modelLayers_ = plainLabel(printSettings_);
  modelDensity_ = plainLabel(printSettings_);
  modelFillPattern_ = plainLabel(printSettings_);
  modelRafts_ = plainLabel(printSettings_);
  modelSupports_ = plainLabel(printSettings_);
  settings->addRow(localizedString("Estimated time"), korvoPrintTime_);
  settings->addRow(localizedString("Layers"), modelLayers_);
  settings->addRow(localizedString("Density"), modelDensity_);
  settings->addRow(localizedString("Fill pattern"), modelFillPattern_);
  settings->addRow(localizedString("Rafts"), modelRafts_);
  settings->addRow(localizedString("Supports"), modelSupports_);
  details->addWidget(printSettings_);

  colorsUsed_ = new QWidget(parentView);
  auto* colors = new QFormLayout(colorsUsed_);
  color1Used_ = plainLabel(colorsUsed_);
  color2Used_ = plainLabel(colorsUsed_);
  colors->addRow(localizedString("Colors used"), color1Used_);
  // The second colour has an empty caption, so it reads as a continuation of the row above.
  colors->addRow(QString(), color2Used_);
  details->addWidget(colorsUsed_);

  bottleCountView_ = new QWidget(parentView);
  auto* bottles = new QFormLayout(bottleCountView_);
  bottleCount_ = plainLabel(bottleCountView_);
  bottles->addRow(localizedString("Recycled bottles"), bottleCount_);
  details->addWidget(bottleCountView_);
  details->addStretch(1);
  content->addLayout(details, 1);
  customScrollView_->setWidget(parentView);
  outer->addWidget(customScrollView_, 1);

  // The callback is moved into the connection, so the parameter is empty from here on. An empty
  // callback makes Back do nothing.
  connect(backButton_, &QPushButton::clicked, this, [back = std::move(back)] {
    if (back) back();
  });
  connect(prevButton_, &QPushButton::clicked, &controller_, &PrintPreviewViewController::goToPrevItem);
  connect(nextButton_, &QPushButton::clicked, &controller_, &PrintPreviewViewController::goToNextItem);
  connect(renameButton_, &QPushButton::clicked, &controller_, &PrintPreviewViewController::renameModels);
  connect(deleteButton_, &QPushButton::clicked, &controller_, &PrintPreviewViewController::deleteClicked);
  connect(&controller_, &PrintPreviewViewController::pageChanged, this, &PrintPreviewView::refresh);
  // The signal reports later changes only, so the page current at construction is shown by this
  // call. It comes last because refresh writes to every widget made above.
  refresh();
}

// Works from one copy of the page, so all fields shown belong to the same moment. It may be called
// again at any time, since it sets each value and adds none.
void PrintPreviewView::refresh() {
  const PrintPreviewViewController::Page page = controller_.page();
  QPixmap picture;
  if (!page.empty) {
    QImageReader reader(page.imagePath);
    const QImage image = page.imagePath.isEmpty() ? QImage() : reader.read();
    // A missing path or an unreadable file gives a null image and so the placeholder. A readable
    // one is scaled to fit the square with its proportions kept: 600 by 400 becomes 300 by 200,
    // centred by the label's alignment.
    picture = image.isNull() ? ShelfItemDelegate::placeholder()
                             : QPixmap::fromImage(image.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
  }
  // For an empty page the pixmap is still null here, which clears the picture of the model shown
  // before.
  modelImage_->setPixmap(picture);
  modelName_->setText(page.name);
  modelName_->setToolTip(page.name);
  modelSize_->setText(page.size);
  modelDesigner_->setText(page.designer);
  modelDate_->setText(page.date);
  printSettings_->setVisible(page.printSettingsVisible);
  korvoPrintTime_->setText(page.printTime);
  modelLayers_->setText(page.layers);
  modelDensity_->setText(page.density);
  modelFillPattern_->setText(page.fillPattern);
  modelRafts_->setText(page.rafts);
  modelSupports_->setText(page.supports);
  colorsUsed_->setVisible(page.colorsUsedVisible);
  color1Used_->setText(page.color1Used);
  color2Used_->setText(page.color2Used);
  bottleCountView_->setVisible(page.bottleCountVisible);
  bottleCount_->setText(page.bottleCount);
  // An empty page hides both arrows whatever its flags say, while Rename and Delete stay in view
  // but are disabled.
  prevButton_->setVisible(!page.empty && page.previousVisible);
  nextButton_->setVisible(!page.empty && page.nextVisible);
  renameButton_->setEnabled(!page.empty);
  deleteButton_->setEnabled(!page.empty);
  // The vertical bar can appear for a print file only, whose page has the extra groups. For other
  // models the bar is hidden and its line step is 0.
  customScrollView_->setVerticalScrollBarPolicy(page.isPrintFile ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  customScrollView_->verticalScrollBar()->setSingleStep(page.isPrintFile ? kPrintFileLineScroll : 0);
  // Each refresh returns to the top, so a newly shown model does not open at the scroll position
  // of the last one. This also happens when the same model is refreshed.
  customScrollView_->verticalScrollBar()->setValue(0);
}
