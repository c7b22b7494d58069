/*
 * Drives an AppDelegate through its launch over a LaunchFixture, whose fakes write their calls
 * into one shared log and whose scheduler moves only when a test advances it. The usual path is to
 * set up the fakes, make the delegate, call applicationWillFinishLaunching where the splash or
 * timing matters, then applicationDidFinishLaunching, and read back the settings, the user
 * defaults, the log and the alerts. Two gates shape the launch: a store that fails to open ends
 * it, and a stored login still being read holds back the main window. Delayed steps count from the
 * launch, so tests step the scheduler to just before and exactly onto each deadline.
 */
#include "app/core/shell/AppDelegate.h"

#include <gtest/gtest.h>

#include "app/core/shelf/ValueTransformer.h"
#include "platform/Foundation/ProcessExit.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;

// Reads through the delegate rather than the fixture's map. A key without a value comes back as an
// invalid QVariant, which differs from a stored false or 0.
QVariant stored(AppDelegate& delegate, const char* key) { return delegate.getVelmoraDataforKey(QLatin1String(key)); }

// fatal_exit returns to its caller as a FatalExit exception.
void returningExitHook(int) {}

// Keeps the returning hook installed for one scope. The destructor puts the earlier hook back even
// when an exception or a failed ASSERT leaves the test early, so later tests do not inherit this
// one.
class ExitHookGuard {
 public:
  ExitHookGuard() : previous_(SetFatalExitHook(&returningExitHook)) {}
  ~ExitHookGuard() { SetFatalExitHook(previous_); }

 private:
  FatalExitHook previous_;
};

// The fixture starts with no stored defaults version, so this launch takes the path that writes
// the defaults.
TEST(AppDelegateLaunchTest, FirstLaunchWritesTheDefaultsAndRunsEveryStepInOrder) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  auto delegate = fixture.makeDelegate();
  delegate->applicationWillFinishLaunching();
  delegate->applicationDidFinishLaunching();

  EXPECT_EQ(stored(*delegate, "com.velmora.defaultsVersion").toString(), QStringLiteral("1.0.0"));
  for (const char* key : {"com.velmora.firstPrintHelp", "com.velmora.firstShelfProgressHelp",
                          "com.velmora.firstPrintProgressHelp", "com.velmora.isDefaultKorvoSet"}) {
    // Compared as a QVariant and not through toBool(), since a key that was never written would
    // also convert to false.
    EXPECT_EQ(stored(*delegate, key), QVariant(false)) << key;
  }
  EXPECT_EQ(stored(*delegate, "com.velmora.defaultKorvo").toString(), QStringLiteral("VRD"));
  EXPECT_EQ(stored(*delegate, "com.velmora.velmoraurls").toString(),
            QStringLiteral("9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4"));
  EXPECT_EQ(stored(*delegate, "firstlaunch"), QVariant(true));
  // Taken from the default of the presets list, not a constant: the update test below sets that
  // default to 3 and reads 3 back here.
  EXPECT_EQ(stored(*delegate, "com.velmora.printSettings").toInt(), 2);
  // These two live in the user defaults, a different place from the settings list that the
  // delegate's getter reads.
  EXPECT_EQ(fixture.userDefaults.value(QStringLiteral("AppleLanguages")).toStringList(), QStringList{"en"});
  EXPECT_EQ(fixture.userDefaults.value(QStringLiteral("com.velmora.KorvoGenerationURLMode")).toInt(), 3);

  // The whole log is compared, so an extra, missing or swapped call fails the test. The order
  // carries meaning: what stands below store.open is what a store that fails to open keeps from
  // running.
  const QStringList expected = {
      // The Print press's build control, made with the delegate.
      QStringLiteral("printers.attachStatusObserver"),
      QStringLiteral("splash.show"),
      QStringLiteral("printSettingsDefaultSelected"),
      QStringLiteral("createUrlTable"),
      QStringLiteral("createPresetStore"),
      QStringLiteral("store.open"),
      QStringLiteral("replaceDefaultModel"),
      QStringLiteral("makeModelNotValidatedTransformer"),
      QStringLiteral("viewerAppInit"),
      QStringLiteral("printers.attachDiscoveryObserver"),
      QStringLiteral("printers.attachStatusObserver"),
      QStringLiteral("printers.attachStatusObserver"),
      QStringLiteral("printers.attachStatusObserver"),
      QStringLiteral("printers.attachStatusObserver"),
      QStringLiteral("installTool"),
      QStringLiteral("deleteLoginCookies"),
  };
  EXPECT_EQ(fixture.log.calls, expected);
  // The fake notes an install as "source -> target": the tool goes from the resources folder to
  // the support folder under the same file name.
  EXPECT_EQ(fixture.slicer.installs, QStringList{fixture.resourcesFolder + QStringLiteral("/korvoit -> ") +
                                                 fixture.supportFolder + QStringLiteral("/korvoit")});
  ASSERT_TRUE(
      ValueTransformerRegistry::shared().valueTransformerForName(QStringLiteral("ModelNotValidatedTransformer")));
  ASSERT_EQ(fixture.printers.discovery.size(), 1u);
  EXPECT_EQ(fixture.printers.discovery.at(0), &delegate->callBackObj());
  // The router first: a printer that returns is listed before it is told;
  // then the print job machine, which reads the records, and the Print
  // press's build control, which reads them too.
  ASSERT_EQ(fixture.printers.status.size(), 4u);
  // The log above holds five attach calls but four observers remain: the build control attached
  // with the delegate, ahead of the others, and attaches again at launch so that it ends up behind
  // the print job machine.
  EXPECT_EQ(fixture.printers.status.at(0), &delegate->callBackVitalParameters());
  EXPECT_EQ(fixture.printers.status.at(1), &delegate->printerRediscovery());
  EXPECT_EQ(fixture.printers.status.at(2), &delegate->printJobMachine());
  EXPECT_EQ(fixture.printers.status.at(3), &delegate->printRequest().buildControl());
  EXPECT_TRUE(fixture.alerts.errors.empty());
  EXPECT_EQ(fixture.windows.splashVersion, QStringLiteral("1.0.0"));
}

