// The software-update check the shelf starts once: the cloud rates the
// manifest off the main thread and the answer comes back to it. An
// available update is announced by a desktop notification whose click opens
// the update page; a required one by a modal question after which the
// application quits.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "app/ports/CloudClient.h"

struct ShellState;
class ApplicationQuit;
class IAlerts;
class LinkOpener;
class UpdateNotifier;

class SoftwareUpdateCheck : public QObject {
  Q_OBJECT
 public:
  struct Context {
    CloudClient* cloud = nullptr;
    IAlerts* alerts = nullptr;
    UpdateNotifier* notifier = nullptr;
    ShellState* state = nullptr;
    // Opens the update page.
    LinkOpener* links = nullptr;
    // Told after a required update was announced.
    ApplicationQuit* quit = nullptr;
    // The maker's web site: its name in the texts, its host (which may
    // carry a port) and the scheme of its links.
    QString siteName;
    QString siteHost;
    QString siteScheme = QStringLiteral("https");
  };

  explicit SoftwareUpdateCheck(Context context, QObject* parent = nullptr);
  ~SoftwareUpdateCheck() override;

  // Starts the check; only the first call does anything.
  void CheckForSoftwareUpdate();
  // On the main thread: what the rating asks for.
  void handleRating(const SoftwareUpdateRating& rating);
  // The update page: "resource.aspx" with "link_id=215" on the site's host,
  // over the site's scheme.
  QUrl updatePageUrl() const;
  bool isRunning() const { return started_ && !finished_; }

 signals:
  void checkFinished();

 private:
  void notificationActivated();
  // "Please update your Velmora app.": the program ends after it.
  void askForRequiredUpdate();

  Context context_;
  bool started_ = false;
  bool finished_ = false;
};
