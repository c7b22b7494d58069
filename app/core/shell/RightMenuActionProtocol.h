// What a menu row's action item answers: its title and, by kind, its
// object, link, identifier, on/off state and sub-type. Items answer only
// what they have; the rest give nothing.
#pragma once

#include <QString>
#include <QVariant>

class RightMenuActionProtocol {
 public:
  virtual ~RightMenuActionProtocol() = default;
  virtual QString getTitle() const { return QString(); }
  virtual QVariant getObject() const { return QVariant(); }
  virtual QString getUrl() const { return QString(); }
  virtual QString getidentifier() const { return QString(); }
  virtual bool getsState() const { return false; }
  virtual void setsState(bool) {}
  virtual int getsType() const { return 0; }
};