// Takes one settings list through a first launch, the user's changes, a launch of the same version
// spelled in another case, and a launch of a newer version. Each step has its own fixture, so the
// settings are copied out at the end of a scope and into the next fixture before its delegate is
// made.
TEST(AppDelegateLaunchTest, SameVersionInAnyCaseChangesNoChoiceAndAnUpdateResetsThem) {
  TempFolder folder;
  // The settings list, kept from one launch to the next.
  QVariantMap settings;
  {
    LaunchFixture first(folder.path(), QStringLiteral("2.1.0b"));
    first.makeDelegate()->applicationDidFinishLaunching();
    settings = first.settings.values;
  }
  // The user's choices since then.
  {
    // This delegate is never launched: it only saves, so the settings differ from the first launch
    // by the user's choices alone.
    LaunchFixture chooser(folder.path(), QStringLiteral("2.1.0b"));
    chooser.settings.values = settings;
    auto delegate = chooser.makeDelegate();
    delegate->saveVelmoraData(true, QStringLiteral("com.velmora.firstPrintHelp"));
    delegate->saveVelmoraData(QStringLiteral("KORVO"), QStringLiteral("com.velmora.defaultKorvo"));
    delegate->saveVelmoraData(4, QStringLiteral("com.velmora.printSettings"));
    delegate->saveVelmoraData(QStringLiteral("staging-key"), QStringLiteral("com.velmora.velmoraurls"));
    chooser.userDefaults.setValue(QStringLiteral("com.velmora.KorvoGenerationURLMode"), 1);
    settings = chooser.settings.values;
  }
  {
    LaunchFixture same(folder.path(), QStringLiteral("2.1.0B"));
    same.settings.values = settings;
    auto delegate = same.makeDelegate();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(stored(*delegate, "com.velmora.firstPrintHelp"), QVariant(true));
    EXPECT_EQ(stored(*delegate, "com.velmora.defaultKorvo").toString(), QStringLiteral("KORVO"));
    EXPECT_EQ(stored(*delegate, "com.velmora.printSettings").toInt(), 4);
    EXPECT_EQ(stored(*delegate, "com.velmora.velmoraurls").toString(), QStringLiteral("staging-key"));
    // Still the first launch's spelling: "2.1.0B" counted as equal to "2.1.0b", so the defaults,
    // the version among them, were not written again.
    EXPECT_EQ(stored(*delegate, "com.velmora.defaultsVersion").toString(), QStringLiteral("2.1.0b"));
    EXPECT_EQ(same.log.count(QStringLiteral("replaceDefaultModel")), 0);
    EXPECT_EQ(same.log.count(QStringLiteral("printSettingsDefaultSelected")), 0);
    // Written at every launch, whatever the user stored.
    EXPECT_EQ(same.userDefaults.value(QStringLiteral("com.velmora.KorvoGenerationURLMode")).toInt(), 3);
    settings = same.settings.values;
  }
  {
    LaunchFixture updated(folder.path(), QStringLiteral("2.2.0"));
    // Neither the fixture's usual 2 nor the user's 4, so the 3 read below can only come from the
    // presets list of this launch.
    updated.presets.defaultPreset = 3;
    updated.settings.values = settings;
    auto delegate = updated.makeDelegate();
    delegate->applicationDidFinishLaunching();
    // The update takes firstPrintHelp from true back to false, defaultKorvo from KORVO to VRD and
    // printSettings from 4 to 3. The velmoraurls key is the exception: the stored "staging-key"
    // survives a change of version.
    EXPECT_EQ(stored(*delegate, "com.velmora.firstPrintHelp"), QVariant(false));
    EXPECT_EQ(stored(*delegate, "com.velmora.defaultKorvo").toString(), QStringLiteral("VRD"));
    EXPECT_EQ(stored(*delegate, "com.velmora.printSettings").toInt(), 3);
    EXPECT_EQ(stored(*delegate, "com.velmora.velmoraurls").toString(), QStringLiteral("staging-key"));
    EXPECT_EQ(updated.log.count(QStringLiteral("replaceDefaultModel")), 1);
  }
}

