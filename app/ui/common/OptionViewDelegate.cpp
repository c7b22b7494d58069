/*
 * Gives each callback of the toolbar's delegate a body that logs the callback's name and does
 * nothing else. Since no method is left pure, an owner overrides just the presses it cares about,
 * and the others end here with a debug line. They all go through notHandled(), keep no state and
 * need no order of calls.
 */
#include "app/ui/common/OptionViewDelegate.h"

#include "app/logging/QRNLogging.h"

namespace {
// `method` is a literal written by hand at each call, so a renamed callback needs its string
// changed too. For "didSearchText" the line reads "optionviewdelegate: didSearchText not handled".
void notHandled(const char* method) {
  QRNLogDebug(QStringLiteral("optionviewdelegate: %1 not handled").arg(QLatin1String(method)));
}
}  // namespace

// The button is left unnamed because it is not read, so these defaults accept a null one. An
// override replaces the log line unless it calls the base method as well.
void OptionViewDelegate::didPressDeleteButton(QAbstractButton*) { notHandled("didPressDeleteButton"); }
void OptionViewDelegate::didPressSettingsButton(QAbstractButton*) { notHandled("didPressSettingsButton"); }
void OptionViewDelegate::didPressScaleModelButton(QAbstractButton*) { notHandled("didPressScaleModelButton"); }
void OptionViewDelegate::didPressTranslateModelButton(QAbstractButton*) { notHandled("didPressTranslateModelButton"); }
void OptionViewDelegate::didPressRotateModelButton(QAbstractButton*) { notHandled("didPressRotateModelButton"); }
void OptionViewDelegate::didPressLeftMenuButton(QAbstractButton*) { notHandled("didPressLeftMenuButton"); }
void OptionViewDelegate::didPressRightMenuButton(QAbstractButton*) { notHandled("didPressRightMenuButton"); }
void OptionViewDelegate::didPressCenterAlignButton(QAbstractButton*) { notHandled("didPressCenterAlignButton"); }
void OptionViewDelegate::didPressPreviewButton(QAbstractButton*) { notHandled("didPressPreviewButton"); }
void OptionViewDelegate::didPressBackNavigationButton(QAbstractButton*) { notHandled("didPressBackNavigationButton"); }
void OptionViewDelegate::didPressCartButton(QAbstractButton*) { notHandled("didPressCartButton"); }
// The text is dropped and not logged: what the user typed stays out of this line.
void OptionViewDelegate::didSearchText(const QString&) { notHandled("didSearchText"); }
void OptionViewDelegate::didPressShelfFileAddButton(QAbstractButton*) { notHandled("didPressShelfFileAddButton"); }
void OptionViewDelegate::didPressShelfFileDeleteButton(QAbstractButton*) {
  notHandled("didPressShelfFileDeleteButton");
}
void OptionViewDelegate::didPressShelfDeselectObjectButton(QAbstractButton*) {
  notHandled("didPressShelfDeselectObjectButton");
}
void OptionViewDelegate::didPressShelfSaveObjectButton(QAbstractButton*) {
  notHandled("didPressShelfSaveObjectButton");
}
void OptionViewDelegate::didPressShelfObjectInfoButton(QAbstractButton*) {
  notHandled("didPressShelfObjectInfoButton");
}
void OptionViewDelegate::didPressShelfReloadButton(QAbstractButton*) { notHandled("didPressShelfReloadButton"); }
void OptionViewDelegate::didPressUndoObjectManipulationButton(QAbstractButton*) {
  notHandled("didPressUndoObjectManipulationButton");
}
void OptionViewDelegate::didPressRedoObjectManipulationButton(QAbstractButton*) {
  notHandled("didPressRedoObjectManipulationButton");
}
void OptionViewDelegate::didPressEditShelfModelButton(QAbstractButton*) { notHandled("didPressEditShelfModelButton"); }
void OptionViewDelegate::didPressZoomOUT(QAbstractButton*) { notHandled("didPressZoomOUT"); }
void OptionViewDelegate::didPressZoomIN(QAbstractButton*) { notHandled("didPressZoomIN"); }
