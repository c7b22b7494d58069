#include "app/core/print/PrintPreconditions.h"

#include <QCoreApplication>

#include "app/core/printers/PrinterModel.h"

namespace {

QString preconditionText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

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

}  // namespace

std::optional<AlertRequest> printPreconditionAlert(const PrintPreconditionInputs& inputs) {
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
  if (inputs.modelsOutsidePlate && !inputs.showsPrintFile) {
    AlertRequest request = warning(
        "Models selected for printing do not fit the bounds of the build plate. Please resize or reposition the "
        "models to fit the build plate and try printing again.",
        "Cancel");
    request.icon = QStringLiteral("AppIcon");
    return request;
  }
  return std::nullopt;
}
