#include "tools/cloud-sim/platform_service.h"

#include <httplib.h>

#include <algorithm>
#include <string_view>

namespace cloud_sim {

const std::array<const char*, 25> PlatformServiceArea::kOperations = {
    "VelmoraAccountGetInternal",
    "VelmoraAccountAddInternal",
    "VelmoraItemFileUpdateInternal",
    "VelmoraModelFileUpdateInternal",
    "VelmoraModelAddToAppInternal",
    "VelmoraModelAddToAppPartner",
    "VelmoraGetPriceEstimateInternal",
    "VelmoraModelGetInternal",
    "VelmoraModelFileAddSketchFab",
    "VelmoraCreationAddToAccountInternal",
    "VelmoraProductAdd",
    "VelmoraProductDelete",
    "VelmoraProductPropertyAdd",
    "VelmoraProductPropertyValueDelete",
    "VelmoraProductPropertyUpdate",
    "VelmoraProductUpdate",
    "VelmoraAppAddInternal",
    "VelmoraAppGetInternal",
    "VelmoraAppUpdateInternal",
    "VelmoraCreationAddToApp",
    "VelmoraModelAddToAppAndECommerceOrder",
    "VelmoraECommerceSalesTaxPercentageGetInternal",
    "VelmoraECommerceShippingAmountGetInternal",
    "VelmoraECommerceOrderInternal",
    "VelmoraECommerceOrderStatusGetInternal",
};

void PlatformServiceArea::setCreationReference(std::string creationReference, std::string modelReference) {
  std::lock_guard lock(mutex_);
  creationReference_ = std::move(creationReference);
  modelReference_ = std::move(modelReference);
}

std::string PlatformServiceArea::cannedContent(const std::string& operation, const httplib::Request&,
                                               const SoapForm& form, int& status) {
  if (operation == "VelmoraCreationAddToApp") {
    std::lock_guard lock(mutex_);
    return result(operation, "<Success>true</Success><ModelReference>" + escape(modelReference_) +
                                 "</ModelReference><CreationReference>" + escape(creationReference_) +
                                 "</CreationReference>");
  }
  const bool known = std::any_of(kOperations.begin(), kOperations.end(),
                                 [&](const char* name) { return operation == std::string_view(name); });
  if (known) return result(operation, "<Success>true</Success>");
  status = 500;
  return faultElement(form, form.soap12 ? "s:Sender" : "s:Client", "Unknown operation " + operation);
}

}  // namespace cloud_sim
