// The printer management page, its add-printer dialog, the printer
// information popover and the default printer dialog over fakes.
#include "app/core/printers/SettingsViewController.h"

#include <gtest/gtest.h>

#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/AddKorvoDialogModel.h"
#include "app/core/printers/DefaultKorvoSelection.h"
#include "app/core/printers/KorvoInfoViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/printers/SettingsPageExit.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_cloud_shelf_state.h"
#include "tests/app/fakes/fake_cloud_site.h"
#include "tests/app/fakes/fake_display_units.h"
#include "tests/app/fakes/fake_link_opener.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

using std::chrono::milliseconds;

// The index goes into the name, version and serial number, so an expected text such as "1.3" or
// "HW-1" tells which record the page shows. An offline record keeps the index given, so callers
// pass -1 themselves.
std::shared_ptr<PrinterModel> printer(int index, bool offline = false) {
  auto record = std::make_shared<PrinterModel>();
  record->printerName = QStringLiteral("Lab %1").arg(index);
  record->deviceIndex = index;
  record->isOffline = offline;
  record->firmwareVersion = QStringLiteral("1.%1").arg(index);
  record->serialNumber = QStringLiteral("HW-%1").arg(index);
  record->wifi = QStringLiteral("Workshop");
  record->bluetooth = QStringLiteral("ON");
  // The materials differ so that a swap of the slots is seen: 1 is shown as "PLA" on slot 0 and 0
  // as "ABS" on slot 1.
  for (int material : {1, 0}) {
    auto cartridge =
        std::make_shared<CartridgeModel>(material, QStringLiteral("FFFFFF"), QStringLiteral("White"), 55.0);
    cartridge->isPresent = !offline;
    record->cartridges.append(cartridge);
  }
  return record;
}

// Records the page's calls to the window around it.
struct RecordingPageExit : SettingsPageExit {
  void dismissSettingsView() override { ++dismissed; }
  void showLoginWindow() override { ++loginWindows; }
  int dismissed = 0;
  int loginWindows = 0;
};

// Builds a page over fakes for each test. The page starts with an empty printer list and a default
// account, so a test fills these and then calls initializeSettingsPage() to have them shown.
class PrinterManagementPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsViewController::Context context;
    // The context holds addresses of the fixture's members, so these have to outlive the page.
    context.printers = &printers;
    context.printerList = &list;
    context.alerts = &alerts;
    context.account = &account;
    context.units = &displayUnits;
    context.shelfState = &shelfState;
    context.links = &browser;
    context.exit = &exit;
    context.applicationVersion = QStringLiteral("2.4.1");
    page = std::make_unique<SettingsViewController>(context);
  }

  FakePrinters printers;
  PrinterListModel list;
  ScriptedAlerts alerts;
  FakeAccount account;
  FakeDisplayUnits displayUnits;
  FakeCloudShelfState shelfState;
  // A short name for a field of the fake. Such references have to be declared after the fake they
  // refer to, because members are initialised in order of declaration.
  int& units = displayUnits.stored;
  FakeLinkOpener browser;
  QList<QUrl>& opened = browser.opened;
  RecordingPageExit exit;
  int& dismissed = exit.dismissed;
  int& loginWindows = exit.loginWindows;
  // Declared last so that it is destroyed first, while the fakes it points to still exist.
  std::unique_ptr<SettingsViewController> page;
};