// When the presets list names no default, writing the defaults must clear an older selection
// instead of leaving it, and must still go on to the remaining settings.
TEST(AppDelegateLaunchTest, PresetsListWithoutADefaultStoresNoPresetSelection) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  fixture.presets.defaultPreset.reset();
  auto delegate = fixture.makeDelegate();
  // Stored beforehand so that the check can tell a selection that was removed from one that was
  // never there.
  delegate->saveVelmoraData(4, QStringLiteral("com.velmora.printSettings"));
  delegate->applicationDidFinishLaunching();
  EXPECT_FALSE(stored(*delegate, "com.velmora.printSettings").isValid());
  EXPECT_EQ(stored(*delegate, "firstlaunch"), QVariant(true));
}

// Both delays run from the launch and not from one another: 999 + 1 ms reaches the first at 1000,
// and a further 3999 + 1 ms reaches the second at 5000.
TEST(AppDelegateLaunchTest, DiscoveryStartsOnceAtOneSecondAndOneMainWindowAtFiveSeconds) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  auto delegate = fixture.makeDelegate();
  delegate->applicationWillFinishLaunching();
  delegate->applicationDidFinishLaunching();
  EXPECT_EQ(fixture.log.count(QStringLiteral("printers.startDeviceDiscovery")), 0);

  fixture.scheduler.advance(milliseconds(999));
  EXPECT_EQ(fixture.log.count(QStringLiteral("printers.startDeviceDiscovery")), 0);
  fixture.scheduler.advance(milliseconds(1));
  EXPECT_EQ(fixture.log.count(QStringLiteral("printers.startDeviceDiscovery")), 1);
  EXPECT_LT(fixture.log.indexOf(QStringLiteral("printers.attachStatusObserver")),
            fixture.log.indexOf(QStringLiteral("printers.startDeviceDiscovery")));

  // The clock stands at 4999 ms after this step, one short of the main window.
  fixture.scheduler.advance(milliseconds(3999));
  EXPECT_EQ(fixture.windows.mainWindowsMade, 0);
  fixture.scheduler.advance(milliseconds(1));
  EXPECT_EQ(fixture.windows.mainWindowsMade, 1);
  EXPECT_LT(fixture.log.indexOf(QStringLiteral("splash.close")),
            fixture.log.indexOf(QStringLiteral("mainWindow.show")));
  // A minute more brings no second discovery or window, and nothing is left pending: the two
  // delayed steps do not repeat.
  fixture.scheduler.advance(milliseconds(60000));
  EXPECT_EQ(fixture.log.count(QStringLiteral("printers.startDeviceDiscovery")), 1);
  EXPECT_EQ(fixture.windows.mainWindowsMade, 1);
  EXPECT_EQ(fixture.scheduler.pending(), 0u);

  // Once the window loaded, the print tab hears the transfer events.
  EXPECT_EQ(fixture.windows.mainWindowsMade, 1);
  EXPECT_TRUE(delegate->appWindowController()->isWindowLoaded());
}

