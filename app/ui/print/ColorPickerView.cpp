/*
 * Builds the panel's widgets once and then mirrors a ColorPicker in them. Clicks are handed to the
 * picker; refresh(), which the picker runs through its changed callback, reads the state back into
 * swatches, material buttons and cartridge. The view does not own the picker: if the picker goes
 * first, detach() has to be called while it still exists, because the destructor writes to it too.
 */
#include "app/ui/print/ColorPickerView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/print/ColorPicker.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/ui/print/FillArc.h"
#include "app/ui/print/QRNCartridgeView.h"

namespace {

constexpr int kSwatchColumns = 6;

// One swatch: its ring and its colour name; a click chooses it.
class ColorPickerCollectionViewItem : public QFrame {
 public:
  ColorPickerCollectionViewItem(const CartridgeModel& swatch, std::function<void()> chosen, QWidget* parent)
      : QFrame(parent), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("swatch"));
    setFrameShape(QFrame::NoFrame);
    // Unseen while the shape is NoFrame; it is the thickness of the box that setSelected(true)
    // shows.
    setLineWidth(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    fillArc_ = new FillArc(this);
    fillArc_->setFixedSize(70, 70);
    fillArc_->setPercentage(100);
    // Half the fixed side of 70, so a new size needs a new radius.
    fillArc_->setCornerRadius(35.0);
    fillArc_->setShowBorder(false);
    fillArc_->setInnerRadius(13.0);
    const VarezeConstants::Rgb rgb = VarezeConstants::colorWithHexColorString(swatch.color);
    fillArc_->setColor(
        QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue)));
    // Presses and releases over the ring go to this item, which handles the click.
    fillArc_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(fillArc_, 0, Qt::AlignHCenter);
    auto* name = new QLabel(swatch.colorName, this);
    // A name containing angle brackets is shown as written, not read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setFixedWidth(88);
    layout->addWidget(name);
    setToolTip(swatch.colorName);
    setCursor(Qt::PointingHandCursor);
  }
  void setSelected(bool selected) { setFrameShape(selected ? QFrame::Box : QFrame::NoFrame); }

 protected:
  // Works like a button: a press dragged off the swatch and released outside it chooses nothing.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && chosen_) chosen_();
  }

 private:
  std::function<void()> chosen_;
  FillArc* fillArc_ = nullptr;
};

// The swatches' area: as tall as its swatches where the picker has the
// room, scrolling where a short window gives the picker less (its Set and
// Cancel stay in sight). Room for the scroll bar is kept either way.
class SwatchScrollArea : public QScrollArea {
 public:
  explicit SwatchScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // QScrollArea's own hint is capped at a size based on the font, so this one asks for the whole
  // content. The scroll bar's width is added even when no bar shows: with no frame and a bar of
  // 14, content of 600 by 300 gives 614 by 300.
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), frame);
  }
};

// The object name comes from the title: "ABS" gives "absButton".
QPushButton* materialButton(const char* title, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(title), parent);
  button->setObjectName(QString::fromLatin1(title).toLower() + QStringLiteral("Button"));
  button->setCheckable(true);
  button->setToolTip(QObject::tr("%1 material").arg(QString::fromLatin1(title)));
  return button;
}

}  // namespace

