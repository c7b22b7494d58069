// The metadata of one cloud creation as the creation list or the creation
// details bring it: a plain record, never stored itself. Its values reach a
// shelf row through three copies: the whole metadata for a new cloud row, the
// cloud-side values for a row found again, and the display values for the
// row of a file printed from the web store.
#pragma once

#include <QDateTime>
#include <QString>

#include "app/ports/CloudCreationRecord.h"
#include "app/ports/StoreEntities.h"

class QRNParsedModel : public CloudCreationRecord {
 public:
  QRNParsedModel() = default;
  explicit QRNParsedModel(const CloudCreationRecord& record) : CloudCreationRecord(record) {}

  // Fills a row just made for this creation; the caller sets the owner.
  void copyContentToQRNModel(QRNModel& row) const;
  // Refreshes the cloud-side values of a row found again; the name, dates,
  // geometry, texts and the row's local state stay.
  void updateQRNModel(QRNModel& row) const;
  // Writes the display values into the row of a downloaded file; the row
  // keeps its file, dates, owner and flags.
  void populateQRNModel(QRNModel& row) const;
};
