/*
 * Builds the toolbar and passes its presses on to a delegate. Every button but the search one is
 * tied to a delegate method, which buttonPressed looks up and calls; the search button opens and
 * closes its field here, and the delegate gets the text. Single controls come and go by width,
 * with shown_ keeping their state, while the groups, the shelf edit button and the back label are
 * hidden outright. The constructor makes and groups the controls, then sets widths and pictures,
 * and lays them out last.
 */
#include "app/ui/common/OptionView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

#include "app/core/base/LocalizedString.h"
#include "app/logging/ObjectLogName.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionViewDelegate.h"
#include "app/ui/common/ToolbarImages.h"

namespace {

constexpr const char* kFillColor = "343434";
// The buttons lie flat on the toolbar's own colour, so their white pictures
// read on it; a hovered button lightens a little and a tool that is on
// shows dark teal, both still far from white.
constexpr const char* kButtonStyle =
    "QPushButton { background: transparent; border: none; border-radius: 4px; }"
    "QPushButton:hover { background: #4a4a4a; }"
    "QPushButton:checked, QPushButton:pressed { background: #2f6f64; }";
// The cart badge is drawn again once the button has its width.
constexpr int kCartBadgeDelayMs = 100;
// The time the search field takes to open; closing is not animated.
constexpr int kSearchFieldAnimationMs = 250;

// A picture says nothing to a screen reader or to UI automation: a button
// shown as one is named by its tooltip's words, now and whenever the
// tooltip changes.
constexpr const char* kNamedByTooltip = "accessibleNameFollowsToolTip";

// Keeps a control's accessible name equal to its tooltip. As a child of the control it is
// destroyed along with it. The constructor copies the tooltip already set; the filter follows
// later changes, which Qt announces with ToolTipChange once the new text is in place.
class TooltipAsAccessibleName : public QObject {
 public:
  explicit TooltipAsAccessibleName(QWidget* control) : QObject(control) {
    control->installEventFilter(this);
    control->setAccessibleName(control->toolTip());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTipChange) {
      auto* control = static_cast<QWidget*>(watched);
      control->setAccessibleName(control->toolTip());
    }
    return false;
  }
};

// Moves the members, made as children of the toolbar, into one new container that lines them up in
// a row. Hiding the container then takes them all away with one call, and the toolbar's layout
// sees a single item.
QWidget* group(QWidget* parent, std::initializer_list<QWidget*> members) {
  auto* container = new QWidget(parent);
  auto* layout = new QHBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  for (QWidget* member : members) {
    member->setParent(container);
    layout->addWidget(member);
  }
  return container;
}

}  // namespace

