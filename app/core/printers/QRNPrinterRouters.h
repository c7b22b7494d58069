// The routers that receive the bridge's printer callbacks on library
// threads and hand each event to the main thread as a queued call, never
// waiting for it. The print workspace connects to their signals and gives
// the status router its three views.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/core/print/VarEzeBridge.h"

class QRNDeviceDIscoveryCallBack : public QObject, public VarEzeBridge::DiscoveryObserver {
  Q_OBJECT
 public:
  using QObject::QObject;
  void deviceDiscoveredCallBack(int deviceIndex) override;

 signals:
  // On the main thread.
  void deviceDiscovered(int deviceIndex);
};

class QRNVitalParametersCallBack : public QObject, public VarEzeBridge::VitalParametersObserver {
  Q_OBJECT
 public:
  using QObject::QObject;
  void updateActionVitalParameters(int cmdType, std::int64_t deviceHandle) override;

  void setPrintStatusViewController(QObject* controller) { printStatusViewController_ = controller; }
  void setPrintTabViewController(QObject* controller) { printTabViewController_ = controller; }
  void setSettingsViewController(QObject* controller) { settingsViewController_ = controller; }
  QObject* printStatusViewController() const { return printStatusViewController_; }
  QObject* printTabViewController() const { return printTabViewController_; }
  QObject* settingsViewController() const { return settingsViewController_; }

 signals:
  // On the main thread.
  void vitalParametersUpdated(int cmdType, qint64 deviceHandle);

 private:
  QPointer<QObject> printStatusViewController_;
  QPointer<QObject> printTabViewController_;
  QPointer<QObject> settingsViewController_;
};
