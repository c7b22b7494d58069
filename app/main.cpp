// Velmora Print: the program entry. It makes the adapters,
// hands them to the application delegate with the widgets' window factory,
// runs the launch, and ends in order: the printers stop (every thread of
// the connectivity library joined) before anything they report to goes.
// Files named on the command line open on the shelf; a second start hands
// its files to the running program.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineProfile>

#include <cstdio>
#include <cstdlib>

#include "app/adapters/cloud/CloudDocumentFetcher.h"
#include "app/adapters/cloud/CloudModelRestClient.h"
#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/adapters/cloud/HttpLinkDownloader.h"
#include "app/adapters/cloud/UpdateManifestLocations.h"
#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgePrinters.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/slicer/KorvoitRunner.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/DesktopLinkOpener.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/system/DesktopUpdateNotifier.h"
#include "app/adapters/system/MessageBoxAlerts.h"
#include "app/adapters/system/MessageBoxIAlerts.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/adapters/system/SettingsPresetDefaults.h"
#include "app/adapters/system/SingleInstanceGuard.h"
#include "app/adapters/system/SystemReachability.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/adapters/viewer/OffscreenViewerSurface.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/adapters/viewer/SharedContext.h"
#include "app/adapters/viewer/ViewerModelFileCheck.h"
#include "app/adapters/web/WebEngineCookieMirror.h"
#include "app/core/account/CloudAccount.h"
#include "app/core/account/ManifestFirmware.h"
#include "app/core/account/SoftwareUpdateManager.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "app/core/base/QuestionQueue.h"
#include "app/core/base/QueuedAlerts.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/print/PrinterErrorAlerts.h"
#include "app/core/shelf/ModelNotValidatedTransformer.h"
#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfThumbnailGenerator.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shelf/VPSyncService.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/CloudModelDeletionQueue.h"
#include "app/core/shell/PrintAtHomeFlow.h"
#include "app/core/shell/PrintAtHomeHandOff.h"
#include "app/ui/common/InterfaceExtensions.h"
#include "app/ui/print/PrintFileSaveDialogs.h"
#include "app/ui/print/UnitConversionQuestion.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/shell/MainWindowProgress.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "app/ui/web/VmWebViewController.h"
#include "app/ui/web/WebTabViewController.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "platform/Foundation/ApplicationSupport.h"
#include "platform/Foundation/BundlePath.h"

namespace {

// The exit status when no window can be shown.
constexpr int kNoDisplayStatus = 2;

// The files of the command line as absolute paths; "file:" links (as a
// file manager may pass them) become their paths, other arguments are left.
QStringList filesFromArguments(const QStringList& arguments) {
  QStringList files;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-'))) continue;
    const QUrl url(argument);
    if (url.isLocalFile()) {
      files.append(url.toLocalFile());
    } else if (url.scheme().isEmpty() || url.scheme().size() == 1) {
      files.append(QDir::current().absoluteFilePath(argument));
    }
  }
  return files;
}

QString guardName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/com.dralvik.Velmora.instance");
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// A desktop session to show the window in: an X display or a Wayland one,
// unless another window system is asked for.
bool hasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const QByteArray asked = platform ? QByteArray(platform) : QByteArray();
  if (!asked.isEmpty() && !asked.startsWith("xcb") && !asked.startsWith("wayland")) return true;
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

void sayNoWindow(const char* reason) {
  std::fprintf(stderr,
               "velmora-print: no window can be shown (%s). Start Velmora Print in a desktop session, "
               "or set DISPLAY to an X display.\n",
               reason);
}

// While the window system starts, a failure to reach it ends the program
// with our own words instead of Qt's abort.
void windowSystemStartFailed(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  sayNoWindow("the window system could not be started");
  std::fprintf(stderr, "velmora-print: the window system said: %s\n", qPrintable(message.trimmed()));
  std::_Exit(kNoDisplayStatus);
}

}  // namespace

// The end-to-end test builds this file into its own program under another
// name and calls it as the program would start; it may be shown the cloud
// account's adapters once they are made, to look at what the user's steps
// left in them.
#ifndef VELMORA_PRINT_MAIN
#define VELMORA_PRINT_MAIN main
#endif
#ifdef VELMORA_PRINT_CLOUD_MADE
void VELMORA_PRINT_CLOUD_MADE(CloudServices& cloud);
#endif

