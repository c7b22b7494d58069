// The shelf's panels as the desktop's file dialogs: files to add, and a
// folder to export into.
#pragma once

#include "app/core/shelf/ShelfPanels.h"

class QWidget;

class ShelfFileDialogs : public ShelfPanels {
 public:
  explicit ShelfFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  QStringList chooseModelFiles(const QStringList& extensions) override;
  QString chooseExportFolder() override;

 private:
  QWidget* parent_;
};
