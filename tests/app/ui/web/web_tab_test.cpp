// The design tab in the real main window, against pages of the fake cloud
// server over https: a service page whose image request carries the
// navigation XML sets the cart button; the same request made by a page of
// another host changes nothing, until that host is the service's after a
// change of server environment. The store tab keeps the scroll-wheel turns
// that reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWheelEvent>

#include "app/core/account/SessionFlow.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/Navigation.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/WindowSession.h"
#include "app/ui/web/WebTabViewController.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_page_views.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"
#include "tests/app/ui/readable_controls.h"
#include "tests/app/ui/web/web_environment.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/tls_material.h"
#include "tools/cloud-sim/web_pages.h"

namespace {

// The window's pages: the real design and store tabs over the settings
// given, the other pages the tests' doubles.
struct WebTabPages : FakePageFactory {
  explicit WebTabPages(std::function<WebTabSettings()> settings) : settings_(std::move(settings)) {}
  std::unique_ptr<WebPageView> makeDesignPage() override {
    return std::make_unique<DesignTabViewController>(web_test::profile(), settings_());
  }
  std::unique_ptr<WebPageView> makeShopPage() override {
    return std::make_unique<ShopViewController>(web_test::profile(), settings_());
  }

 private:
  std::function<WebTabSettings()> settings_;
};

// Where the store menu sends its category links.
struct StoreMenuLinks : LeftMenuViewDelegate {
  void linkToRefresh(const QString& link) override { links.append(link); }
  void mouseDownLeftMenuView() override {}
  QStringList links;
};

// The store menu's one category, a link relative to the design feed page,
// chosen; the link it opened in the store tab.
QString chooseStoreCategory(MainWindowShell& controller) {
  StoreMenuLinks opened;
  LeftMenuList& menu = controller.leftMenuShopPanelView()->list();
  menu.setDelegate(&opened);
  LeftMenuCategories category;
  category.CategoryID = QStringLiteral("C1");
  category.CategoryValue = QStringLiteral("Vases");
  category.CategoryUrl = QStringLiteral("/c/vases");
  menu.populateCategoriesWithArray({category});
  menu.refresh();
  for (int row = 0; row < menu.numberOfRows(); ++row) menu.selectRow(row);
  cloud_test::drainEvents();
  menu.setDelegate(nullptr);
  return opened.links.value(0);
}

// One https server with the web pages on a loopback address of its own.
struct PageServer {
  explicit PageServer(const std::string& address) {
    std::string error;
    cloud_sim::TlsFiles tls;
    if (!folder.isValid() || !cloud_sim::makeSelfSignedCertificate(folder.path().toStdString(), address, tls, error)) {
      return;
    }
    server = std::make_unique<cloud_sim::CloudServer>(
        cloud_sim::ServerOptions{address, 0, tls.certificateFile, tls.keyFile});
    pages = std::make_shared<cloud_sim::WebPagesArea>(server->requests());
    server->addArea(pages);
    started = server->start(error);
    certificates = QSslCertificate::fromPath(QString::fromStdString(tls.certificateFile));
  }
  ~PageServer() {
    if (server) server->stop();
  }
  QString base() const { return QString::fromStdString(server->baseUrl()).chopped(1); }

