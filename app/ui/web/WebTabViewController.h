// The design and store tabs: the service's design feed or shop page in an
// embedded browser. Every request the page sends goes past the tab's
// request router (navigation XML, print at home, login on request) and
// then on unchanged; the tab puts what the page's navigation XML says into
// the main window's toolbar and menus, hands print-at-home requests on,
// sends new-window links to the user's browser (http and https only) and
// shows a disconnect cover when the page cannot load. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

#include "app/core/shell/LeftMenuList.h"
#include "app/core/shell/SearchLink.h"
#include "app/core/shell/StoreLinks.h"
#include "app/core/shell/WebPageRequestRouter.h"
#include "app/core/shell/xmlParseManager.h"
#include "app/ui/common/ShellPageViews.h"
#include "app/ui/common/WebTabNavigationBar.h"

class Account;
class IAlerts;
class LoginCookies;
class QLabel;
class QPushButton;
class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class WebTabRequestInterceptor;

struct WebTabSettings {
  std::function<WebTabLinks()> links;  // read anew at every use
  std::function<bool()> internetReachable;
  std::function<void(const QUrl&)> openInBrowser;
  QList<QSslCertificate> trustedCertificates;  // besides the system's
  PrintAtHomeReceiver* printAtHome = nullptr;
  Account* account = nullptr;
  LoginCookies* cookies = nullptr;
  IAlerts* alerts = nullptr;
};

class WebTabViewController : public QObject,
                             public WebPageView,
                             public SearchablePage,
                             public ParentWindowAware,
                             public LeftMenuViewDelegate,
                             private WebTabLinkSource,
                             private WebPageRequestHandler,
                             private NavigationAccountObserver {
  Q_OBJECT
 public:
  static inline const char* kUserAgentSuffix = ",Nimra";

  WebTabViewController(WebTabKind kind, QWebEngineProfile& profile, WebTabSettings settings, QObject* parent = nullptr);
  ~WebTabViewController() override;

  WebTabKind kind() const { return kind_; }
  QWidget* view() override;

  // WebPage.
  void reloadPage() override;
  void refresh() override;
  void hideDisconnect() override;
  void showDisconnect() override;
  void linkToRefresh(const QString& link) override;
  void backButtonPressed() override;
  // SearchablePage.
  void loadSearchPage(const QString& text) override;
  // ParentWindowAware.
  void setParentWindowController(WindowFrame* window) override;
  const StoreLinks* storeLinks() const override { return &storeLinks_; }
  // LeftMenuViewDelegate.
  void mouseDownLeftMenuView() override;

  xmlParseManager& xmlParser() { return parser_; }
  WebPageRequestRouter& router() { return router_; }
  QWebEngineView* webView() const { return webView_.data(); }
  bool isDisconnectShown() const;

 signals:
  // The main window shows the last navigation XML.
  void navigationBarUpdated();

 protected:
  // The store tab notes the scroll-wheel turns that reach it and keeps them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class WebTabRequestInterceptor;
  // WebTabLinkSource.
  WebTabLinks webTabLinks() const override;
  // WebPageRequestHandler.
  void navigationUpdated() override { populateNavigationBarWithLatestXML(); }
  void printAtHomeRequested() override { readPrintAtHome(); }
  void showLoginWindow(bool fromStartup) override;
  // NavigationAccountObserver.
  void logoutAccountSeen() override;
  void loginAccountSeen() override;
  void populateNavigationBarWithLatestXML();
  void readPrintAtHome();
  void certificateError(const QWebEngineCertificateError& error);
  void newWindowRequested(QWebEngineNewWindowRequest& request);
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void load(const QUrl& url);
  bool reachable() const;

  WebTabKind kind_;
  QWebEngineProfile& profile_;
  WebTabSettings settings_;
  xmlParseManager parser_;
  WebPageRequestRouter router_;
  CurrentStoreLinks storeLinks_;
  // The window, while it lives.
  WindowFrame* frame() const { return windowAlive_ ? window_ : nullptr; }
  WindowFrame* window_ = nullptr;
  QPointer<QObject> windowAlive_;
  std::unique_ptr<WebTabRequestInterceptor> interceptor_;
  QPointer<QWidget> view_;
  QPointer<QWebEngineView> webView_;
  QWebEnginePage* page_ = nullptr;
  QWidget* disconnectOverlay_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QUrl pendingLoad_;
};

// The tabs by the names the window knows them.
class DesignTabViewController : public WebTabViewController {
 public:
  DesignTabViewController(QWebEngineProfile& profile, WebTabSettings settings)
      : WebTabViewController(WebTabKind::Design, profile, std::move(settings)) {}
};

class ShopViewController : public WebTabViewController {
 public:
  ShopViewController(QWebEngineProfile& profile, WebTabSettings settings)
      : WebTabViewController(WebTabKind::Store, profile, std::move(settings)) {}
};
