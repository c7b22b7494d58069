// The model lists and the plain traits record that the control-connection
// receivers start from; one copy for every receiver source.
#pragma once

#include "connectivity/Source/QRNControlRequestReceiver.h"

#include <utility>
#include <vector>

namespace VarEze::receiver_models {

// The models that build from a print file.
inline const std::vector<QRNDeviceTypeId> kBuildTypes = {
    QRNDeviceTypeId::BRONDEL, QRNDeviceTypeId::KORVO_2, QRNDeviceTypeId::KORVO_3,
    QRNDeviceTypeId::KORVO_PRO, QRNDeviceTypeId::VERDALO};
inline const std::vector<QRNDeviceTypeId> kAllModels = {
    QRNDeviceTypeId::BRONDEL,   QRNDeviceTypeId::KORVO_2,    QRNDeviceTypeId::KORVO_3,
    QRNDeviceTypeId::KORVO_PRO, QRNDeviceTypeId::VERDALO,    QRNDeviceTypeId::GRALT,
    QRNDeviceTypeId::ZANTHOR,   QRNDeviceTypeId::MARVEX_6000};

// Traits with the default failure texts.
inline QRNReceiverTraits MakeTraits(const char* className, std::vector<QRNDeviceTypeId> types) {
  QRNReceiverTraits traits;
  traits.className = className;
  traits.servedTypes = std::move(types);
  return traits;
}

}  // namespace VarEze::receiver_models
