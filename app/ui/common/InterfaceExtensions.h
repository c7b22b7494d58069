// Small extensions of Qt's widgets that the interface shares: a hyperlink
// text, a settable font name for text fields, a settable title colour for
// buttons, the look of a control that cannot act and the width a window's
// title needs.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

class QAbstractButton;
class QPalette;
class QWidget;

// Rich text whose whole length links to the URL, blue and underlined. The
// text is shown as plain text, never as markup.
QString hyperlinkFromString(const QString& text, const QUrl& url);

// The font of that name at the widget's current size; an unknown name gives
// the application's font at that size. Buttons, labels and text fields
// take it alike.
void setFontName(QWidget* field, const QString& fontName);
QString fontName(const QWidget* field);

// The title colour of a button; a button that never had one answers the
// palette's button text colour.
void setTextColor(QAbstractButton* button, const QColor& color);
QColor textColor(const QAbstractButton* button);

// A control that cannot act looks so: a button shows a light grey box with
// dim words, still readable on it, whatever its box while it can. The
// window's plain controls take that look when disabled.
void setDisabledLook(QPalette& palette);
// The style of a button drawn as a box of its own with white words: the
// box in `fill` (hex text such as "55A195") while it can act, the disabled
// look while it cannot.
QString filledButtonStyle(const QString& fill);

// The least width at which a window manager's title bar shows the window's
// title whole: the title in a bold, somewhat larger face than the
// application's, beside room for the bar's icon and buttons. A small dialog
// takes it as its least width.
int wholeTitleWidth(const QWidget& window);
// The title bar's face and the room its icon and buttons take.
QFont titleBarFont();
constexpr int kTitleBarControlsWidth = 150;
