// The main window's toolbar under the tab headers. It decides nothing: the
// main window and the tabs show and hide its controls, and every press goes
// to its delegate. A control shown "by width" is 30 points wide when shown
// and 0 when hidden; the search field opens to 250 with an animation.
#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

class ButtonHoverPointer;
class CartButton;
class OptionViewDelegate;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPropertyAnimation;

// A press travels from the button to buttonPressed(), whose argument is the key into presses_,
// where the delegate's method is kept. The search text cannot go that way, since Press takes a
// button and not a QString, so the search has searchButtonAction() and searchEditingEnded().
// Whether a control counts as shown is kept in shown_, beside the widget's own state.
class OptionView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 50;
  static constexpr int kShownWidth = 30;
  static constexpr int kSearchFieldWidth = 250;
  // A 22-point icon in a control of kShownWidth leaves 30 - 22 = 8 points, 4 on each side when
  // centred. Change the two together, or the icon can outgrow its button.
  static constexpr int kIconSize = 22;

  explicit OptionView(QWidget* parent = nullptr);
  ~OptionView() override;

  // Stores the bare pointer and nothing else: the old delegate is not told, and a dying delegate
  // is not noticed here. An owner that goes before the toolbar must call setDelegate(nullptr)
  // first.
  void setDelegate(OptionViewDelegate* delegate) { delegate_ = delegate; }
  OptionViewDelegate* delegate() const { return delegate_; }

  void displayLeftMenuButton();
  void hideLeftMenuButton();
  void displayRightMenuButton();
  void hideRightMenuButton();
  void displaySettingsButton();
  void hideSettingsButton();
  // Also redraws the cart badge a tenth of a second later.
  void displayCartButton();
  void hideCartButton();
  void displayDesignViewAndShopViewNavButtons();
  void hideDesignViewAndShopViewNavButtons();
  void displaySearchButton();
  void hideSearchButton();
  void displaySearchTextField();
  void hideSearchTextField();
  void displayShelfObjectAddButton();
  void hideShelfObjectAddButton();
  void displayShelfReloadButton();
  void hideShelfReloadButton();
  // The deselect, export, info and delete buttons for a shelf object have no show and hide pair of
  // their own; a caller that wants just one of them changed has to go through its accessor.
  void displayShelfObjectControlsContainer();
  void hideShelfObjectControlsContainer();
  void displayEditShelfModalButton();
  void hideEditShelfModalButton();
  void displayUndoObjectManipulationButton();
  void hideUndoObjectManipulationButton();
  void displayRedoObjectManipulationButton();
  void hideRedoObjectManipulationButton();
  void displayObjectManipulationButtonsContainerView();
  void hideObjectManipulationButtonsContainerView();
  // Enabling is separate from showing: this pair decides whether the buttons answer, the display
  // and hide pair whether they are seen. Qt disables the children of a disabled widget with it, so
  // one call can cover a whole container.
  void enableObjectManipulationButtonsContainerView();
  void disableObjectManipulationButtonsContainerView();
  void displayPreviewButton();
  void hidePreviewButton();
  void displayCenterAlignButton();
  void hideCenterAlignButton();
  void displayZoomINButton();
  void hideZoomINButton();
  void displayZoomOutButton();
  void hideZoomOutButton();
  void displayBackWardNavigationBackButtonWithText(const QString& text);
  void hideBackWardNavigationBackButton();
  // Takes the opposite sense to setShownByWidth(): true here means gone, true there means shown.
  void setBackWardNavigationBackButtonHidden(bool hidden);
  // Enables or disables the add, reload, search, cart, right-menu and
  // left-panel buttons; they stay where they are.
  void shouldEnableShelfButtons(bool enable);

  // Gives a button one of the toolbar's pictures (ToolbarImages); the name
  // stays in its "imageName" property, and the button's accessible name
  // follows its tooltip from then on.
  static void setButtonImage(QAbstractButton* button, const QString& name);

  // Whether a control shown by width is shown (the search field: open).
  bool isControlShown(const QWidget* control) const;

  // The accessors are const but hand out widgets a caller can change. A width set through one of
  // these pointers bypasses setShownByWidth() and the record in shown_, so use the display and
  // hide methods for that.
  ButtonHoverPointer* leftMenuPanelDisplayButton() const { return leftMenuPanelDisplayButton_; }
  CartButton* cartButton() const { return cartButton_; }
  ButtonHoverPointer* rightMenuPanelDisplayButton() const { return rightMenuPanelDisplayButton_; }
  ButtonHoverPointer* settingsButton() const { return settingsButton_; }
  ButtonHoverPointer* searchButton() const { return searchButton_; }
  QLineEdit* searchTextField() const { return searchTextField_; }
  QWidget* backNavigationButtonContainer() const { return backNavigationButtonContainer_; }
  ButtonHoverPointer* backNavigationButton() const { return backNavigationButton_; }
  QLabel* backNavigationButtonText() const { return backNavigationButtonText_; }
  QWidget* shelfObjectControlsContainer() const { return shelfObjectControlsContainer_; }
  ButtonHoverPointer* deselectObjectButton() const { return deselectObjectButton_; }
  ButtonHoverPointer* exportObjectButton() const { return exportObjectButton_; }
  ButtonHoverPointer* shelfObjectInfoButton() const { return shelfObjectInfoButton_; }
  ButtonHoverPointer* deleteShelfObjectButton() const { return deleteShelfObjectButton_; }
  ButtonHoverPointer* addModelShelfButton() const { return addModelShelfButton_; }
  ButtonHoverPointer* shelfReloadButton() const { return shelfReloadButton_; }
  ButtonHoverPointer* editShelfModel() const { return editShelfModel_; }
  ButtonHoverPointer* undoObjectManipulation() const { return undoObjectManipulation_; }
  ButtonHoverPointer* redoObjectManipulation() const { return redoObjectManipulation_; }
  QWidget* objectManipulationButtonsContainerView() const { return objectManipulationButtonsContainerView_; }
  ButtonHoverPointer* deleteButton() const { return deleteButton_; }
  ButtonHoverPointer* scaleModelButton() const { return scaleModelButton_; }
  ButtonHoverPointer* translateModelButton() const { return translateModelButton_; }
  ButtonHoverPointer* rotateModelButton() const { return rotateModelButton_; }
  ButtonHoverPointer* previewButton() const { return previewButton_; }
  ButtonHoverPointer* center_align_button() const { return center_align_button_; }
  ButtonHoverPointer* zoomInButton() const { return zoomInButton_; }
  ButtonHoverPointer* zoomOutButton() const { return zoomOutButton_; }

  QColor fillColor() const { return fillColor_; }
  void setFillColor(const QColor& color);
  QColor strokeColor() const { return strokeColor_; }
  void setStrokeColor(const QColor& color);
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  using Press = void (OptionViewDelegate::*)(QAbstractButton*);

  ButtonHoverPointer* makeButton(const QString& logName, const char* tooltipKey, Press press);
  void wireButton(QAbstractButton* button, const QString& logName, const char* tooltipKey, Press press);
  void setShownByWidth(QWidget* control, bool shown);
  // delegate_ starts null, so a press can come before there is anyone to tell. Press points to a
  // virtual method, so a call through it reaches the owner's override when there is one.
  void buttonPressed(QAbstractButton* button);
  void searchButtonAction();
  void searchEditingEnded();
  void buildLayout();

  OptionViewDelegate* delegate_ = nullptr;  // not owned
  // Keyed by address and owning nothing: an entry outlives a deleted control, and a new widget at
  // the same address would inherit its state. The controls must therefore last as long as the
  // toolbar.
  QHash<const QWidget*, bool> shown_;
  // QHash::value() gives a null Press for a button that was never entered, and calling through a
  // null member pointer is undefined, so a button needs its entry before it can be pressed.
  QHash<const QAbstractButton*, Press> presses_;

  ButtonHoverPointer* leftMenuPanelDisplayButton_ = nullptr;
  CartButton* cartButton_ = nullptr;
  ButtonHoverPointer* rightMenuPanelDisplayButton_ = nullptr;
  ButtonHoverPointer* settingsButton_ = nullptr;
  ButtonHoverPointer* searchButton_ = nullptr;
  QLineEdit* searchTextField_ = nullptr;
  // While it runs the field's width lies somewhere between 0 and kSearchFieldWidth, say 120, which
  // does not tell an opening field from a closing one.
  QPropertyAnimation* searchFieldAnimation_ = nullptr;
  QWidget* backNavigationButtonContainer_ = nullptr;
  ButtonHoverPointer* backNavigationButton_ = nullptr;
  QLabel* backNavigationButtonText_ = nullptr;
  QWidget* shelfObjectControlsContainer_ = nullptr;
  ButtonHoverPointer* deselectObjectButton_ = nullptr;
  ButtonHoverPointer* exportObjectButton_ = nullptr;
  ButtonHoverPointer* shelfObjectInfoButton_ = nullptr;
  ButtonHoverPointer* deleteShelfObjectButton_ = nullptr;
  ButtonHoverPointer* addModelShelfButton_ = nullptr;
  ButtonHoverPointer* shelfReloadButton_ = nullptr;
  ButtonHoverPointer* editShelfModel_ = nullptr;
  ButtonHoverPointer* undoObjectManipulation_ = nullptr;
  ButtonHoverPointer* redoObjectManipulation_ = nullptr;
  QWidget* objectManipulationButtonsContainerView_ = nullptr;
  ButtonHoverPointer* deleteButton_ = nullptr;
  ButtonHoverPointer* scaleModelButton_ = nullptr;
  ButtonHoverPointer* translateModelButton_ = nullptr;
  ButtonHoverPointer* rotateModelButton_ = nullptr;
  ButtonHoverPointer* previewButton_ = nullptr;
  ButtonHoverPointer* center_align_button_ = nullptr;
  ButtonHoverPointer* zoomInButton_ = nullptr;
  ButtonHoverPointer* zoomOutButton_ = nullptr;

  QColor fillColor_;
  QColor strokeColor_;
  // A QPen of width 0 still draws a line one pixel wide, so having no border means drawing no
  // stroke, not drawing one of this width.
  double strokeWidth_ = 0;
  double cornerRadius_ = 0;
};