int VELMORA_PRINT_MAIN(int argc, char* argv[]) {
  if (!hasDisplay()) {
    sayNoWindow("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return kNoDisplayStatus;
  }
  // The 3D views and the login window's browser share one OpenGL context:
  // asked for before Qt starts.
  SharedContext::prepareApplication();
  const QtMessageHandler previousHandler = qInstallMessageHandler(windowSystemStartFailed);
  QApplication application(argc, argv);
  qInstallMessageHandler(previousHandler);
  QCoreApplication::setOrganizationName(QStringLiteral("com.dralvik"));
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_APP_VERSION));
  // Closing the main window asks first; it ends the program itself.
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList files = filesFromArguments(application.arguments().mid(1));
  SingleInstanceGuard guard(guardName());
  if (guard.sendToRunningInstance(files)) return 0;
  guard.listen();

  const QString resources = QString::fromStdString(Foundation::ExecutableDirectory());
  const QString support = QString::fromStdString(Foundation::ApplicationSupportDirectory());

  // Adapters.
  QTimerScheduler scheduler;
  MessageBoxAlerts alerts(wholeTitleWidth);
  // One question at a time: a message box, a dialog or a help overlay on
  // screen holds the questions the program raises by itself.
  MessageBoxIAlerts messageBoxes(wholeTitleWidth);
  QuestionQueue questionQueue;
  QueuedAlerts questions(messageBoxes, questionQueue);
  SystemReachability reachability;
  DesktopUpdateNotifier updateNotifier;
  DesktopLinkOpener browser;
  QSettings userDefaults;
  VelmoraDataList settings(support);
  SqliteApplicationStore objectStore(support);
  QRNOpenGLWrapper viewer;
  KorvoitRunner slicer;
  QRNBridgeVarEzeWrapper& bridge = *QRNBridgeVarEzeWrapper::sharedWrapper();
  BridgeWorker bridgeWorker;
  BridgePrinters printers(bridge, bridgeWorker);
  BridgePrintFilePacker packer(bridge, bridgeWorker);
  ViewerModelFileCheck modelFiles;

  SettingsPresetDefaults presets(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), resources);

  // The software-update check reads the manifests on the maker's web site.
  const UpdateManifestLocations manifests = UpdateManifestLocations::fromUserDefaults(userDefaults);
  CloudDocumentFetcher manifestFetcher(
      CloudHttpSettings{CloudServicesSettings::fromUserDefaults(userDefaults).trustedCertificates});
  SoftwareUpdateManager updateChecks({&manifestFetcher, &settings, nullptr, QCoreApplication::applicationVersion(),
                                      manifests.productionManifest(), manifests.testManifest()});
  // Sign-out hands the user's shelf to the storage manager made below.
  VPStorageManager* shelfStorage = nullptr;
  const auto userContents = [&shelfStorage](bool clearData) {
    if (shelfStorage) shelfStorage->deleteCurrentUserContents(clearData);
  };
  CloudServices cloud(CloudServicesSettings::fromUserDefaults(userDefaults), QCoreApplication::applicationVersion(),
                      settings, userDefaults, sharedSecretStore(), SharedCookieStore::shared(), userContents,
                      updateChecks);
  VPLoginService login(cloud.tokens(), cloud.appService(), cloud.account());
  VPNetworkDirector director(login);
  CloudAccount account(login, director, cloud.account(), cloud.cookies(), cloud);
  // The web views' cookies stay in memory; the archive keeps them between
  // launches in the secret store.
  QWebEngineProfile webProfile;
  WebEngineCookieMirror cookieMirror(webProfile, SharedCookieStore::shared());
  // The shelf: its rows in the object store (the login state is the
  // account's), its pictures drawn off screen into AS/Thumbnails.
  VPStorageManager::Context storageContext;
  storageContext.repository = &objectStore;
  storageContext.applicationSupport = support;
  storageContext.resourcesDirectory = resources;
  storageContext.alerts = &questions;
  storageContext.secrets = &sharedSecretStore();
  storageContext.account = &account;
  // An environment change forgets the login cookies (nobody signed in) and
  // the request signer's token pair.
  storageContext.cookies = &cloud.cookies();
  storageContext.signer = &cloud.tokens();
  // The first settings record takes the Custom preset's values.
  storageContext.firstLaunchSettings = [&presets] {
    VPStorageManager::FirstLaunchSettings first;
    const std::optional<PrintSettingsPreset> custom = presets.defaultSettingsOfType(PrintSettingsPresets::kCustom);
    if (custom) {
      first.layers = custom->layers;
      first.layerType = custom->layerType;
      first.density = custom->density;
      first.rafts = custom->raft;
      first.supports = custom->supports;
      first.patterns = custom->fillPattern;
    }
    return first;
  };
  VPStorageManager storage(std::move(storageContext));
  shelfStorage = &storage;
#ifdef VELMORA_PRINT_CLOUD_MADE
  VELMORA_PRINT_CLOUD_MADE(cloud);