// The main window is made on first request and then kept. The delayed step has to show that one;
// making another would leave two windows and a pointer that no longer matches.
TEST(AppDelegateLaunchTest, MainWindowMadeEarlierByOpeningFilesIsTheOneShown) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  auto delegate = fixture.makeDelegate();
  delegate->applicationWillFinishLaunching();
  // Asks for the window between the two launch calls, long before its delay has passed.
  MainWindow* early = &delegate->mainWindow();
  delegate->applicationDidFinishLaunching();
  fixture.scheduler.advance(milliseconds(5000));
  EXPECT_EQ(fixture.windows.mainWindowsMade, 1);
  EXPECT_EQ(delegate->appWindowController(), early);
  EXPECT_TRUE(early->isWindowVisible());
}

// The error is shown, then the launch ends through the fatal exit. The guard's hook turns that
// exit into an exception, so the test process lives on and can look at how far the launch came.
TEST(AppDelegateLaunchTest, StoreThatCannotBeUsedStopsTheLaunchWithItsErrorAndExitStatus1) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  fixture.store.openError.domain = QStringLiteral("YOUR_ERROR_DOMAIN");
  fixture.store.openError.code = 101;
  auto delegate = fixture.makeDelegate();
  ExitHookGuard hook;
  // Not an exit status the launch would give, so a launch that simply returned would show up as
  // -1.
  int status = -1;
  try {
    delegate->applicationDidFinishLaunching();
  } catch (const FatalExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  ASSERT_EQ(fixture.alerts.errors.size(), 1u);
  EXPECT_EQ(fixture.alerts.errors[0].code, 101);
  // Nothing is logged after the failed open, and neither the discovery nor the main window delay
  // has been scheduled.
  EXPECT_EQ(fixture.log.calls.last(), QStringLiteral("store.open"));
  EXPECT_EQ(fixture.log.count(QStringLiteral("viewerAppInit")), 0);
  EXPECT_TRUE(fixture.printers.discovery.empty());
  EXPECT_EQ(fixture.scheduler.pending(), 0u);
}

// Callers have to expect a null context before the store is open. The error is not remembered as
// shown: two requests give two alerts.
TEST(AppDelegateLaunchTest, StoreAskedForBeforeItOpenedShowsError9999EachTime) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  auto delegate = fixture.makeDelegate();
  EXPECT_EQ(delegate->managedObjectContext(), nullptr);
  EXPECT_EQ(delegate->managedObjectContext(), nullptr);
  ASSERT_EQ(fixture.alerts.errors.size(), 2u);
  EXPECT_EQ(fixture.alerts.errors[0].code, 9999);
  EXPECT_EQ(fixture.alerts.errors[0].failureReason, QStringLiteral("There was an error building up the data file."));
}

// The counterpart of the first launch test, which is signed out and ends with deleteLoginCookies:
// a signed-in launch ends with restoreLogin and leaves the cookies alone.
TEST(AppDelegateLaunchTest, LoginCookiesFollowTheLoginState) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  fixture.account.loggedIn = true;
  fixture.makeDelegate()->applicationDidFinishLaunching();
  EXPECT_EQ(fixture.log.calls.last(), QStringLiteral("restoreLogin"));
  EXPECT_EQ(fixture.log.count(QStringLiteral("deleteLoginCookies")), 0);
}