ColorPickerView::ColorPickerView(ColorPicker& picker, AppScheduler& scheduler, QWidget* parent)
    : QWidget(parent), picker_(&picker) {
  setObjectName(QStringLiteral("colorPicker"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  cartridge_ = new QRNCartridgeView(scheduler, this);
  layout->addWidget(cartridge_, 0, Qt::AlignHCenter);
  auto* swatchArea = new SwatchScrollArea(this);
  swatchesContent_ = new QWidget(swatchArea);
  grid_ = new QGridLayout(swatchesContent_);
  swatchArea->setWidget(swatchesContent_);
  // The stretch gives spare height to the swatches; the rows without one keep to their hints.
  layout->addWidget(swatchArea, 1);

  auto* materials = new QHBoxLayout;
  // Each material group has a frame of its own, so that refresh() can show or hide it as a whole.
  materialSelectorKorvo_ = new QFrame(this);
  auto* korvo = new QHBoxLayout(materialSelectorKorvo_);
  absButton_ = materialButton("ABS", materialSelectorKorvo_);
  plaButton_ = materialButton("PLA", materialSelectorKorvo_);
  korvo->addWidget(absButton_);
  korvo->addWidget(plaButton_);
  materialSelectorVrd_ = new QFrame(this);
  auto* vrd = new QHBoxLayout(materialSelectorVrd_);
  vrdButton_ = materialButton("VRD", materialSelectorVrd_);
  vrd->addWidget(vrdButton_);
  materials->addWidget(materialSelectorKorvo_);
  materials->addWidget(materialSelectorVrd_);
  layout->addLayout(materials);

  auto* buttons = new QHBoxLayout;
  selectButton_ = new QPushButton(tr("Set"), this);
  selectButton_->setObjectName(QStringLiteral("selectButton"));
  selectButton_->setToolTip(tr("Click to Apply"));
  closeButton_ = new QPushButton(tr("Cancel"), this);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setToolTip(tr("Close"));
  for (QPushButton* button : {selectButton_, closeButton_}) {
    button->setStyleSheet(QStringLiteral("background-color: #55A195; color: white; font-weight: bold;"));
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);

  // Each action may end the showing (and the picker); nothing of the
  // picker is touched after it.
  connect(absButton_, &QPushButton::clicked, this, [this] {
    // Tested at the click, since detach() may have cleared the pointer after the connection was
    // made.
    if (picker_) picker_->selectABS();
  });
  connect(plaButton_, &QPushButton::clicked, this, [this] {
    if (picker_) picker_->selectPLA();
  });
  connect(vrdButton_, &QPushButton::clicked, this, [this] {
    if (picker_) picker_->selectVRD();
  });
  connect(selectButton_, &QPushButton::clicked, this, [this] {
    if (picker_) picker_->selectClicked();
  });
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    if (picker_) picker_->cancelClicked();
  });
  // Set once all child widgets exist, as refresh() uses them. It replaces any callback the picker
  // had, so a picker serves one view at a time.
  picker.changed = [this] { refresh(); };
  refresh();
}

ColorPickerView::~ColorPickerView() { detach(); }

// Cuts both directions: the picker no longer calls into this view, and clicks no longer reach the
// picker. A second call finds null and does nothing.
void ColorPickerView::detach() {
  if (picker_) picker_->changed = nullptr;
  picker_ = nullptr;
}

// Needs a picker; refresh() checks for it first. Deleting a swatch also takes it out of the grid,
// so the cells are free for the new ones.
void ColorPickerView::rebuildSwatches() {
  for (QWidget* swatch : std::as_const(swatches_)) delete swatch;
  swatches_.clear();
  const QList<CartridgeModel>& list = picker_->colorPickerCartridges();
  for (int i = 0; i < list.size(); ++i) {
    auto* item = new ColorPickerCollectionViewItem(
        list.at(i),
        [this, i] {
          if (picker_) picker_->setSelectionIndex(i);
        },
        swatchesContent_);
    // Fills row by row: with six columns, index 7 lands in row 1, column 1.
    grid_->addWidget(item, i / kSwatchColumns, i % kSwatchColumns);
    swatches_.append(item);
  }
  swatchListSize_ = static_cast<int>(list.size());
}

void ColorPickerView::refresh() {
  if (!picker_) return;
  // The initial size of -1 matches no list, so the first refresh builds the swatches. Later ones
  // keep the widgets while the list's length stays the same.
  if (swatchListSize_ != picker_->colorPickerCartridges().size() || swatches_.isEmpty()) rebuildSwatches();
  for (int i = 0; i < swatches_.size(); ++i) {
    // The cast holds because rebuildSwatches() alone fills the list, and with this type. An index
    // outside the list, such as -1, leaves no swatch framed.
    static_cast<ColorPickerCollectionViewItem*>(swatches_.at(i))->setSelected(i == picker_->selectionIndex());
  }
  // Without a layout both material groups keep the visibility they had.
  if (const auto& layout = picker_->layout()) {
    materialSelectorKorvo_->setVisible(layout->showsKorvoSelector);
    materialSelectorVrd_->setVisible(layout->showsVrdSelector);
  }
  // setChecked() does not emit clicked, the signal the handlers listen to, so updating the buttons
  // here does not call back into the picker.
  absButton_->setChecked(picker_->isAbsSelected());
  plaButton_->setChecked(picker_->isPLaSelected());
  vrdButton_->setChecked(picker_->isVrdSelected());
  cartridge_->changeCartridgeView(picker_->shownCartridge());
}
