/*
 * Turns an entry's type number and loose value list into the action item a row reads, and gives
 * the row's height and whether it can be chosen. Most items are made afresh on each call and hold
 * no state between calls. Check box and radio items are built from the values once and then kept
 * in the entry, so a state set on a check box is still there at the next call.
 */
#include "app/core/shell/RightMenuData.h"

#include "app/core/account/SharedLoginState.h"
#include "app/core/base/LocalizedString.h"

namespace {

// Row heights in points, by entry kind.
constexpr int kHeaderRowHeight = 17;
constexpr int kBlankRowHeight = 25;
constexpr int kEntryRowHeight = 36;

}  // namespace

QString menuLocalizedString(const char* key) { return localizedString(key); }

QString LoginStateType::getTitle() const { return SharedLoginState::getSharedInstance().loginStateString(); }

QString ShoppingCartType::getTitle() const {
  const QString count = CartCount::getSharedInstance().cartCountValue;
  return count.isEmpty() ? QStringLiteral("0") : count;
}

void RightMenuDefaultType::setObjectValue(const RightMenuAccounts& account) {
  objectValue = account;
  titleValue = account.accountValue;
  urlValue = account.url;
  identifierValue = account.accountID;
}

// A value list that is too short gives an empty text. Only the upper bound is tested, so the index
// must not be negative.
QString RightMenuData::valueText(int index) const {
  return index < values.size() ? values.at(index).toString() : QString();
}

// A missing value counts as false, and a number counts as true when it is not zero.
bool RightMenuData::valueFlag(int index) const { return index < values.size() && values.at(index).toBool(); }

std::shared_ptr<RightMenuActionProtocol> RightMenuData::getCellDataForType(int type) {
  switch (type) {
    case RightMenuHeader:
      return std::make_shared<GroupHeader>(valueText(0));
    case RightMenuLogin:
      return std::make_shared<LoginStateType>();
    case RightMenuAppSettings:
      return std::make_shared<AppSettingType>();
    case RightMenuMyAccount:
      return std::make_shared<MyAccountType>();
    case RightMenuHelp:
      return std::make_shared<HelpType>();
    case RightMenuAbout:
      return std::make_shared<AboutType>();
    case RightMenuShoppingCart:
      return std::make_shared<ShoppingCartType>();
    case RightMenuLink: {
      auto item = std::make_shared<RightMenuDefaultType>();
      // A link entry without values still gets an item, with empty title, link and identifier.
      if (!values.isEmpty()) item->setObjectValue(values.at(0).value<RightMenuAccounts>());
      return item;
    }
    case RightMenuCheckBox:
      // The values are read only on this first use. Building the item again would put the initial
      // state back over the one set through setsState.
      if (!chkBox) {
        chkBox = std::make_shared<CheckBoxType>();
        chkBox->titleValue = valueText(0);
        chkBox->state = valueFlag(1);
        // The values are title, initial state and type number: a title, true and 1 give a checked
        // box of type 1. Going through the flag limits the type to 0 or 1.
        chkBox->type = valueFlag(2) ? 1 : 0;
      }
      return chkBox;
    case RightMenuRadio:
      if (!menuType) {
        menuType = std::make_shared<MenuType>();
        menuType->titleValue = valueText(0);
        menuType->type = valueFlag(1) ? 1 : 0;
      }
      return menuType;
    default:
      return nullptr;
  }
}

int RightMenuData::heightForType(int type) {
  switch (type) {
    case RightMenuHeader:
      return kHeaderRowHeight;
    case RightMenuBlank:
      return kBlankRowHeight;
    default:
      // Header and blank were answered above, so this range covers the other known types and
      // relies on their numbers having no gaps: 8 gives 36, 11 gives 0.
      return type >= RightMenuLogin && type <= RightMenuRadio ? kEntryRowHeight : 0;
  }
}

bool RightMenuData::isSelectableType(int type) { return type != RightMenuHeader && type != RightMenuBlank; }

RightMenuData makeRightMenuLink(const RightMenuAccounts& account) {
  return RightMenuData(RightMenuLink, QVariantList{QVariant::fromValue(account)});
}