// Goes from an empty list to three printers and checks that an index outside the list is replaced
// by the last row.
TEST_F(PrinterManagementPageTest, ShowingThePageChoosesAValidPrinter) {
  page->initializeSettingsPage();
  // With no printers there is no row to choose, so the index stays at -1.
  EXPECT_EQ(list.currentPrinterIndex(), -1);
  EXPECT_TRUE(page->printers().isEmpty());
  EXPECT_EQ(page->face().versionText, QStringLiteral("Version  2.4.1"));

  for (int i : {1, 2, 3}) list.append(printer(i));
  // The list has rows 0 to 2, so 3 is one past the end. The three bad values all lead to row 2,
  // whose record is "Lab 3" with firmware "1.3".
  for (int index : {-1, 7, 3}) {
    list.setCurrentPrinterIndex(index);
    page->initializeSettingsPage();
    EXPECT_EQ(list.currentPrinterIndex(), 2) << index;
    EXPECT_EQ(page->carouselIndex(), 2) << index;
    EXPECT_EQ(page->face().firmwareVersion, QStringLiteral("1.3")) << index;
  }
  // The page's own step has to move the shared list too, not just its carousel, since the rest of
  // the application reads the current printer from there.
  page->nextClicked(0);
  EXPECT_EQ(list.currentPrinterIndex(), 0);
  EXPECT_EQ(page->face().serialNumber, QStringLiteral("HW-1"));
  EXPECT_EQ(page->face().wifiConnection, QStringLiteral("Workshop"));
  EXPECT_EQ(page->face().cartridges[0].overlayTitle, QStringLiteral("PLA"));
  EXPECT_EQ(page->face().cartridges[1].overlayTitle, QStringLiteral("ABS"));
  EXPECT_TRUE(page->face().renameEnabled);
}

// A real printer's cartridge is judged by its presence, an offline one by whether a colour was
// set; renaming is refused for the offline printer and for an empty name.
TEST_F(PrinterManagementPageTest, CartridgesAndRenameOfTheOfflinePrinter) {
  auto real = printer(1);
  real->cartridges[0]->isPresent = false;
  real->cartridges[0]->volume = 0.0;
  auto offline = printer(-1, true);
  offline->cartridges[1]->isSet = true;
  list.append(real);
  list.append(offline);
  list.setCurrentPrinterIndex(0);
  page->initializeSettingsPage();
  // A copy, so the checks below still concern the real printer's face and not one rebuilt later.
  const CartridgeFace absent = page->face().cartridges[0];
  EXPECT_TRUE(absent.overlayTitle.isEmpty());
  EXPECT_FALSE(absent.percentageLabelShown || absent.materialLabelShown);
  EXPECT_EQ(absent.completePercent, 0.0);

  page->changePrinterTo(1);
  // Neither offline cartridge is present. Slot 1 shows its material because isSet is true there,
  // and slot 0 shows none because it is not.
  EXPECT_FALSE(page->face().cartridges[0].materialLabelShown);
  EXPECT_TRUE(page->face().cartridges[1].materialLabelShown);
  EXPECT_EQ(page->face().cartridges[1].overlayTitle, QStringLiteral("ABS"));
  EXPECT_FALSE(page->face().renameEnabled);
  // The page refuses by itself: a disabled control alone would not stop this direct call from
  // sending a command.
  page->renameKorvo(QStringLiteral("Kiln"));
  EXPECT_TRUE(printers.commands.isEmpty());

  page->changePrinterTo(0);
  page->renameKorvo(QString());
  EXPECT_TRUE(printers.commands.isEmpty());
  // Names go to the printer exactly as typed, so the markup characters have to arrive unescaped,
  // along with handle 1 and not row 0.
  page->renameKorvo(QStringLiteral("Kiln <i>2</i>"));
  EXPECT_EQ(printers.commands, QStringList{QStringLiteral("renameDevice 1 Kiln <i>2</i>")});
}

// A login the secret service did not keep: the page says it holds for this
// session only, and why; once kept (a later sign-in) it says no more.
TEST_F(PrinterManagementPageTest, ALoginHeldForThisSessionOnlySaysSo) {
  // The account is set up before the page is shown, because the face is built from what the
  // account says at that time.
  account.loggedIn = true;
  account.user = QStringLiteral("ada");
  account.forThisSessionOnly = true;
  page->initializeSettingsPage();
  EXPECT_EQ(page->face().userNameText, QStringLiteral("ada (signed in for this session)"));
  EXPECT_TRUE(page->face().userNameToolTip.contains(QStringLiteral("keyring")))
      << page->face().userNameToolTip.toStdString();

  // Cleared before the callback, which has to read the account again: the user name is the same,
  // so only this flag can remove the note and its tooltip.
  account.forThisSessionOnly = false;
  page->didSucceedLoginWithUserName(account.user);
  EXPECT_EQ(page->face().userNameText, QStringLiteral("ada"));
  EXPECT_TRUE(page->face().userNameToolTip.isEmpty());
}

