/*
 * Holds the selected shelf rows and an index into them, and turns the row at that index into
 * display texts for the details page. page() builds its record afresh on each call, so the widget
 * has to ask again after pageChanged, which follows a new selection, a step, a rename or a
 * removal. Renaming writes straight to the shared row and saves the store. Deleting asks first,
 * then goes directly to deleteModel() for a local row, or through the sync service and its reply
 * for a cloud row. The index has to stay within the list whenever the list is not empty.
 */
#include "app/core/shelf/PrintPreviewViewController.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/core/base/LocalizedString.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/ShelfSync.h"
#include "app/ports/StoreEntities.h"

namespace {

QString pageTr(const char* text) { return QCoreApplication::translate("PrintPreviewViewController", text); }

// The time label before a print time is known.
constexpr const char* kNoPrintTime = "0hrs 0mins 0secs";

// An unset value becomes -1 and so reads "Unknown", like any code outside 0 to 2.
QString densityText(const StoreOptional<int>& density) {
  switch (density.value_or(-1)) {
    case 0:
      return pageTr("Hollow");
    case 1:
      return pageTr("Strong");
    case 2:
      return pageTr("Almost Solid");
    default:
      return pageTr("Unknown");
  }
}

// Maps codes as densityText() does, with unset and unlisted ones reading "Unknown".
QString fillPatternText(const StoreOptional<int>& pattern) {
  switch (pattern.value_or(-1)) {
    case 0:
      return pageTr("Honeycomb");
    case 1:
      return pageTr("Diamonds");
    case 2:
      return pageTr("Lines");
    default:
      return pageTr("Unknown");
  }
}

// -1 is off; any other value names the material of the extruder used.
QString extruderText(const StoreOptional<int>& value) {
  // An unset value reads as off too; 0 is a real code and goes to the name lookup.
  const int code = value.value_or(-1);
  return code == -1 ? pageTr("Off") : CartridgeModel::getColorNameFromCode(code);
}

}  // namespace

PrintPreviewViewController::PrintPreviewViewController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {}

// Falls back to 0 without a storage, a print model or a set value. displayExtents() shows 0 as
// millimetres and any other value as inches.
int PrintPreviewViewController::units() const {
  const auto state = context_.storage ? context_.storage->printModel() : nullptr;
  return state ? state->units.value_or(0) : 0;
}

void PrintPreviewViewController::initializeModelDetailView(const QList<std::shared_ptr<QRNModel>>& shelfSelection) {
  currentModelIndex_ = 0;
  selectedModels_.clear();
  for (const auto& row : shelfSelection) {
    // Null rows are left out, so the list holds only real rows and the index counts just those.
    if (!row) continue;
    selectedModels_.append(row);
    QRNLogInfo(QStringLiteral("printpreviewviewcontroller: initialize view with model \"%1\"")
                   .arg(row->modelFileName.value_or(QString())));
  }
  emit pageChanged();
}

// The range check also covers an empty list, where index 0 is already past the end, and gives
// null.
std::shared_ptr<QRNModel> PrintPreviewViewController::currentModel() const {
  return currentModelIndex_ >= 0 && currentModelIndex_ < selectedModels_.size() ? selectedModels_.at(currentModelIndex_)
                                                                                : nullptr;
}

// Splits whole minutes: 135 gives 2 hours 15 minutes, and 45 gives 0 hours 45 minutes.
QString PrintPreviewViewController::printTimeText(int minutes) {
  return pageTr("%1 hours %2 minutes").arg(minutes / 60).arg(minutes % 60);
}

// Unset extents count as 0.0, so a row without geometry shows zeros; the text is empty only when
// no model is shown.
QString PrintPreviewViewController::displayExtents() const {
  const auto row = currentModel();
  if (!row) return QString();
  const double x = row->geometryExtentsX.value_or(0.0);
  const double y = row->geometryExtentsY.value_or(0.0);
  const double z = row->geometryExtentsZ.value_or(0.0);
  if (units() != 0) {
    auto inches = [](double millimetres) {
      return static_cast<double>(VPStorageManager::convertToInches(static_cast<float>(millimetres)));
    };
    return QString::asprintf("%.2f in X %.2f in X %.2f in", inches(x), inches(y), inches(z));
  }
  return QString::asprintf("%.2f mm X %.2f mm X %.2f mm", x, y, z);
}

