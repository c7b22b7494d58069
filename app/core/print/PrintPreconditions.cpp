/*
 * Turns the state of a print request, or the sides a refused move would have crossed, into a
 * translated warning for the caller to show; nothing here opens a dialog. The print check runs in
 * a fixed order and returns at the first failure, so a later problem stays untold until the
 * earlier one is solved. Both alerts name the plate's edges through the same two helpers, which
 * turn side bits into words and words into a phrase. No state is kept between calls.
 */
#include "app/core/print/PrintPreconditions.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/core/printers/PrinterModel.h"
#include "app/ports/ViewerExport.h"

namespace {

// Texts are looked up under this context name; with another name, or a changed literal, Qt finds
// no translation and returns the source text.
QString preconditionText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

// A null printer and an empty slot both count as no cartridge, so callers need no check of their
// own.
bool cartridgePresent(const PrinterModel* printer, int slot) {
  if (!printer) return false;
  const std::shared_ptr<CartridgeModel> cartridge = printer->cartridge(slot);
  return cartridge && cartridge->isPresent;
}

AlertRequest warning(const char* message, const char* button) {
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = preconditionText(message);
  request.buttons = {preconditionText(button)};
  return request;
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items) {
  // Handles the empty list too, for which constLast() below would be invalid.
  if (items.size() < 2) return items.join(QString());
  return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + preconditionText(" and ") +
         items.constLast();
}

// The plate's edges among the sides, in words.
QStringList edgesOf(int sides) {
  // Top and bottom bits add no word here, so a model that is only too tall gives an empty list.
  QStringList edges;
  if (sides & PlateSideLeft) edges << preconditionText("left");
  if (sides & PlateSideRight) edges << preconditionText("right");
  if (sides & PlateSideFront) edges << preconditionText("front");
  if (sides & PlateSideBack) edges << preconditionText("back");
  return edges;
}

}  // namespace

QString modelOffPlateText(const ModelOffPlate& model) {
  const QStringList edges = edgesOf(model.sides);
  QStringList sentences;
  if (!edges.isEmpty()) {
    // Both values go into one arg() call, so a "%2" inside a model's name is not taken for a
    // placeholder.
    sentences << (edges.size() == 1 ? preconditionText("'%1' is past the %2 edge of the build plate.")
                                    : preconditionText("'%1' is past the %2 edges of the build plate."))
                     .arg(model.name, listed(edges));
  }
  if (model.sides & PlateSideBottom)
    sentences << preconditionText("'%1' reaches below the build plate.").arg(model.name);
  if (model.sides & PlateSideTop)
    sentences << preconditionText("'%1' is taller than the build volume.").arg(model.name);
  return sentences.join(QLatin1Char(' '));
}

std::optional<AlertRequest> printPreconditionAlert(const PrintPreconditionInputs& inputs) {
  // One cartridge in either slot is enough.
  const bool anyCartridge = cartridgePresent(inputs.printer, 0) || cartridgePresent(inputs.printer, 1);
  if (!anyCartridge) {
    if (inputs.printer && inputs.printer->isOffline)
      return warning("No colors assigned to the model, Please assign atleast one color to the model", "OK");
    return warning("Can not create a print file as selected printer has both cartridges unavailable.", "OK");
  }
  if (!inputs.hasModels && !inputs.showsPrintFile) {
    AlertRequest request = warning(
        "There are no models selected for printing. Go to shelf , select the desired models and try printing again.",
        "OK");
    request.icon = QStringLiteral("AppIcon");
    return request;
  }
  // The flag alone refuses too; with no models listed, the informative text stays empty.
  if ((inputs.modelsOutsidePlate || !inputs.modelsOffPlate.isEmpty()) && !inputs.showsPrintFile) {
    AlertRequest request = warning(
        "Models selected for printing do not fit the bounds of the build plate. Please resize or reposition the "
        "models to fit the build plate and try printing again.",
        "Cancel");
    request.icon = QStringLiteral("AppIcon");
    QStringList lines;
    for (const ModelOffPlate& model : inputs.modelsOffPlate) lines << modelOffPlateText(model);
    request.informativeText = lines.join(QLatin1Char('\n'));
    return request;
  }
  return std::nullopt;
}

// Singular and plural are whole sentences, so each can be translated on its own: left and front
// bits give "left and front" with "edges".
QString moveRefusedText(int sides) {
  const QStringList edges = edgesOf(sides);
  return (edges.size() == 1 ? preconditionText("The models were not moved: they would be past the %1 edge of the build "
                                               "plate.")
                            : preconditionText("The models were not moved: they would be past the %1 edges of the "
                                               "build plate."))
      .arg(listed(edges));
}

AlertRequest moveRefusedAlert(int sides) {
  AlertRequest request =
      warning("The selected models cannot be moved there: they would not fit the bounds of the build plate.", "OK");
  request.icon = QStringLiteral("AppIcon");
  request.informativeText = moveRefusedText(sides);
  return request;
}
