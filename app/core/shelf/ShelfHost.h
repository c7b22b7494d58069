// What the shelf needs of the rest of the main window: the Print tab (what
// it shows, and opening the selection in it) and the application-wide
// lists the shelf keeps up to date. Main thread only.
#pragma once

#include <QList>

#include <memory>

class QRNModel;

class ShelfHost {
 public:
  virtual ~ShelfHost() = default;
  // The models loaded in the Print tab's 3D view.
  virtual QList<std::shared_ptr<QRNModel>> modelsInPrintTab() const = 0;
  // The Print tab shows an already sliced print file.
  virtual bool isKorvoFileDisplayed() const = 0;
  // No printer is known but the offline printer.
  virtual bool hasNoRealPrinter() const = 0;
  // Whether the next models opened replace those in the Print tab.
  virtual void setReplaceExisting(bool replace) = 0;
  // Opens the models in the Print tab.
  virtual void openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) = 0;
  // Takes the model out of the Print tab when it is loaded there.
  virtual void removeFromPrintTab(const std::shared_ptr<QRNModel>& row) = 0;
  // The shelf's selection, as the rest of the application reads it.
  virtual void setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) = 0;
  // The rows the last sync downloaded.
  virtual void setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) = 0;
};
