// One entry of a right-menu style panel (the main window's right menu, the
// shelf's sort and filter panel): its type, its values, and the action item
// that gives its title and state.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

#include "app/core/shell/RightMenuActionProtocol.h"
#include "app/core/shell/StoreNavigationRecords.h"

enum RightMenuEntryType {
  RightMenuHeader = 0,
  RightMenuLogin = 1,
  RightMenuAppSettings = 2,
  RightMenuMyAccount = 3,
  RightMenuHelp = 4,
  RightMenuAbout = 5,
  RightMenuShoppingCart = 6,
  RightMenuBlank = 7,
  RightMenuLink = 8,
  RightMenuCheckBox = 9,
  RightMenuRadio = 10,
};

// Texts of the application's string table; a missing entry shows the key.
QString menuLocalizedString(const char* key);

class CheckBoxType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return titleValue; }
  bool getsState() const override { return state; }
  void setsState(bool value) override { state = value; }
  int getsType() const override { return type; }

  QString titleValue;
  bool state = false;
  int type = 0;
};

class MenuType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return titleValue; }
  int getsType() const override { return type; }

  QString titleValue;
  int type = 0;
};

// Titles worked out when asked, so the login and cart rows are current.
class LoginStateType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override;
};

class AppSettingType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return menuLocalizedString("appSettings"); }
};

class MyAccountType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return menuLocalizedString("MyAccount"); }
};

class HelpType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return menuLocalizedString("Help"); }
};

class AboutType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override { return menuLocalizedString("About"); }
};

// The store's cart count text, "0" before any page has reported one.
class ShoppingCartType : public RightMenuActionProtocol {
 public:
  QString getTitle() const override;
};

// A link entry of the current page: one account of its right menu.
class RightMenuDefaultType : public RightMenuActionProtocol {
 public:
  void setObjectValue(const RightMenuAccounts& account);
  QString getTitle() const override { return titleValue; }
  QString getUrl() const override { return urlValue; }
  QString getidentifier() const override { return identifierValue; }
  QVariant getObject() const override { return QVariant::fromValue(objectValue); }

  RightMenuAccounts objectValue;
  QString titleValue;
  QString urlValue;
  QString identifierValue;
};

class RightMenuData {
 public:
  RightMenuData() = default;
  explicit RightMenuData(int type, QVariantList values = {}) : rigthMenuType(type), values(std::move(values)) {}

  // The item for the type: a new one for types 0 to 8, the entry's own
  // check box (9) or radio (10) item, made on first use, and nothing for
  // the blank entry or an unknown type.
  std::shared_ptr<RightMenuActionProtocol> getCellDataForType(int type);

  // The entry's row height in points; 0 for an unknown type.
  static int heightForType(int type);
  // Header and blank rows cannot be chosen.
  static bool isSelectableType(int type);

  int rigthMenuType = 0;
  QVariantList values;
  std::shared_ptr<CheckBoxType> chkBox;
  std::shared_ptr<MenuType> menuType;

 private:
  QString valueText(int index) const;
  bool valueFlag(int index) const;
};

// A link entry (type 8) for the account.
RightMenuData makeRightMenuLink(const RightMenuAccounts& account);