// Follows the log-out button through a refusal, a confirmed log-out and its second role as log-in,
// then checks the units, the order link and the way back.
TEST_F(PrinterManagementPageTest, LogOutAsksTwiceAndUnitsAreStored) {
  account.loggedIn = true;
  account.user = QStringLiteral("ada");
  page->initializeSettingsPage();
  EXPECT_EQ(page->face().logInLogOutText, QStringLiteral("Log Out"));
  EXPECT_EQ(page->face().userNameText, QStringLiteral("ada"));

  // Answers are used in the order given. A "No" ends the matter, so one is enough here.
  alerts.answers = {IAlerts::kSecondButton};  // "No" to the first question
  page->logInLogOutClicked();
  EXPECT_EQ(account.logouts, 0);
  EXPECT_EQ(page->face().logInLogOutText, QStringLiteral("Log Out"));

  // The first answer confirms the log-out and the second declines the clearing, so the log-out
  // happens with the clear flag false.
  alerts.answers = {IAlerts::kFirstButton, IAlerts::kSecondButton};  // keep the synced content
  page->logInLogOutClicked();
  EXPECT_EQ(account.logouts, 1);
  EXPECT_FALSE(account.lastLogoutClearedData);
  EXPECT_EQ(alerts.asked.back().message, QStringLiteral("Do you want to clear the synced Velmora content from Shelf?"));
  // The test changes the account itself and then reports the end of the log-out; until then the
  // page has no reason to offer "Log In".
  account.loggedIn = false;
  page->didFinishLogout();
  EXPECT_EQ(page->face().logInLogOutText, QStringLiteral("Log In"));
  EXPECT_TRUE(page->face().userNameText.isEmpty());
  EXPECT_EQ(shelfState.syncWanted, true);
  // The same button now opens the login window, as it acts on the account's state and not on a
  // role fixed when the page was built.
  page->logInLogOutClicked();
  EXPECT_EQ(loginWindows, 1);

  page->displayUnitsClicked(1);
  EXPECT_EQ(units, 1);
  EXPECT_EQ(page->displayUnitsIndex(), 1);
  page->orderMaterial();
  ASSERT_EQ(opened.size(), 1);
  // Only the path and the query are compared, which leaves the host open.
  EXPECT_EQ(opened[0].path(), QStringLiteral("/korvo/store_parts.aspx"));
  EXPECT_EQ(opened[0].query(), QStringLiteral("type=cartridge"));
  page->backClicked();
  EXPECT_EQ(dismissed, 1);
}

