// One row of the print-settings popovers. A setting row does not keep the
// value it shows: its subtitle and image are computed from the preset it
// belongs to, the current settings record and the current printer's
// cartridges each time they are read, so a list always shows the live
// state. Rows are shared between the lists that hold them. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "app/core/settings/PrintSettingsViewType.h"

struct PrintSettingsSources;

class SettingsViewData {
 public:
  SettingsViewData() = default;
  SettingsViewData(int type, int viewType, QString title, bool hasChild = false, QString thumbImageName = QString(),
                   int parentType = 0)
      : hasChild(hasChild),
        viewType(viewType),
        type(type),
        parentType(parentType),
        title(std::move(title)),
        thumbImageName_(std::move(thumbImageName)) {}

  bool hasChild = false;
  bool isSelected = false;
  bool isReadonly = false;
  int viewType = 0;
  int type = 0;
  int parentType = 0;
  QString title;

  bool getIsSelected() const { return isSelected; }

  // The value a setting row shows (computed and kept); the empty text for
  // any other row. Reading a raft or supports row whose extruder has no
  // usable cartridge switches that setting off in the current record.
  QString subTitle(const PrintSettingsSources& sources);
  void setSubTitle(const QString& text) { subTitle_ = text; }
  // The row's image: computed for setting rows and for layer, density and
  // fill-pattern value rows; the stored name otherwise.
  QString thumbImageName(const PrintSettingsSources& sources);
  const QString& storedThumbImageName() const { return thumbImageName_; }
  void setThumbImageName(const QString& name) { thumbImageName_ = name; }

 private:
  QString subTitle_;
  QString thumbImageName_;
};

using SettingsRows = QList<std::shared_ptr<SettingsViewData>>;
