// What the design and store tabs do with the requests their pages send.
// The pages speak to the application only through the queries of their
// requests: "xml=" with the navigation XML, "methodName2" with
// "setPrintAtHome" or "initiateLogin". A request is acted on only when it
// and its page's main frame are https on the current environment's service
// hosts; any other is let through untouched and only noted (without its
// query). The requests themselves always go on unchanged. Plain logic: the
// web views feed it and act on what it asks. Main thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>

class xmlParseManager;

enum class WebTabKind { Design, Store };

// The links of the current environment that the web tabs use.
struct WebTabLinks {
  QString designFeedLink;
  QString designFeedSearchLink;
  QString shopLink;
  QString cartLink;
  QString orderCartridgesLink;
  QStringList serviceHosts;  // lower-case host names
};

// The hosts the links of an environment live on.
QStringList serviceHostsOf(const QStringList& links);

// What the page's print-at-home getters gave, combined: when the fourth
// ("getPrintAtHomeExt()") is a JSON object it replaces the other three and
// travels along; otherwise `dict` is empty and `hasDict` false.
struct PrintAtHomeRequest {
  QString url;
  QString action;
  QString name;
  QVariantMap dict;
  bool hasDict = false;
};
PrintAtHomeRequest combinePrintAtHome(const QString& name, const QString& action, const QString& url,
                                      const QString& extJson);

// Takes a page's print-at-home request (the main window's print at home).
class PrintAtHomeReceiver {
 public:
  virtual ~PrintAtHomeReceiver() = default;
  virtual void printAtHome(const PrintAtHomeRequest& request) = 0;
};

// The links of the current environment, read anew at every use so that
// they follow a change of environment (the web tab gives them).
class WebTabLinkSource {
 public:
  virtual ~WebTabLinkSource() = default;
  virtual WebTabLinks webTabLinks() const = 0;
};

// What the router asks of the web tab whose page sent the request.
class WebPageRequestHandler {
 public:
  virtual ~WebPageRequestHandler() = default;
  // The parser holds a new document: the toolbar and menus follow it.
  virtual void navigationUpdated() = 0;
  // The page asked for print at home: its getters are to be read.
  virtual void printAtHomeRequested() = 0;
  // Opens the login window (`fromStartup`: as from the start page).
  virtual void showLoginWindow(bool fromStartup) = 0;
};

class WebPageRequestRouter {
 public:
  // Runs work on the main queue after a delay.
  using Schedule = std::function<void(int ms, std::function<void()>)>;

  enum class Outcome { NoQuery, Ignored, Read };

  static constexpr int kDesignLoginDelayMs = 1000;
  static constexpr int kStoreLoginDelayMs = 2000;

  // The links and the handler outlive the router.
  WebPageRequestRouter(WebTabKind kind, xmlParseManager& parser, const WebTabLinkSource& links,
                       WebPageRequestHandler& handler, Schedule schedule);

  // One request of the page (of any resource, of any frame); `mainFrameUrl`
  // is the address of the page's main frame.
  Outcome requestWillBeSent(const QUrl& url, const QUrl& mainFrameUrl);

  // Whether the address is https on one of the hosts.
  static bool isServiceAddress(const QUrl& url, const QStringList& hosts);
  // Where a link may go outside the tab: the user's browser, for http and
  // https links only.
  static bool opensInBrowser(const QUrl& url);
  // The address for a log line: the values of query keys that look like
  // secrets (tokens, keys, passwords, signatures, sessions, codes) become
  // "<redacted>".
  static QString redactedUrl(const QUrl& url);
  // The address without its query and fragment.
  static QString withoutQuery(const QUrl& url);

  std::int64_t requestsSeen() const { return nextRequestID_; }

 private:
  void readQuery(const QString& query, std::int64_t requestID);

  WebTabKind kind_;
  xmlParseManager& parser_;
  const WebTabLinkSource& links_;
  WebPageRequestHandler& handler_;
  Schedule schedule_;
  std::int64_t nextRequestID_ = 0;
};