OptionView::OptionView(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  fillColor_ = colorFromHexString(QLatin1String(kFillColor));

  leftMenuPanelDisplayButton_ =
      makeButton(QStringLiteral("left menu"), "designFilter-tooltip", &OptionViewDelegate::didPressLeftMenuButton);
  // makeButton can only create a ButtonHoverPointer, so the cart button is made here and given the
  // same wiring.
  cartButton_ = new CartButton(this);
  wireButton(cartButton_, QStringLiteral("cart"), "cart-tooltip", &OptionViewDelegate::didPressCartButton);
  rightMenuPanelDisplayButton_ =
      makeButton(QStringLiteral("account"), "account-tooltip", &OptionViewDelegate::didPressRightMenuButton);
  settingsButton_ =
      makeButton(QStringLiteral("settings"), "settings-tooltip", &OptionViewDelegate::didPressSettingsButton);
  // This button has no entry in presses_, since its click toggles the field here instead of
  // calling one delegate method. It therefore repeats the set-up of wireButton. Without keyboard
  // focus, a click on it does not end an edit, so the field does not send its text just before
  // searchButtonAction sends an empty one.
  searchButton_ = new ButtonHoverPointer(this);
  searchButton_->setFocusPolicy(Qt::NoFocus);
  searchButton_->setToolTip(localizedString("search-tooltip"));
  qrn_setLogName(searchButton_, QStringLiteral("search"));
  connect(searchButton_, &QAbstractButton::clicked, this, &OptionView::searchButtonAction);

  searchTextField_ = new QLineEdit(this);
  // The opening animation raises the maximum from 0; the minimum stays at 0 so that the field can
  // be that narrow.
  searchTextField_->setMinimumWidth(0);
  searchTextField_->setMaximumWidth(0);
  searchTextField_->setHidden(true);
  searchTextField_->setToolTip(localizedString("search-tooltip"));
  searchTextField_->setAccessibleName(searchTextField_->toolTip());
  connect(searchTextField_, &QLineEdit::editingFinished, this, &OptionView::searchEditingEnded);
  searchFieldAnimation_ = new QPropertyAnimation(searchTextField_, "maximumWidth", this);
  searchFieldAnimation_->setDuration(kSearchFieldAnimationMs);

  backNavigationButton_ =
      makeButton(QStringLiteral("back"), "back-tooltip", &OptionViewDelegate::didPressBackNavigationButton);
  backNavigationButtonText_ = new QLabel(this);
  backNavigationButtonText_->setTextFormat(Qt::PlainText);
  backNavigationButtonContainer_ = group(this, {backNavigationButton_});

  deselectObjectButton_ = makeButton(QStringLiteral("shelf deselect"), "shelfdeselect-tooltip",
                                     &OptionViewDelegate::didPressShelfDeselectObjectButton);
  exportObjectButton_ = makeButton(QStringLiteral("shelf export"), "shelfexport-tooltip",
                                   &OptionViewDelegate::didPressShelfSaveObjectButton);
  shelfObjectInfoButton_ =
      makeButton(QStringLiteral("shelf info"), "shelfinfo-tooltip", &OptionViewDelegate::didPressShelfObjectInfoButton);
  deleteShelfObjectButton_ = makeButton(QStringLiteral("shelf delete"), "shelfdelete-tooltip",
                                        &OptionViewDelegate::didPressShelfFileDeleteButton);
  shelfObjectControlsContainer_ =
      group(this, {deselectObjectButton_, exportObjectButton_, shelfObjectInfoButton_, deleteShelfObjectButton_});
  addModelShelfButton_ =
      makeButton(QStringLiteral("shelf add"), "shelfadd-tooltip", &OptionViewDelegate::didPressShelfFileAddButton);
  shelfReloadButton_ =
      makeButton(QStringLiteral("shelf reload"), "shelfresync-tooltip", &OptionViewDelegate::didPressShelfReloadButton);
  editShelfModel_ =
      makeButton(QStringLiteral("shelf edit"), "shelfedit-tooltip", &OptionViewDelegate::didPressEditShelfModelButton);

  undoObjectManipulation_ =
      makeButton(QStringLiteral("undo"), "undo-tooltip", &OptionViewDelegate::didPressUndoObjectManipulationButton);
  redoObjectManipulation_ =
      makeButton(QStringLiteral("redo"), "redo-tooltip", &OptionViewDelegate::didPressRedoObjectManipulationButton);
  deleteButton_ =
      makeButton(QStringLiteral("delete"), "deletePrint-tooltip", &OptionViewDelegate::didPressDeleteButton);
  scaleModelButton_ =
      makeButton(QStringLiteral("scale"), "scale-tooltip", &OptionViewDelegate::didPressScaleModelButton);
  translateModelButton_ =
      makeButton(QStringLiteral("move"), "transform-tooltip", &OptionViewDelegate::didPressTranslateModelButton);
  rotateModelButton_ =
      makeButton(QStringLiteral("rotate"), "rotate-tooltip", &OptionViewDelegate::didPressRotateModelButton);
  objectManipulationButtonsContainerView_ =
      group(this, {deleteButton_, scaleModelButton_, translateModelButton_, rotateModelButton_});
  previewButton_ = makeButton(QStringLiteral("preview"), "preview-tooltip", &OptionViewDelegate::didPressPreviewButton);
  center_align_button_ =
      makeButton(QStringLiteral("center align"), "centeralign-tooltip", &OptionViewDelegate::didPressCenterAlignButton);
  zoomInButton_ = makeButton(QStringLiteral("zoom in"), "zoomIn-tooltip", &OptionViewDelegate::didPressZoomIN);
  zoomOutButton_ = makeButton(QStringLiteral("zoom out"), "zoomOut-tooltip", &OptionViewDelegate::didPressZoomOUT);

  // These controls are shown and hidden by width. They start at kShownWidth with true in shown_,
  // so a display call changes nothing until a hide call has come first.
  for (QWidget* control : std::initializer_list<QWidget*>{
           leftMenuPanelDisplayButton_, cartButton_, rightMenuPanelDisplayButton_, settingsButton_, searchButton_,
           addModelShelfButton_, shelfReloadButton_, undoObjectManipulation_, redoObjectManipulation_, previewButton_,
           center_align_button_, zoomInButton_, zoomOutButton_}) {
    control->setFixedWidth(kShownWidth);
    shown_.insert(control, true);
  }
  // These get their width once and no entry in shown_: nine of them stand in a container, and the
  // shelf edit button is hidden by itself.
  for (QWidget* grouped :
       std::initializer_list<QWidget*>{backNavigationButton_, deselectObjectButton_, exportObjectButton_,
                                       shelfObjectInfoButton_, deleteShelfObjectButton_, deleteButton_,
                                       scaleModelButton_, translateModelButton_, rotateModelButton_, editShelfModel_}) {
    grouped->setFixedWidth(kShownWidth);
  }
  shown_.insert(searchTextField_, false);
  const std::pair<QAbstractButton*, const char*> pictures[] = {{leftMenuPanelDisplayButton_, "Filter"},
                                                               {cartButton_, "CartEmpty"},
                                                               {rightMenuPanelDisplayButton_, "Account"},
                                                               {settingsButton_, "Settings"},
                                                               {searchButton_, "Search"},
                                                               {backNavigationButton_, "Back"},
                                                               {deselectObjectButton_, "Deselect"},
                                                               {exportObjectButton_, "Export"},
                                                               {shelfObjectInfoButton_, "Info"},
                                                               {deleteShelfObjectButton_, "Trash"},
                                                               {addModelShelfButton_, "Add"},
                                                               {shelfReloadButton_, "Reload"},
                                                               {editShelfModel_, "Edit"},
                                                               {undoObjectManipulation_, "Undo"},
                                                               {redoObjectManipulation_, "Redo"},
                                                               {deleteButton_, "Trash"},
                                                               {scaleModelButton_, "Scale"},
                                                               {translateModelButton_, "Move"},
                                                               {rotateModelButton_, "Rotate"},
                                                               {previewButton_, "Preview"},
                                                               {center_align_button_, "CenterAlign"},
                                                               {zoomInButton_, "ZoomIn"},
                                                               {zoomOutButton_, "ZoomOut"}};
  // The tooltips are set by now, so the accessible names that setButtonImage takes from them start
  // out with words.
  for (const auto& [button, name] : pictures) setButtonImage(button, QLatin1String(name));
  setStyleSheet(QLatin1String(kButtonStyle));
  // Shown by the model details page alone.
  editShelfModel_->setHidden(true);
  buildLayout();
}

