#include "app/adapters/system/MessageBoxTitle.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

void keepTitleWhole(QMessageBox& box, const WindowTitleWidth& titleWidth) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!titleWidth || !grid) return;
  // The box sizes itself to its layout's least width when it shows: a row
  // of that width under everything holds it open.
  grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}
