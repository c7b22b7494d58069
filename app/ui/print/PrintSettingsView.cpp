/*
 * Builds the folding settings panel and keeps its boxes in step with logic_, which holds their
 * content, the folded state and whether they are enabled. A user's choice goes from a box to the
 * matching action of logic_; changes in the printer list make logic_ refill its menus, and
 * showAll() then copies them into the boxes. The tab's change signal runs refreshEnabled().
 */
#include "app/ui/print/PrintSettingsView.h"

#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/shell/AppDelegate.h"

namespace {
constexpr int kFoldMilliseconds = 250;
}  // namespace

PrintSettingsView::PrintSettingsView(AppDelegate& delegate, QWidget* parent)
    : QWidget(parent), delegate_(delegate), logic_(delegate.printSettingsSources()) {
  setObjectName(QStringLiteral("printSettingsView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  headerButton_ = new QPushButton(tr("Print Settings"), this);
  headerButton_->setObjectName(QStringLiteral("printSettingsButton"));
  headerButton_->setToolTip(tr("Show or hide the print settings"));
  layout->addWidget(headerButton_);
  boxView_ = new QWidget(this);
  auto* form = new QFormLayout(boxView_);
  auto addBox = [&](const QString& label, const char* name) {
    auto* box = new QComboBox(boxView_);
    box->setObjectName(QLatin1String(name));
    form->addRow(new QLabel(label, boxView_), box);
    return box;
  };
  layersComboBox_ = addBox(tr("Layers"), "layersComboBox");
  densityComboBox_ = addBox(tr("Density"), "densityComboBox");
  printPatternsComboBox_ = addBox(tr("Fill Pattern"), "printPatternsComboBox");
  supportsComboBox_ = addBox(tr("Supports"), "supportsComboBox");
  raftsComboBox_ = addBox(tr("Raft"), "raftsComboBox");
  layout->addWidget(boxView_);
  layout->addStretch(1);

  logic_.awakeFromNib();
  showAll();
  // Measured while the filled boxes still count in the layout; after boxView_ is hidden the hint
  // would cover little more than the header.
  fullHeight_ = sizeHint().height();
  // The print tab starts with the panel folded.
  logic_.toggle(headerHeight(), fullHeight_);
  // The height is set directly, so the first fold is not animated and the result of toggle() above
  // is not needed.
  setMaximumHeight(headerHeight());
  // Folded, the boxes are not laid out at all, so they take no room the
  // header needs.
  boxView_->hide();
  animation_ = new QPropertyAnimation(this, "maximumHeight", this);
  animation_->setDuration(kFoldMilliseconds);
  // Stopping a running animation does not emit finished, so a fold that is reversed halfway does
  // not hide the boxes. The height check keeps them shown after unfolding.
  connect(animation_, &QPropertyAnimation::finished, this, [this] {
    if (maximumHeight() <= headerHeight()) boxView_->hide();
  });

  connect(headerButton_, &QPushButton::clicked, this, &PrintSettingsView::toggle);
  const auto chosen = [this](QComboBox* box, void (PrintSettingsViewModel::*action)(int)) {
    // activated comes from the user's choice and not from setCurrentIndex, so refilling a box does
    // not store a setting.
    connect(box, &QComboBox::activated, this, [this, action](int position) { (logic_.*action)(position); });
  };
  chosen(layersComboBox_, &PrintSettingsViewModel::layersComboBoxClicked);
  chosen(densityComboBox_, &PrintSettingsViewModel::densityComboBoxClicked);
  chosen(printPatternsComboBox_, &PrintSettingsViewModel::patternComboBoxClicked);
  chosen(supportsComboBox_, &PrintSettingsViewModel::supportsComboBoxClicked);
  chosen(raftsComboBox_, &PrintSettingsViewModel::raftsComboBoxClicked);

  PrinterListModel& printers = delegate_.printers();
  connect(&printers, &PrinterListModel::currentPrinterChanged, this, [this] {
    logic_.populateLayersMenu();
    logic_.populateSupportsAndRaftsMenu();
    showAll();
  });
  // A printer's cartridges changed, or printers came or went.
  const auto refillExtruders = [this] {
    logic_.populateSupportsAndRaftsMenu();
    showAll();
  };
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&printers, signal, this, refillExtruders);
  }
  connect(&printers, &QAbstractItemModel::modelReset, this, refillExtruders);
  connect(&printers, &QAbstractItemModel::dataChanged, this, refillExtruders);
  connect(&delegate_.printTab(), &PrintTabViewController::changed, this, [this] { refreshEnabled(); });
  refreshEnabled();
}

// Uses the size hint rather than the actual height, so it is valid in the constructor, before any
// layout has run.
int PrintSettingsView::headerHeight() const { return headerButton_->sizeHint().height(); }

void PrintSettingsView::toggle() {
  const int target = logic_.toggle(headerHeight(), fullHeight_);
  // The boxes have to be back in the layout before the panel grows, or it would unfold empty.
  if (target > headerHeight()) boxView_->show();
  animation_->stop();
  // Starts from the present height, so a click in mid-animation does not jump: with a header of 30
  // and a full height of 200, a click at 120 while unfolding runs from 120 back to 30.
  animation_->setStartValue(height());
  animation_->setEndValue(target);
  animation_->start();
}

void PrintSettingsView::fill(QComboBox* box, const PrintSettingsViewModel::Box& content) {
  // Clearing and refilling move the current index; blocking the signals keeps listeners from
  // taking that for a change of choice.
  const QSignalBlocker quiet(box);
  box->clear();
  box->addItems(content.texts());
  box->setCurrentIndex(content.selected);
}

void PrintSettingsView::showAll() {
  fill(layersComboBox_, logic_.layers());
  fill(densityComboBox_, logic_.density());
  fill(printPatternsComboBox_, logic_.patterns());
  fill(supportsComboBox_, logic_.supports());
  fill(raftsComboBox_, logic_.rafts());
}

void PrintSettingsView::refreshEnabled() {
  // The settings of an already sliced print file cannot be changed.
  if (delegate_.printTabModel().isKorvoFileDisplayed())
    logic_.disablePrintSettings();
  else
    logic_.enablePrintSettings();
  for (QComboBox* box :
       {layersComboBox_, densityComboBox_, printPatternsComboBox_, supportsComboBox_, raftsComboBox_}) {
    box->setEnabled(logic_.isEnabled());
  }
}