OptionView::~OptionView() = default;

// Lines the controls up in the order of the two lists. The stretch between them takes the free
// width, which leaves settings, cart and account at the right end and the rest at the left. A
// control narrowed to 0 is still an item of the layout and keeps its spacing; a hidden one takes
// no room at all.
void OptionView::buildLayout() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 10, 8, 10);
  layout->setSpacing(4);
  for (QWidget* control : std::initializer_list<QWidget*>{
           backNavigationButtonContainer_, backNavigationButtonText_, leftMenuPanelDisplayButton_, searchButton_,
           searchTextField_, addModelShelfButton_, shelfReloadButton_, shelfObjectControlsContainer_, editShelfModel_,
           undoObjectManipulation_, redoObjectManipulation_, objectManipulationButtonsContainerView_, previewButton_,
           center_align_button_, zoomInButton_, zoomOutButton_}) {
    layout->addWidget(control);
  }
  layout->addStretch(1);
  for (QWidget* control : std::initializer_list<QWidget*>{settingsButton_, cartButton_, rightMenuPanelDisplayButton_}) {
    layout->addWidget(control);
  }
}

// Ties a button to one delegate method, with its tooltip and log name; a null tooltipKey leaves
// the tooltip unset. The connection holds only the button, and the method is looked up in presses_
// at the click.
void OptionView::wireButton(QAbstractButton* button, const QString& logName, const char* tooltipKey, Press press) {
  // Toolbar buttons never take the keyboard focus, so a press does not end
  // an edit in the search field.
  button->setFocusPolicy(Qt::NoFocus);
  if (tooltipKey) button->setToolTip(localizedString(tooltipKey));
  qrn_setLogName(button, logName);
  presses_.insert(button, press);
  connect(button, &QAbstractButton::clicked, this, [this, button] { buttonPressed(button); });
}

