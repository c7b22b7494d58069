// The about window: the application's version and, where they are set,
// links to the product's and the maker's web sites.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/core/shell/AppWindow.h"
#include "app/ui/common/CustomControls.h"

class QLabel;
class QWidget;

class AboutWindowController : public AppWindow {
 public:
  explicit AboutWindowController(QString version, TextLinkSites sites = {},
                                 std::function<void(const QUrl&)> openInBrowser = {});
  ~AboutWindowController() override;

  QWidget* window();
  QLabel* versionlabel() const { return versionlabel_; }
  // The product's and the maker's links (none for a site not set).
  TextLinkHover* productLink() const { return productLink_; }
  TextLinkHover* makerLink() const { return makerLink_; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

 private:
  QString version_;
  TextLinkSites sites_;
  std::function<void(const QUrl&)> openInBrowser_;
  std::unique_ptr<QWidget> window_;
  QLabel* versionlabel_ = nullptr;  // owned by window_
  TextLinkHover* productLink_ = nullptr;
  TextLinkHover* makerLink_ = nullptr;
};
