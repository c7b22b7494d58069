/*
 * Draws the cart's count as child labels laid over the button. Storing a count changes nothing on
 * screen; applyCountNumber then deletes the old labels and builds new ones from the stored count
 * and the button's current size. It has to be called again after a resize, because the label
 * positions are not tracked.
 */
#include "app/ui/common/CartButton.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// Counts above this show as "999" and a "+".
constexpr long kLargestShownCount = 999;
constexpr int kBadgePointSize = 9;
// The "+" mark: 10 x 10 at 9 from the right edge and 6 from the top.
constexpr int kPlusSize = 10;
constexpr int kPlusRightInset = 9;
constexpr int kPlusTopInset = 6;

// Deletes at once. The QPointer is already null if the label died elsewhere, for instance with its
// parent, and deleting null does nothing.
void discard(QPointer<QLabel>& label) {
  delete label.data();
  label = nullptr;
}

}  // namespace

CartButton::CartButton(QWidget* parent) : ButtonHoverPointer(parent) {}

QFont CartButton::badgeFont() {
  QFont font(QStringLiteral("Helvetica"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPointSize(kBadgePointSize);
  return font;
}

QSize CartButton::badgeSizeForString(const QString& text) {
  return QFontMetrics(badgeFont()).size(Qt::TextSingleLine, text);
}

QLabel* CartButton::makeLabel(const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setFont(badgeFont());
  label->setAlignment(alignment);
  // Lets clicks and hovering pass through the badge to the button.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // White, as the toolbar's pictures, on the toolbar's dark colour.
  label->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
  label->setText(text);
  // A child added to a parent that is already visible stays hidden until shown.
  label->show();
  return label;
}

void CartButton::applyCountNumber() {
  // Zero and negative counts remove the whole badge.
  if (cartCount_ < 1) {
    discard(toplayerLabel_);
    discard(plusLabel_);
    return;
  }
  const QRect bounds = rect();
  QString badge;
  if (cartCount_ <= kLargestShownCount) {
    badge = QString::number(cartCount_);
    discard(plusLabel_);
  } else {
    badge = QString::number(kLargestShownCount);
    discard(plusLabel_);
    plusLabel_ = makeLabel(QStringLiteral("+"), Qt::AlignLeft | Qt::AlignVCenter);
    // In a button 40 wide the mark starts at x 31, y 6.
    plusLabel_->setGeometry(bounds.x() + bounds.width() - kPlusRightInset, bounds.y() + kPlusTopInset, kPlusSize,
                            kPlusSize);
  }
  const QSize textSize = badgeSizeForString(badge);
  discard(toplayerLabel_);
  // The top offset grows with the font: a text height of 14 gives 7 + 2.5 = 9.5, rounded to 10.
  toplayerLabel_ = makeLabel(badge, Qt::AlignHCenter | Qt::AlignTop);
  // Placed as the toolbar's artwork expects: a little below the middle.
  toplayerLabel_->setGeometry(bounds.x() + 1, bounds.y() + qRound(textSize.height() / 2.0 + 2.5), bounds.width(),
                              bounds.height());
}