#endif
  updateChecks.setStorage(&storage);
  // The shelf sync: the account's creations into the store, their files
  // downloaded, the user's own models uploaded; it watches the network on
  // its own.
  const CloudServicesSettings shelfServers = CloudServicesSettings::fromUserDefaults(userDefaults);
  CloudShelfSettings shelfTransferSettings;
  shelfTransferSettings.clientIpAddress = shelfServers.clientIpAddress;
  shelfTransferSettings.downloads.trustedCertificates = shelfServers.trustedCertificates;
  CloudShelfTransfers shelfTransfers(cloud.tokens().getOAuth(), cloud.urls(), cloud.account(), shelfTransferSettings);
  SystemReachability syncReachability;
  // The shelf's cloud deletions go through the deletion queue below, not
  // through the sync.
  VPSyncService shelfSync({&storage, &shelfTransfers, &syncReachability, nullptr, resources, 0});
  // Cloud models over REST (details, deletions) and downloads of the links
  // pages give; the shelf's cloud deletions run one at a time beside the sync.
  QtSoapTransport restTransport(SoapTransportSettings{cloud.trustedCertificates()});
  CloudModelRestClient cloudModels({&restTransport, &cloud.tokens(), &cloud.urls(), &cloud.account()});
  HttpLinkDownloader linkDownloader({cloud.trustedCertificates()});
  AppDelegate* appDelegate = nullptr;
  MainWindowProgress mainWindowProgress([&appDelegate] {
    return appDelegate ? dynamic_cast<AppWindowController*>(appDelegate->appWindowController()) : nullptr;
  });
  CloudModelDeletionQueue cloudDeletions({&shelfSync, &cloudModels, &storage, &questions, &mainWindowProgress});
  OffscreenViewerSurface thumbnailSurface;
  OffscreenThumbnailGenerator::Settings thumbnailSettings;
  thumbnailSettings.imageFolderPath = support + QStringLiteral("/Thumbnails");
  // No placeholder file: a row without a picture is drawn with the shelf's
  // own placeholder.
  OffscreenThumbnailGenerator thumbnailGenerator(
      thumbnailSurface, [] { return std::make_unique<QRNOpenGLWrapper>(); }, std::move(thumbnailSettings));
  ShelfThumbnailGenerator thumbnails(thumbnailGenerator);
  // The design and store tabs show the service's pages of the current
  // environment in the web sign-in's browser profile.
  // A page's print at home reaches the flow made further down.
  PrintAtHomeHandOff printAtHomeHandOff;
  const auto webTabSettings = [&] {
    WebTabSettings web;
    web.links = [&cloud] {
      const UrlTypes& urls = cloud.urls();
      return WebTabLinks{
          urls.designFeedLink,
          urls.designFeedSearchLink,
          urls.shopLink,
          urls.cart_link,
          urls.ordercatridgesLink,
          serviceHostsOf({urls.designFeedLink, urls.designFeedSearchLink, urls.shopLink, urls.cart_link})};
    };
    web.internetReachable = [&reachability] { return reachability.isReachable(); };
    web.openInBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    web.trustedCertificates = cloud.trustedCertificates();
    web.account = &account;
    web.cookies = &cloud.cookies();
    web.alerts = &questions;
    web.printAtHome = &printAtHomeHandOff;
    return web;
  };
  // The firmware checks of the print tab and the status page read the
  // update manifest's versions.
  ManifestFirmware latestFirmware(updateChecks);
  WindowPageFactory::Services pageServices;
  pageServices.makeDesignPage = [&] { return std::make_unique<DesignTabViewController>(webProfile, webTabSettings()); };
  pageServices.makeShopPage = [&] { return std::make_unique<ShopViewController>(webProfile, webTabSettings()); };
  pageServices.storage = &storage;
  pageServices.sync = &cloudDeletions;
  pageServices.thumbnails = &thumbnails;
  pageServices.signUpLink = [&cloud] { return QUrl(cloud.urls().signUpLink); };
  pageServices.openInBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  pageServices.stagingKey = QLatin1String(UrlTypes::kStagingKey);
  pageServices.preProductionKey = QLatin1String(UrlTypes::kPreProductionKey);
  pageServices.productionKey = QLatin1String(UrlTypes::kProductionKey);
  pageServices.editUrlsForType = [&cloud](const QString& key) { cloud.urls().editUrlsForType(key); };
  pageServices.site = &cloud;
  WindowPageFactory pages(std::move(pageServices));
  WidgetWindowFactory windows(pages, [&] {
    WebViewSettings web;
    web.addresses = [&cloud] {
      const UrlTypes& urls = cloud.urls();
      return LoginAddresses{urls.loginPageWebViewLink,
                            QUrl(urls.oauthCallBackURLLink),
                            {QUrl(urls.vm_OAuthURL), QUrl(urls.oauthCallBackURLLink)}};
    };
    web.trustedCertificates = cloud.trustedCertificates();
    web.openInBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The login page is waited for as long as the token answer.
    web.pageTimeoutSeconds = cloud.signInTimeoutSeconds();
    return std::make_unique<VmWebViewController>(webProfile, cloud.cookies(), std::move(web));
  });
  // The about window links to the product's site and to the maker's.
  windows.setSiteLinks({QUrl(QStringLiteral("https://www.velmora.com")),
                        QUrl(manifests.scheme + QStringLiteral("://") + manifests.webHost)},
                       [](const QUrl& url) { QDesktopServices::openUrl(url); });

  AppDelegate::Dependencies dependencies;
  dependencies.windows = &windows;
  dependencies.scheduler = &scheduler;
  dependencies.alerts = &alerts;
  dependencies.userDefaults = &userDefaults;
  dependencies.applicationVersion = QCoreApplication::applicationVersion();
  dependencies.resourcesDirectory = resources;
  dependencies.applicationFilesDirectory = support;
  dependencies.questions = &questions;
  dependencies.questionQueue = &questionQueue;
  // A small model's units are asked in a window of their own.
  UnitConversionQuestion unitsQuestion;
  dependencies.unitsQuestion = &unitsQuestion;
  dependencies.reachability = &reachability;
  dependencies.settings = &settings;
  dependencies.store = &storage;
  dependencies.presets = &presets;
  dependencies.cloud = &cloud;
  dependencies.viewer = &viewer;
  // Each 3D view draws through a viewer of its own.
  dependencies.makeViewer = [] { return std::make_unique<QRNOpenGLWrapper>(); };
  dependencies.slicer = &slicer;
  dependencies.account = &account;
  dependencies.shelf = &storage;
  dependencies.updateNotifier = &updateNotifier;
  dependencies.siteScheme = manifests.scheme;
  dependencies.siteHost = manifests.webHost;
  dependencies.printers = &printers;
  dependencies.latestFirmware = &latestFirmware;
  dependencies.packer = &packer;
  dependencies.modelFiles = &modelFiles;
  dependencies.makeModelNotValidatedTransformer = [] { return std::make_shared<ModelNotValidatedTransformer>(); };
  dependencies.links = &browser;
  dependencies.quitApplication = [] { QCoreApplication::quit(); };
  // The Print press (the delegate makes it with the print tab): the print
  // tab's models sliced by korvoit, packed, sent to the current printer and
  // their build followed. What a new print file does beyond the printer:
  // the shelf's names, the save dialogs (the saved file goes onto the shelf
  // through the delegate), the save panel of a drive (the last folder kept
  // in the user defaults).
  PrintFileSaveDialogs printFileSaving({support + QStringLiteral("/KorvoFiles"), &storage, &userDefaults, &questions,
                                        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)});
  PrintRequestFlow::Context& print = dependencies.print;
  print.shelfNames = &storage;
  print.saving = &printFileSaving;
  AppDelegate delegate(std::move(dependencies));
  appDelegate = &delegate;
  printFileSaving.setShelf(&delegate);

  QObject::connect(&guard, &SingleInstanceGuard::filesReceived, &delegate,
                   [&delegate](const QStringList& paths) { delegate.applicationOpenFiles(paths); });
  // The printers end before anything their events reach is destroyed.
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, [&printers] { printers.shutdown(); });

  delegate.applicationWillFinishLaunching();
  delegate.applicationDidFinishLaunching();

  // The printers' errors shown.
  PrinterErrorAlerts printerErrors(printers, questions, &delegate.printers());

  // Print at home: the web tabs hand the page's item to this flow.
  PrintAtHomeFlow::Context printAtHome;
  printAtHome.storage = &storage;
  printAtHome.printerList = &delegate.printers();
  printAtHome.sync = &cloudDeletions;
  printAtHome.shelf = &delegate.shelf();
  printAtHome.importer = &delegate.shelfImporter();
  printAtHome.details = &cloudModels;
  printAtHome.downloader = &linkDownloader;
  printAtHome.alerts = &questions;
  printAtHome.progress = &mainWindowProgress;
  printAtHome.pages = &delegate.navigation().pages();
  printAtHome.printTab = &delegate.modelLoading();
  PrintAtHomeFlow printAtHomeFlow(std::move(printAtHome));
  printAtHomeHandOff.setTarget(&printAtHomeFlow);

  if (!files.isEmpty()) delegate.applicationOpenFiles(files);
  const int status = application.exec();
  printAtHomeHandOff.setTarget(nullptr);
  printers.shutdown();
  return status;
}
