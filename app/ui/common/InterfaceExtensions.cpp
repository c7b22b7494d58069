#include "app/ui/common/InterfaceExtensions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <cmath>

#include "app/ui/common/ColorFromHex.h"

QString hyperlinkFromString(const QString& text, const QUrl& url) {
  return QStringLiteral("<a href=\"%1\" style=\"color: blue; text-decoration: underline;\">%2</a>")
      .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), text.toHtmlEscaped());
}

void setFontName(QWidget* field, const QString& name) {
  if (!field) return;
  const QFont current = field->font();
  // A name the system does not know keeps the size on the application's
  // own face instead of leaving the control on a substituted one.
  QFont font = QFontDatabase::families().contains(name) ? QFont(name) : QApplication::font();
  if (current.pointSizeF() > 0) {
    font.setPointSizeF(current.pointSizeF());
  } else {
    font.setPixelSize(current.pixelSize());
  }
  field->setFont(font);
}

QString fontName(const QWidget* field) { return field ? field->font().family() : QString(); }

void setTextColor(QAbstractButton* button, const QColor& color) {
  if (!button) return;
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, color);
  button->setPalette(palette);
}

namespace {

// The box and the words of a control that cannot act.
constexpr const char* kDisabledBoxColor = "D3D3D3";
constexpr const char* kDisabledWordsColor = "606060";

}  // namespace

void setDisabledLook(QPalette& palette) {
  const QColor words = colorFromHexString(QLatin1String(kDisabledWordsColor));
  for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
    palette.setColor(QPalette::Disabled, role, words);
  }
  // The style draws a plain button somewhat lighter than its colour: this
  // one shows about as kDisabledBoxColor.
  palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
}

QString filledButtonStyle(const QString& fill) {
  return QStringLiteral(
             "QAbstractButton { background-color: #%1; color: white; border: none; padding: 6px 14px; } "
             "QAbstractButton:disabled { background-color: #%2; color: #%3; }")
      .arg(fill, QLatin1String(kDisabledBoxColor), QLatin1String(kDisabledWordsColor));
}

QColor textColor(const QAbstractButton* button) {
  if (!button) return QColor();
  return button->palette().color(QPalette::ButtonText);
}

QFont titleBarFont() {
  QFont font = QApplication::font();
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.25);
  return font;
}

int wholeTitleWidth(const QWidget& window) {
  // The title's advance is fractional: rounded to the nearest pixel, it is
  // below the text's width with a face whose advance ends below a half
  // pixel (Noto Sans, Liberation Sans), and the bar cuts the title.
  const qreal title = QFontMetricsF(titleBarFont()).horizontalAdvance(window.windowTitle());
  return static_cast<int>(std::ceil(title)) + kTitleBarControlsWidth;
}