PrintPreviewViewController::Page PrintPreviewViewController::page() const {
  Page page;
  const auto row = currentModel();
  if (!row) return page;  // nothing selected: an empty page
  page.empty = false;
  page.imagePath = row->modelThumbnailPath.value_or(QString());
  page.isPrintFile = row->isKorvoFile.value_or(false);
  page.name = row->modelName.value_or(QString());
  // Shows the modification date, in local time, but only when the creation date is set as well;
  // otherwise the date stays empty.
  if (row->dateCreated.has_value() && row->dateModified.has_value()) {
    page.date = row->dateModified->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
  }
  const QString creator = row->modelCreator.value_or(QString());
  // An unset creator and an empty one both get the fixed designer name.
  page.designer = creator.isEmpty() ? QStringLiteral("Velmora") : creator;
  page.size = displayExtents();

  // Needs both flags. The count has three decimals: 1.5 shows as "1.500", and an unset count as
  // "0.000".
  page.bottleCountVisible = row->isKorvoFile.value_or(false) && row->isVrdPrintFile.value_or(false);
  if (page.bottleCountVisible) page.bottleCount = QString::asprintf("%.03f", row->recycledBottleCount.value_or(0.0));

  // Decided by the file name alone, so it does not depend on isPrintFile.
  page.colorsUsedVisible = VPStorageManager::isZPBModelWithFileName(row->modelFileName.value_or(QString()));
  if (page.colorsUsedVisible) {
    page.color1Used = row->material1.value_or(QString());
    page.color2Used = row->material2.value_or(QString());
  }

  page.printSettingsVisible = page.isPrintFile;
  if (page.isPrintFile) {
    page.printTime = QLatin1String(kNoPrintTime);
    // Compared as text with three decimals, which absorbs rounding in the stored number: 0.07 and
    // 0.0702 both give "0.070" and layer type 1, while 0.2 gives "0.200" and type 0.
    const QString thickness =
        QString::asprintf("%.03f", static_cast<double>(static_cast<float>(row->modelLayerThickness.value_or(0.0))));
    const int layerType = thickness == QLatin1String("0.070") ? 1 : 0;
    page.layers = VPStorageManager::layersStringForUnit(units(), layerType);
    page.density = densityText(row->modelDensity);
    page.fillPattern = fillPatternText(row->modelFillPattern);
    const int minutes = row->korvoPrintTime.value_or(0);
    // Zero, negative or unset minutes keep the kNoPrintTime label set above.
    if (minutes > 0) page.printTime = printTimeText(minutes);
    page.rafts = extruderText(row->modelRafts);
    page.supports = extruderText(row->modelSupports);
  }
  // The row exists here, so the list is not empty. With one model both buttons are hidden; with
  // three and index 1 both are visible.
  page.previousVisible = currentModelIndex_ != 0;
  page.nextVisible = currentModelIndex_ != selectedModels_.size() - 1;
  return page;
}

void PrintPreviewViewController::goToPrevItem() {
  if (currentModelIndex_ <= 0) return;
  --currentModelIndex_;
  emit pageChanged();
}

void PrintPreviewViewController::goToNextItem() {
  // The size is signed, so an empty list compares 0 with -1 and returns here, without a signal.
  if (currentModelIndex_ >= selectedModels_.size() - 1) return;
  ++currentModelIndex_;
  emit pageChanged();
}