// A login made for another server environment than the one the launch
// chose is signed out before anything could send it; one made for this
// environment stays.
TEST(AppDelegateLaunchTest, ALoginOfAnotherEnvironmentIsSignedOutBeforeTheLoginIsRestored) {
  for (const bool another : {false, true}) {
    TempFolder folder;
    LaunchFixture fixture(folder.path());
    fixture.account.loggedIn = true;
    fixture.account.user = QStringLiteral("ann");
    // Lets the fake clear loggedIn when the login is deleted, so the launch goes on as signed out
    // and ends by deleting the cookies instead of restoring the login.
    fixture.account.deleteSignsOut = true;
    fixture.account.loginForAnotherEnvironment = another;
    fixture.makeDelegate()->applicationDidFinishLaunching();
    EXPECT_EQ(fixture.account.deletedLogins, another ? 1 : 0) << another;
    EXPECT_EQ(fixture.account.loggedIn, !another) << another;
    EXPECT_EQ(fixture.log.calls.last(), another ? QStringLiteral("deleteLoginCookies") : QStringLiteral("restoreLogin"))
        << another;
  }
}

// A login whose token the secret store did not give back (never kept, or
// what it holds is another login's) is signed out once the login is read,
// the login cookies with it, before the main window, whose pages and shelf
// would send it, is made; a login with its token stays.
TEST(AppDelegateLaunchTest, ALoginWithoutItsTokenIsSignedOutBeforeTheMainWindowIsMade) {
  for (const bool withoutToken : {false, true}) {
    TempFolder folder;
    LaunchFixture fixture(folder.path());
    fixture.account.loggedIn = true;
    fixture.account.user = QStringLiteral("ann");
    fixture.account.deleteSignsOut = true;
    // The fake keeps the completion in restoreDone until the test calls it, which stands for a
    // secret store that has not answered yet.
    fixture.account.holdRestore = true;
    auto delegate = fixture.makeDelegate();
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    // The window is due from here on; only the unanswered login holds it back.
    fixture.scheduler.advance(fixture.mainWindowDelay);
    ASSERT_TRUE(fixture.account.restoreDone);
    // As the read found it.
    fixture.account.loginWithoutToken = withoutToken;
    // Runs the rest of the launch inside this call: the sign-out where it is needed, then the
    // window, with no further step of the scheduler.
    fixture.account.restoreDone();

    EXPECT_EQ(fixture.account.loggedIn, !withoutToken) << withoutToken;
    EXPECT_EQ(fixture.account.deletedLogins, withoutToken ? 1 : 0) << withoutToken;
    EXPECT_EQ(fixture.windows.mainWindowsMade, 1) << withoutToken;
    const qsizetype cookiesGone = fixture.log.calls.indexOf(QStringLiteral("deleteLoginCookies"));
    const qsizetype windowLoaded = fixture.log.calls.indexOf(QStringLiteral("mainWindow.loaded"));
    ASSERT_GE(windowLoaded, 0) << withoutToken;
    if (withoutToken) {
      // indexOf gives -1 for a call that was not made, and -1 is also smaller than windowLoaded,
      // so the lower bound has to be checked as well.
      EXPECT_TRUE(cookiesGone >= 0 && cookiesGone < windowLoaded) << fixture.log.calls.join(", ").toStdString();
    } else {
      EXPECT_EQ(cookiesGone, -1) << fixture.log.calls.join(", ").toStdString();
    }
  }
}

// The secret store may keep the login waiting while the desktop asks the
// user something: the main window, whose pages and shelf sign with it, and
// the files opened meanwhile wait for it.
TEST(AppDelegateLaunchTest, TheMainWindowAndOpenedFilesWaitForTheStoredLogin) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  fixture.account.loggedIn = true;
  fixture.account.holdRestore = true;
  auto delegate = fixture.makeDelegate();
  delegate->applicationWillFinishLaunching();
  delegate->applicationDidFinishLaunching();
  // Far past the five seconds, so time alone does not bring the window.
  fixture.scheduler.advance(milliseconds(60000));
  // Opening a file normally needs the main window too, and must not become a way around the wait.
  delegate->applicationOpenFiles({folder.path() + QStringLiteral("/model.stl")});
  EXPECT_EQ(fixture.windows.mainWindowsMade, 0);
  EXPECT_EQ(fixture.log.count(QStringLiteral("splash.close")), 0);

  ASSERT_TRUE(fixture.account.restoreDone);
  fixture.account.restoreDone();
  // The delay and the opened file were both waiting, yet they share a single window.
  EXPECT_EQ(fixture.windows.mainWindowsMade, 1);
  ASSERT_NE(delegate->appWindowController(), nullptr);
  EXPECT_TRUE(delegate->appWindowController()->isWindowVisible());
}

}  // namespace