// Calls the delegate method stored for the button, with the button as its argument: a click on the
// cart button ends in didPressCartButton(cartButton_). A button without an entry yields a null
// method pointer; that or a missing delegate makes the press do nothing.
void OptionView::buttonPressed(QAbstractButton* button) {
  // The owner logs the presses it takes.
  const Press press = presses_.value(button);
  if (delegate_ && press) (delegate_->*press)(button);
}

ButtonHoverPointer* OptionView::makeButton(const QString& logName, const char* tooltipKey, Press press) {
  auto* button = new ButtonHoverPointer(this);
  wireButton(button, logName, tooltipKey, press);
  return button;
}

// Can be called again to change a button's picture. The marker property keeps a second call from
// adding another TooltipAsAccessibleName, and the imageName property holds the name of the present
// picture, which the icon itself does not tell.
void OptionView::setButtonImage(QAbstractButton* button, const QString& name) {
  button->setIcon(ToolbarImages::image(name));
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setProperty("imageName", name);
  if (!button->property(kNamedByTooltip).toBool()) {
    button->setProperty(kNamedByTooltip, true);
    new TooltipAsAccessibleName(button);
  }
}

// Narrows a control to 0 instead of hiding it, so Qt's isVisible does not tell the two states
// apart; shown_ does. Hiding the account button sets its entry to false and its width to 0, and a
// second hide returns early. A control without an entry gets one here.
void OptionView::setShownByWidth(QWidget* control, bool shown) {
  auto found = shown_.find(control);
  if (found != shown_.end() && *found == shown) return;
  shown_.insert(control, shown);
  control->setFixedWidth(shown ? kShownWidth : 0);
}

// Also false for a control without an entry, such as a button inside a group, even while it can be
// seen.
bool OptionView::isControlShown(const QWidget* control) const { return shown_.value(control, false); }

void OptionView::displayLeftMenuButton() { setShownByWidth(leftMenuPanelDisplayButton_, true); }
void OptionView::hideLeftMenuButton() { setShownByWidth(leftMenuPanelDisplayButton_, false); }
void OptionView::displayRightMenuButton() { setShownByWidth(rightMenuPanelDisplayButton_, true); }
void OptionView::hideRightMenuButton() { setShownByWidth(rightMenuPanelDisplayButton_, false); }
void OptionView::displaySettingsButton() { setShownByWidth(settingsButton_, true); }
void OptionView::hideSettingsButton() { setShownByWidth(settingsButton_, false); }

// The badge is drawn again even when the button was already shown, as the timer starts on each
// call. The button is the timer's context, so nothing runs if it is destroyed within the delay.
void OptionView::displayCartButton() {
  setShownByWidth(cartButton_, true);
  QTimer::singleShot(kCartBadgeDelayMs, cartButton_, [cart = cartButton_] { cart->applyCountNumber(); });
}

void OptionView::hideCartButton() { setShownByWidth(cartButton_, false); }

void OptionView::displayDesignViewAndShopViewNavButtons() {
  displayLeftMenuButton();
  displayCartButton();
}

