// Builds the design feed link for the filters and categories checked in
// the design filter panel: the feed link of the current environment, then,
// when any ID is checked, "&type=nimra&data=" and the checked filter IDs
// followed by the checked category IDs, each percent-encoded and joined by
// ",". The link is built at the call and handed to the delegate after the
// call returned, on the thread that owns this object.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class StoreLinks;

class JavaScriptInterfaceProtocal {
 public:
  virtual ~JavaScriptInterfaceProtocal() = default;
  virtual void reloadLink(const QString& link) = 0;
};

class JavaScriptInterFace : public QObject {
  Q_OBJECT
 public:
  explicit JavaScriptInterFace(const StoreLinks& links, QObject* parent = nullptr);

  void setDelegate(JavaScriptInterfaceProtocal* delegate) { delegate_ = delegate; }

  // The states ("ON" counts as on, anything else as off) and the IDs, both
  // in row order.
  void leftMenuFileterOptionsSelected(const QStringList& states, const QStringList& allOptionIDs);
  void leftMenuCategoriesOptionsSelected(const QStringList& states, const QStringList& allOptionIDs);
  // Passes the link to the delegate.
  void hitLink(const QString& link);

  static QString buildLeftMenuURL(const QString& designFeedLink, const QStringList& filterIDs,
                                  const QStringList& categoryIDs);

  const QStringList& selectedFilterOptionIDs() const { return selectedFilterOptionIDs_; }
  const QStringList& selectedCategoriesOptionIDs() const { return selectedCategoriesOptionIDs_; }

 private:
  static QStringList selectedIDs(const QStringList& states, const QStringList& allOptionIDs);
  void buildAndHandOn();

  const StoreLinks& links_;
  JavaScriptInterfaceProtocal* delegate_ = nullptr;  // not owned
  QStringList selectedFilterOptionIDs_;
  QStringList selectedCategoriesOptionIDs_;
};