  QTemporaryDir folder;
  std::unique_ptr<cloud_sim::CloudServer> server;
  std::shared_ptr<cloud_sim::WebPagesArea> pages;
  QList<QSslCertificate> certificates;
  bool started = false;
};

TEST(WebTabTest, AServicePageSetsTheCartButtonAndAnotherHostsPageChangesNothing) {
  const std::string address = loopback_address::Unique();
  PageServer service(address);
  // Another host: the next loopback address.
  const std::string otherAddress = address.substr(0, address.rfind('.') + 1) +
                                   std::to_string(std::stoi(address.substr(address.rfind('.') + 1)) % 250 + 2);
  PageServer other(otherAddress);
  ASSERT_TRUE(service.started);
  ASSERT_TRUE(other.started);
  StoreNavigation::resetSharedRecords();

  const QString serviceBase = service.base();
  // The current environment's web site.
  QString environmentBase = serviceBase;
  WebTabSettings settings;
  settings.links = [&environmentBase] {
    WebTabLinks links;
    links.designFeedLink = environmentBase + QLatin1String(cloud_sim::WebPagesArea::kDesignFeedPath);
    links.shopLink = environmentBase + QLatin1String(cloud_sim::WebPagesArea::kShopPath);
    links.serviceHosts = serviceHostsOf({links.designFeedLink});
    return links;
  };
  settings.trustedCertificates = service.certificates + other.certificates;
  std::vector<QUrl> opened;
  settings.openInBrowser = [&opened](const QUrl& url) { opened.push_back(url); };

  TempFolder temp;
  LaunchFixture fixture(temp.path(), QStringLiteral("3.2.1"));
  WebTabPages pages([&settings] { return settings; });
  std::unique_ptr<AppDelegate> delegate = fixture.makeDelegate();
  MainWindowShell controller(delegate->mainWindowParts(), pages);
  controller.setSession(delegate->makeSessionFlow(controller.sessionView()));
  controller.window()->resize(1000, 700);
  controller.showWindow();
  delegate->navigation().designClicked();

  CartButton* cart = controller.optionView()->cartButton();
  // The count is set before the image request leaves; wait for it to arrive too.
  ASSERT_TRUE(
      cloud_test::waitFor([&] { return cart->cartCount() == 2 && service.pages->imageRequests() == 1; }, 60000));
  EXPECT_EQ(cart->property("imageName").toString(), QStringLiteral("Cart"));
  const int imagesBefore = service.pages->imageRequests();

  // A page of another host asks for the same image with another count.
  other.pages->setPage("/foreign", cloud_sim::WebPagesArea::pageRequestingImage(
                                       cloud_sim::WebPagesArea::imageWithNavigationXml(
                                           serviceBase.toStdString(), "<Nav><CartCount>9</CartCount></Nav>"),
                                       "Elsewhere"));
  auto* design = dynamic_cast<WebTabViewController*>(controller.designViewController());
  ASSERT_NE(design, nullptr);
  const std::int64_t seenBefore = design->router().requestsSeen();
  design->linkToRefresh(other.base() + QStringLiteral("/foreign"));
  ASSERT_TRUE(cloud_test::waitFor([&] { return service.pages->imageRequests() > imagesBefore; }, 60000));
  cloud_test::drainEvents();
  EXPECT_GT(design->router().requestsSeen(), seenBefore);
  EXPECT_EQ(cart->cartCount(), 2);
  EXPECT_FALSE(design->isDisconnectShown());
  // The suffix stands once, however often the pages load.
  EXPECT_TRUE(web_test::profile().httpUserAgent().endsWith(QLatin1String(",Nimra")));
  EXPECT_FALSE(web_test::profile().httpUserAgent().endsWith(QLatin1String(",Nimra,Nimra")));

  EXPECT_EQ(chooseStoreCategory(controller), serviceBase + QStringLiteral("/c/vases"));

  // Another server environment: the other host's site is the service's
  // now. The design tab loads its start page from there, and what that
  // page reports is read; the store menu's links lead there.
  other.pages->setPage(cloud_sim::WebPagesArea::kDesignFeedPath,
                       cloud_sim::WebPagesArea::pageRequestingImage(
                           cloud_sim::WebPagesArea::imageWithNavigationXml(other.base().toStdString(),
                                                                           "<Nav><CartCount>5</CartCount></Nav>"),
                           "Feed"));
  environmentBase = other.base();
  controller.didSelectSegmentIndex(2);
  ASSERT_TRUE(cloud_test::waitFor([&] { return cart->cartCount() == 5; }, 60000));
  EXPECT_TRUE(pages.shelf->calls.contains(QStringLiteral("reloadShelf")));
  EXPECT_EQ(chooseStoreCategory(controller), other.base() + QStringLiteral("/c/vases"));
  StoreNavigation::resetSharedRecords();
}

TEST(WebTabTest, TheStoreTabKeepsTheScrollWheelTurnsThatReachIt) {
  WebTabSettings settings;
  // Offline: the tab shows its cover and loads nothing.
  settings.internetReachable = [] { return false; };
  ShopViewController shop(web_test::profile(), settings);
  QWidget* view = shop.view();
  LogCapture log;
  const QPointF at(5, 5);
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  wheel.ignore();
  QApplication::sendEvent(view, &wheel);
  EXPECT_TRUE(wheel.isAccepted());
  EXPECT_TRUE(log.contains(QRNLogFlagInfo, "Scrolling"));
}

}  // namespace

namespace {

// Without a connection the tab says so, and its "Connect again" reads on
// the window's colours.
TEST(WebTabTest, TheDisconnectedPagesConnectAgainButtonReads) {
  WebTabSettings settings;
  settings.links = [] {
    WebTabLinks links;
    links.designFeedLink = QStringLiteral("https://127.0.0.1:9/designs/feed");
    links.shopLink = QStringLiteral("https://127.0.0.1:9/shop");
    links.serviceHosts = serviceHostsOf({links.designFeedLink});
    return links;
  };
  settings.internetReachable = [] { return false; };
  TempFolder temp;
  LaunchFixture fixture(temp.path(), QStringLiteral("3.2.1"));
  WebTabPages pages([&settings] { return settings; });
  std::unique_ptr<AppDelegate> delegate = fixture.makeDelegate();
  MainWindowShell controller(delegate->mainWindowParts(), pages);
  controller.setSession(delegate->makeSessionFlow(controller.sessionView()));
  controller.window()->resize(1280, 800);
  controller.showWindow();
  delegate->navigation().designClicked();
  QPushButton* again = nullptr;
  ASSERT_TRUE(cloud_test::waitFor([&] {
    for (QPushButton* button : controller.window()->findChildren<QPushButton*>(QStringLiteral("connectAgainButton"))) {
      if (button->isVisible()) again = button;
    }
    return again != nullptr;
  }));
  QApplication::processEvents();
  // The overlay with its button, as it lies over the page.
  QWidget* overlay = again->parentWidget();
  const QImage image = overlay->grab().toImage();
  const readable::Reading reading = readable::read(image, readable::areaIn(again, overlay, image), 3, 3.0);
  EXPECT_GE(reading.standingOut, 6) << readable::describe(reading).toStdString();
}

}  // namespace