// The filter drops what is not a digit and keeps at most three characters: "1234" becomes "123",
// "1a2;" becomes "12" and "-5" becomes "5". Three digits still allow 256 or 999, so the range is
// checked when the button is clicked.
TEST(AddKorvoDialogTest, FieldsKeepThreeDigitsAndBadAddressesGetTheirAlerts) {
  EXPECT_EQ(AddKorvoDialogModel::controlTextDidChange(QStringLiteral("1234")), QStringLiteral("123"));
  EXPECT_EQ(AddKorvoDialogModel::controlTextDidChange(QStringLiteral("1a2;")), QStringLiteral("12"));
  EXPECT_EQ(AddKorvoDialogModel::controlTextDidChange(QStringLiteral("-5")), QStringLiteral("5"));

  struct Case {
    QStringList parts;
    const char* alert;  // none: sent
    const char* sent;
  };
  // Leading zeros are dropped and the parts are read as decimal: "000" gives 0 and "010" gives 10,
  // not the 8 an octal reading would give. 255 is the highest value let through and 256 the first
  // refused.
  const Case cases[] = {
      {{"10", "0", "0", "256"}, "Entered IP is not valid", nullptr},
      {{"10", "0", "", "1"}, "Please Enter a valid ip", nullptr},
      {{"999", "", "0", "1"}, "Please Enter a valid ip", nullptr},  // empty is checked first
      {{"127", "0", "0", "1"}, nullptr, "127.0.0.1"},
      {{"127", "000", "010", "255"}, nullptr, "127.0.10.255"},
  };
  for (const Case& c : cases) {
    FakePrinters printers;
    ScriptedAlerts alerts;
    AddKorvoDialogModel dialog(printers, alerts);
    for (int i = 0; i < 4; ++i) dialog.setField(i, c.parts[i]);
    // The result tells whether the address was sent. It has to agree with the alerts and commands
    // checked below, since a refused address gives one alert and no command.
    const bool sent = dialog.addButtonClicked();
    EXPECT_EQ(sent, c.sent != nullptr) << c.parts.join('.').toStdString();
    if (c.alert) {
      ASSERT_EQ(alerts.asked.size(), 1u);
      EXPECT_EQ(alerts.asked[0].message, QLatin1String(c.alert));
      EXPECT_EQ(alerts.asked[0].buttons, QStringList{QStringLiteral("OK")});
      EXPECT_TRUE(printers.commands.isEmpty());
    } else {
      EXPECT_EQ(printers.commands, QStringList{QStringLiteral("manuallyAddDevice ") + QLatin1String(c.sent)});
    }
  }
}

// Drives the popover's fields and buttons directly, with the links, the owner's calls and the
// discovery each recorded by its own fake.
TEST(KorvoInfoViewTest, ButtonsAndTemperatures) {
  FakePrinters printers;
  PrinterListModel list;
  FakeScheduler scheduler;
  KorvoInfoViewController::Context context;
  context.printers = &printers;
  context.printerList = &list;
  context.scheduler = &scheduler;
  FakeCloudSite site;
  // The keys are printer kinds: the Verdalo edition is expected to open the page under 0 and the
  // Korvo the page under 1.
  site.firmwarePages = {{0, QUrl(QStringLiteral("https://example.test/vrd"))},
                        {1, QUrl(QStringLiteral("https://example.test/korvo"))}};
  context.site = &site;
  FakeLinkOpener browser;
  const QList<QUrl>& opened = browser.opened;
  context.links = &browser;
  KorvoInfoViewController info(context);
  // An owner that answers two of the three presses.
  struct Owner : KorvoInfoViewDelegate {
    // Just two hooks are overridden; the firmware press goes to the base class, and the pages have
    // to open without the owner's help.
    void didPressRefreshPrinters() override { ++refreshes; }
    void didPressEnterIp() override { ++enterIps; }
    int refreshes = 0;
    int enterIps = 0;
  } owner;
  info.setDelegate(&owner);
  int& refreshes = owner.refreshes;
  int& enterIps = owner.enterIps;

  // The record is a temporary that is gone after this statement, so the controller has to take
  // what it shows now and not keep a reference to it.
  info.showPrinter(*printer(3));
  EXPECT_EQ(info.fields().printerName, QStringLiteral("Lab 3"));
  info.temperaturesChanged(QStringLiteral("215°C"), QStringLiteral("190°C"));
  EXPECT_EQ(info.fields().leftPrintJetTemp, QStringLiteral("215°C"));
  EXPECT_EQ(info.fields().rightPrintJetTemp, QStringLiteral("190°C"));

  // Firmware page by kind; the offline printer opens nothing; a delegate
  // without the hook is not told.
  list.setCurrentPrinter(CurrentPrinterKind::Verdalo);
  info.firmwareUpdateAction();
  list.setCurrentPrinter(CurrentPrinterKind::Korvo3);
  info.firmwareUpdateAction();
  list.setCurrentPrinter(CurrentPrinterKind::Offline);
  info.firmwareUpdateAction();
  // Three presses but two links, in the order pressed: the offline one has to leave no entry, not
  // even an empty address.
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.test/vrd")),
                                 QUrl(QStringLiteral("https://example.test/korvo"))}));

  // Refresh: the refused printers forgotten now, discovery a second later.
  list.cannotAddPrinterArray().append(QStringLiteral("HW-9"));
  info.refreshPrinterAction();
  EXPECT_TRUE(list.cannotAddPrinterArray().isEmpty());
  EXPECT_EQ(refreshes, 1);
  // At 999 ms nothing may have been sent; the next millisecond completes the second and gives
  // exactly one discovery command.
  scheduler.advance(milliseconds(999));
  EXPECT_TRUE(printers.commands.isEmpty());
  scheduler.advance(milliseconds(1));
  EXPECT_EQ(printers.commands, QStringList{QStringLiteral("startDeviceDiscovery")});
  info.manuallyEnterIpAction();
  EXPECT_EQ(enterIps, 1);
}