void OptionView::hideDesignViewAndShopViewNavButtons() {
  hideLeftMenuButton();
  hideCartButton();
}

void OptionView::displaySearchButton() { setShownByWidth(searchButton_, true); }
void OptionView::hideSearchButton() { setShownByWidth(searchButton_, false); }

// Unhides the field and lets its maximum width grow from the present value to kSearchFieldWidth.
// The entry in shown_ turns true at once, not when the animation ends, so a click on the search
// button during the opening already closes the field.
void OptionView::displaySearchTextField() {
  if (isControlShown(searchTextField_)) return;
  shown_.insert(searchTextField_, true);
  searchTextField_->setHidden(false);
  searchFieldAnimation_->stop();
  searchFieldAnimation_->setStartValue(searchTextField_->maximumWidth());
  searchFieldAnimation_->setEndValue(kSearchFieldWidth);
  searchFieldAnimation_->start();
}

// Closes the field at once and drops its text, so it opens empty the next time. The delegate hears
// nothing of it; a caller that wants the search reset must say so itself, as searchButtonAction
// does.
void OptionView::hideSearchTextField() {
  if (!isControlShown(searchTextField_)) return;
  shown_.insert(searchTextField_, false);
  // Closing is not an edit: the field's focus leaving it sends no search.
  const QSignalBlocker quiet(searchTextField_);
  searchTextField_->clear();
  // An opening still under way must stop first, or its next step would widen the field again after
  // the maximum is set to 0.
  searchFieldAnimation_->stop();
  searchTextField_->setMaximumWidth(0);
  searchTextField_->setHidden(true);
}

// Toggles the field. On closing, the delegate first gets an empty text in place of the last one
// sent, because hideSearchTextField keeps the field's own signals back.
void OptionView::searchButtonAction() {
  qrn_log(searchButton_);
  if (isControlShown(searchTextField_)) {
    if (delegate_) delegate_->didSearchText(QString());
    hideSearchTextField();
  } else {
    displaySearchTextField();
  }
}

// Runs when Return is pressed and when the field loses the focus. An empty text is passed on like
// any other; a closed field sends nothing.
void OptionView::searchEditingEnded() {
  if (!isControlShown(searchTextField_)) return;
  if (delegate_) delegate_->didSearchText(searchTextField_->text());
}

void OptionView::displayShelfObjectAddButton() { setShownByWidth(addModelShelfButton_, true); }
void OptionView::hideShelfObjectAddButton() { setShownByWidth(addModelShelfButton_, false); }
void OptionView::displayShelfReloadButton() { setShownByWidth(shelfReloadButton_, true); }
void OptionView::hideShelfReloadButton() { setShownByWidth(shelfReloadButton_, false); }
void OptionView::displayShelfObjectControlsContainer() { shelfObjectControlsContainer_->setHidden(false); }
void OptionView::hideShelfObjectControlsContainer() { shelfObjectControlsContainer_->setHidden(true); }
void OptionView::displayEditShelfModalButton() { editShelfModel_->setHidden(false); }
void OptionView::hideEditShelfModalButton() { editShelfModel_->setHidden(true); }
void OptionView::displayUndoObjectManipulationButton() { setShownByWidth(undoObjectManipulation_, true); }
void OptionView::hideUndoObjectManipulationButton() { setShownByWidth(undoObjectManipulation_, false); }
void OptionView::displayRedoObjectManipulationButton() { setShownByWidth(redoObjectManipulation_, true); }
void OptionView::hideRedoObjectManipulationButton() { setShownByWidth(redoObjectManipulation_, false); }

// Both the container and its buttons are shown, because the hide method hides both: a button
// hidden by its own call stays hidden when only its parent is shown.
void OptionView::displayObjectManipulationButtonsContainerView() {
  objectManipulationButtonsContainerView_->setHidden(false);
  for (QWidget* button : {static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(scaleModelButton_),
                          static_cast<QWidget*>(translateModelButton_), static_cast<QWidget*>(rotateModelButton_)}) {
    button->setHidden(false);
  }
}