void PrintPreviewViewController::renameModels() {
  const auto row = currentModel();
  if (!row || !context_.alerts) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Informational;
  request.icon = QStringLiteral("largetransparent.png");
  // The string table's text, or a plain question where it has none.
  const QString question = localizedString("Renamemodel");
  request.message = question == QLatin1String("Renamemodel") ? pageTr("Rename model") : question;
  request.buttons = {pageTr("OK"), pageTr("Cancel")};
  const std::optional<QString> typed = context_.alerts->askForName(request, row->modelName.value_or(QString()));
  // No value means the dialog gave no name; a name of blanks only is refused as well, and the row
  // stays unchanged.
  if (!typed || typed->trimmed().isEmpty()) return;
  // Kept as typed, blanks and all; names need not be unique.
  row->modelName = *typed;
  row->dateModified = QDateTime::currentDateTime();
  if (context_.storage) context_.storage->saveContext();
  emit pageChanged();
}

// Returns without a question when there is no model or no alert service. The wording depends on
// who made the model; the route depends on whether the row came from the cloud.
void PrintPreviewViewController::deleteClicked() {
  const auto row = currentModel();
  if (!row || !context_.alerts) return;
  // A model whose picture is still being drawn cannot be deleted yet.
  if (!row->isThumbnailGenerated) return;
  const bool signedIn = context_.storage && context_.storage->isLoggedIn();
  const QString user = context_.storage ? context_.storage->currentUserName().value_or(QString()) : QString();
  QString question = pageTr("Are you sure you want to delete the file?");
  // The shelf wording is for a signed-in user who is not the creator, or whose name is unknown.
  // Without a sign-in the plain delete question stays, whoever made the model.
  if (signedIn && (user.isEmpty() || row->modelCreator.value_or(QString()) != user)) {
    question = pageTr("Are you sure you want to remove file from your Shelf?");
  }
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-failed");
  request.message = question;
  request.buttons = {pageTr("Yes"), pageTr("No")};
  // The first button is "Yes", as listed above; any other answer leaves the model alone.
  if (context_.alerts->runModal(request).button != IAlerts::kFirstButton) return;

  if (!row->isFromCloud.value_or(false)) {
    deleteModel(row);
    return;
  }
  // A cloud row is not deleted locally when there is no sync service to ask.
  if (!context_.sync) return;
  // The reply may come after this page is gone, so the callback checks a guarded pointer; the
  // captured row pointer keeps the model alive until then.
  QPointer<PrintPreviewViewController> self(this);
  const bool author = signedIn && row->modelCreator.value_or(QString()) == user;
  context_.sync->deleteCloudModel(row, author, this, [self, row](const CloudDeletionResult& result) {
    // The model the deletion was asked for, not whichever is shown now.
    if (self && result.success) self->deleteModel(row);
  });
}

// Deletes through the shelf controller when there is one and through the storage only otherwise,
// so the row is not deleted twice. The page's own list is adjusted afterwards.
void PrintPreviewViewController::deleteModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  if (context_.shelf) {
    context_.shelf->deleteModel(row);
  } else if (context_.storage) {
    context_.storage->deleteModel(row);
  }
  const int at = static_cast<int>(selectedModels_.indexOf(row));
  // A cloud reply can arrive after another selection was loaded; the row is then deleted, but the
  // page has nothing to change and sends no signal.
  if (at < 0) return;
  if (selectedModels_.size() == 1) {
    selectedModels_.clear();
    currentModelIndex_ = 0;
    // The list is already empty here, so listeners read an empty page before they are asked to
    // leave it.
    emit pageChanged();
    emit dismissRequested();
    return;
  }
  // Taken before the removal, because afterwards the same index may name another row. With A, B, C
  // and C shown at 2, deleting A leaves C at 1; deleting C itself shows B at 1.
  const auto shown = currentModel();
  selectedModels_.removeAt(at);
  if (shown != row) {
    // Another model is shown: it stays shown.
    currentModelIndex_ = static_cast<int>(selectedModels_.indexOf(shown));
  } else if (at > 0) {
    // The previous model takes the place of the one deleted.
    currentModelIndex_ = at - 1;
  } else {
    // The next model becomes the new first.
    currentModelIndex_ = 0;
  }
  emit pageChanged();
}