// Replays clicks on the two toggles, saves, and checks the stored text, the type in use and the
// flag that a default exists.
TEST(DefaultKorvoSelectionTest, SetStoresTheChoiceAndTheFlagOnce) {
  struct Case {
    const char* clicks;  // 'v' Verdalo, 'k' Korvo
    const char* stored;
    int type;
  };
  // No click at all stores "VRD", so the dialog opens with Verdalo on. In the longer rows the last
  // click decides.
  const Case cases[] = {{"", "VRD", PrinterTypeManager::kVerdalo},
                        {"k", "KORVO", PrinterTypeManager::kKorvo3},
                        {"kv", "VRD", PrinterTypeManager::kVerdalo},
                        {"vk", "KORVO", PrinterTypeManager::kKorvo3}};
  for (const Case& c : cases) {
    FakeSettingsList settings;
    PrinterTypeManager types;
    // The sum of both types minus the expected one is the other type: for kVerdalo this leaves
    // kKorvo3. Starting from the wrong type means the save has to change it for the test to pass.
    types.setCurrentPrinterToType(PrinterTypeManager::kKorvo3 + PrinterTypeManager::kVerdalo - c.type);
    DefaultKorvoSelection dialog(settings, &types);
    for (const char* click = c.clicks; *click; ++click) {
      if (*click == 'v')
        dialog.vrdToggleClicked();
      else
        dialog.korToggleClicked();
      // Checked after each click: exactly one toggle is on, even when the same sequence switches
      // back and forth.
      EXPECT_NE(dialog.isVrdOn(), dialog.isKorOn());
    }
    dialog.saveSelectionPreferences();
    EXPECT_EQ(settings.values.value(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(), QLatin1String(c.stored))
        << c.clicks;
    EXPECT_EQ(types.getCurrentPrinterType(), c.type) << c.clicks;
    EXPECT_TRUE(settings.values.value(QLatin1String(VelmoraKeys::kIsDefaultKorvoSet)).toBool());
  }

  // A later "Set" rewrites the choice and leaves the flag as it was.
  FakeSettingsList settings;
  // Stored as the text "YES" and compared as such below, so even writing the flag again as a plain
  // true would be noticed.
  settings.values.insert(QLatin1String(VelmoraKeys::kIsDefaultKorvoSet), QStringLiteral("YES"));
  // Without a type manager the dialog still has to store the choice; there is just no current type
  // to update.
  DefaultKorvoSelection dialog(settings, nullptr);
  dialog.korToggleClicked();
  dialog.saveSelectionPreferences();
  EXPECT_EQ(settings.values.value(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(), QStringLiteral("KORVO"));
  EXPECT_EQ(settings.values.value(QLatin1String(VelmoraKeys::kIsDefaultKorvoSet)), QVariant(QStringLiteral("YES")));
}

}  // namespace
