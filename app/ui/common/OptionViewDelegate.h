// What the toolbar tells its owner: one call per button press, and the
// search text. A method the owner does not take over only logs the press.
#pragma once

#include <QString>

class QAbstractButton;

// Every callback has a default body, so a misspelt override still compiles and the press is merely
// logged; mark each one `override` to have the compiler catch it.
class OptionViewDelegate {
 public:
  // Destroying a delegate does not reach into the toolbar, whose pointer has to be cleared with
  // OptionView::setDelegate().
  virtual ~OptionViewDelegate() = default;

  // This signature is that of OptionView's Press, which lets the toolbar keep the method in its
  // table by button. A callback with other parameters cannot be put there.
  virtual void didPressDeleteButton(QAbstractButton* button);
  virtual void didPressSettingsButton(QAbstractButton* button);
  virtual void didPressScaleModelButton(QAbstractButton* button);
  virtual void didPressTranslateModelButton(QAbstractButton* button);
  virtual void didPressRotateModelButton(QAbstractButton* button);
  virtual void didPressLeftMenuButton(QAbstractButton* button);
  virtual void didPressRightMenuButton(QAbstractButton* button);
  virtual void didPressCenterAlignButton(QAbstractButton* button);
  virtual void didPressPreviewButton(QAbstractButton* button);
  virtual void didPressBackNavigationButton(QAbstractButton* button);
  virtual void didPressCartButton(QAbstractButton* button);
  virtual void didSearchText(const QString& text);
  virtual void didPressShelfFileAddButton(QAbstractButton* button);
  virtual void didPressShelfFileDeleteButton(QAbstractButton* button);
  virtual void didPressShelfDeselectObjectButton(QAbstractButton* button);
  virtual void didPressShelfSaveObjectButton(QAbstractButton* button);
  virtual void didPressShelfObjectInfoButton(QAbstractButton* button);
  virtual void didPressShelfReloadButton(QAbstractButton* button);
  virtual void didPressUndoObjectManipulationButton(QAbstractButton* button);
  virtual void didPressRedoObjectManipulationButton(QAbstractButton* button);
  virtual void didPressEditShelfModelButton(QAbstractButton* button);
  virtual void didPressZoomOUT(QAbstractButton* button);
  virtual void didPressZoomIN(QAbstractButton* button);

 protected:
  // Protected so that only a derived class can be made, although no method is pure virtual.
  OptionViewDelegate() = default;
};