void OptionView::hideObjectManipulationButtonsContainerView() {
  for (QWidget* button : {static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(scaleModelButton_),
                          static_cast<QWidget*>(translateModelButton_), static_cast<QWidget*>(rotateModelButton_)}) {
    button->setHidden(true);
  }
  objectManipulationButtonsContainerView_->setHidden(true);
}

// Changes only whether the four buttons can be pressed. This is independent of showing them: a
// group disabled while hidden is still disabled when it is displayed again.
void OptionView::enableObjectManipulationButtonsContainerView() {
  for (QWidget* button : {static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(scaleModelButton_),
                          static_cast<QWidget*>(translateModelButton_), static_cast<QWidget*>(rotateModelButton_)}) {
    button->setEnabled(true);
  }
}

void OptionView::disableObjectManipulationButtonsContainerView() {
  for (QWidget* button : {static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(scaleModelButton_),
                          static_cast<QWidget*>(translateModelButton_), static_cast<QWidget*>(rotateModelButton_)}) {
    button->setEnabled(false);
  }
}

void OptionView::displayPreviewButton() { setShownByWidth(previewButton_, true); }
void OptionView::hidePreviewButton() { setShownByWidth(previewButton_, false); }
void OptionView::displayCenterAlignButton() { setShownByWidth(center_align_button_, true); }
void OptionView::hideCenterAlignButton() { setShownByWidth(center_align_button_, false); }
void OptionView::displayZoomINButton() { setShownByWidth(zoomInButton_, true); }
void OptionView::hideZoomINButton() { setShownByWidth(zoomInButton_, false); }
void OptionView::displayZoomOutButton() { setShownByWidth(zoomOutButton_, true); }
void OptionView::hideZoomOutButton() { setShownByWidth(zoomOutButton_, false); }

void OptionView::displayBackWardNavigationBackButtonWithText(const QString& text) {
  setBackWardNavigationBackButtonHidden(false);
  backNavigationButtonText_->setText(text);
}

void OptionView::hideBackWardNavigationBackButton() { setBackWardNavigationBackButtonHidden(true); }

// The label stands outside the button's container, so both are switched here; otherwise the words
// could stay without their button.
void OptionView::setBackWardNavigationBackButtonHidden(bool hidden) {
  backNavigationButtonContainer_->setHidden(hidden);
  backNavigationButtonText_->setHidden(hidden);
}

// Only the enabled state changes; widths and entries in shown_ stay, so a control hidden before
// remains hidden.
void OptionView::shouldEnableShelfButtons(bool enable) {
  // The account button stays enabled: its menu (log in, settings, help)
  // is what a user needs on the shelf's start page too.
  for (QWidget* button : std::initializer_list<QWidget*>{addModelShelfButton_, shelfReloadButton_, searchButton_,
                                                         cartButton_, leftMenuPanelDisplayButton_}) {
    button->setEnabled(enable);
  }
}

// Like the three setters below, this stores the value and asks for a repaint. update only
// schedules it, so several setters called in a row are drawn by one paintEvent.
void OptionView::setFillColor(const QColor& color) {
  fillColor_ = color;
  update();
}

void OptionView::setStrokeColor(const QColor& color) {
  strokeColor_ = color;
  update();
}

void OptionView::setStrokeWidth(double width) {
  strokeWidth_ = width;
  update();
}

void OptionView::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

void OptionView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = strokeWidth_;
  // With a width of 800 and no stroke, the box runs from x = 0.5 to 799.5. A stroke width of 2
  // moves the left edge to 2.5, and with a box width of 797 the right edge stays at 799.5.
  const QRectF box(s + 0.5, s + 0.5, width() - s - 1, height() - s);
  QPainterPath path;
  path.addRoundedRect(box, cornerRadius_, cornerRadius_);
  painter.fillPath(path, fillColor_);
  // The stroke comes after the fill so that it lies on top. A default QColor is invalid and gives
  // no outline. The test of s is needed as well, since a QPen of width 0 still draws a line one
  // pixel wide.
  if (strokeColor_.isValid() && s > 0) painter.strokePath(path, QPen(strokeColor_, s));
}
