/*
 * Checks the badge of a cart button through its two-step update: setCartCount takes the number,
 * and applyCountNumber turns it into child labels. The button tests read the outcome from
 * toplayerLabel, plusLabel and the number of QLabel children, so a label left from an earlier
 * drawing is noticed too. The font test needs no button and asks the static helpers directly.
 */
#include "app/ui/common/CartButton.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// Hidden labels and those waiting for deleteLater count too, and no event loop runs between the
// steps, so old labels must have left the button when applyCountNumber returns.
int labelCount(const CartButton& button) { return static_cast<int>(button.findChildren<QLabel*>().size()); }

TEST(CartButtonGuiTest, BadgeShowsTheCountUpTo999AndAPlusBeyond) {
  struct Case {
    long count;
    const char* badge;  // nullptr: no badge
    bool plus;
  };
  const Case cases[] = {
      {0, nullptr, false}, {-3, nullptr, false}, {1, "1", false},      {7, "7", false},
      {999, "999", false}, {1000, "999", true},  {12345, "999", true},
  };
  for (const Case& c : cases) {
    CartButton button;
    button.resize(30, 30);
    button.setCartCount(c.count);
    button.applyCountNumber();
    if (!c.badge) {
      EXPECT_EQ(button.toplayerLabel(), nullptr) << c.count;
      EXPECT_EQ(labelCount(button), 0) << c.count;
      continue;
    }
    // Stops here on null, because the next check dereferences the label.
    ASSERT_NE(button.toplayerLabel(), nullptr) << c.count;
    EXPECT_EQ(button.toplayerLabel()->text(), QString::fromLatin1(c.badge)) << c.count;
    EXPECT_EQ(button.plusLabel() != nullptr, c.plus) << c.count;
    if (c.plus) {
      EXPECT_EQ(button.plusLabel()->text(), QStringLiteral("+"));
      EXPECT_EQ(button.plusLabel()->geometry(), QRect(30 - 9, 6, 10, 10));
    }
    EXPECT_EQ(labelCount(button), c.plus ? 2 : 1) << c.count;
  }
}

TEST(CartButtonGuiTest, RedrawingKeepsOneBadgeAndFollowsTheCountDown) {
  CartButton button;
  button.resize(30, 30);
  button.setCartCount(1500);
  button.applyCountNumber();
  button.applyCountNumber();
  // 1500 gives "999" and "+", two labels; a second drawing that added to the first would give
  // four.
  EXPECT_EQ(labelCount(button), 2);

  button.setCartCount(4);
  EXPECT_EQ(button.toplayerLabel()->text(), QStringLiteral("999"));  // setting alone redraws nothing
  button.applyCountNumber();
  EXPECT_EQ(labelCount(button), 1);
  EXPECT_EQ(button.toplayerLabel()->text(), QStringLiteral("4"));

  button.setCartCount(0);
  button.applyCountNumber();
  EXPECT_EQ(labelCount(button), 0);
}

TEST(CartButtonGuiTest, BadgeFontIsABoldNinePointFaceThatIsInstalled) {
  const QFont font = CartButton::badgeFont();
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_GT(CartButton::badgeSizeForString(QStringLiteral("999")).width(), 0);
}

}  // namespace
