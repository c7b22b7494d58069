/*
 * Makes the successful SOAP results of the platform operations. Most need no more than a fixed
 * success element, but an upload is read out of the request body: its name, file name and decoded
 * file go to the listener, and its references go into the answer. mutex_ guards the references and
 * the listener, while the count of creations is atomic and read without it.
 */
#include "tools/cloud-sim/platform_service.h"

#include <httplib.h>

#include <openssl/evp.h>

#include "tools/cloud-sim/markup.h"

#include <algorithm>
#include <string_view>

namespace cloud_sim {
namespace {

// Standard base64 without line breaks; empty for text that is not.
std::string bytesOfBase64(const std::string& text) {
  // Four characters hold three bytes, so other lengths are refused. "YWI=" decodes to three bytes,
  // and the one "=" takes the last off again, leaving "ab".
  if (text.empty() || text.size() % 4 != 0) return {};
  std::string out(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return {};
  out.resize(static_cast<std::size_t>(length));
  // The block decoder counts the padding as bytes.
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) out.pop_back();
  return out;
}

}  // namespace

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

// Once set, the same creation reference answers every later upload. Leaving out the second
// argument puts the model reference back to its default.
void PlatformServiceArea::setCreationReference(std::string creationReference,
                                               std::string modelReference) {
  std::lock_guard lock(mutex_);
  creationReference_ = std::move(creationReference);
  modelReference_ = std::move(modelReference);
}

// An upload copies the listener when it starts its answer, so one already past that point still
// calls the old one. An empty function turns the calls off.
void PlatformServiceArea::setUploadListener(std::function<void(const UploadedCreation&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

UploadedCreation PlatformServiceArea::creationOf(const std::string& requestBody,
                                                 const std::string& reference) const {
  UploadedCreation creation;
  creation.reference = reference;
  // elementText moves this position past what it has read. "Name" does not match
  // NameWithExtension, since the character after the match must be ">" or a space.
  std::size_t at = 0;
  creation.name = elementText(requestBody, "Name", at);
  // The model file is the one record of the item's files.
  const std::size_t files = requestBody.find("ItemFiles");
  // Without ItemFiles the search starts at the end of the body, so the file name and content stay
  // empty and the item's own fields are not taken for them. Base64Data is looked for after the end
  // of the file name, so it has to follow it in the request.
  at = files == std::string::npos ? requestBody.size() : files;
  creation.fileName = elementText(requestBody, "NameWithExtension", at);
  creation.content = bytesOfBase64(elementText(requestBody, "Base64Data", at));
  creation.fileReference = reference + "-file";
  return creation;
}

std::string PlatformServiceArea::cannedContent(const std::string& operation,
                                               const httplib::Request& request,
                                               const SoapForm& form, int& status) {
  if (operation == "VelmoraCreationAddToApp") {
    std::unique_lock lock(mutex_);
    // The argument of value_or is evaluated even when a reference is set, so uploads_ goes up with
    // each upload.
    const std::string reference =
        creationReference_.value_or("sim-creation-" + std::to_string(++uploads_));
    const std::string modelReference = modelReference_;
    const auto listener = listener_;
    // The listener runs without the lock, so it can call this object's setters without a deadlock.
    // made_ goes up after it returns, so whoever sees the new count can rely on the listener
    // having finished.
    lock.unlock();
    if (listener) listener(creationOf(request.body, reference));
    ++made_;
    return result(operation, "<Success>true</Success><ModelReference>" +
                                 escapeMarkup(modelReference) +
                                 "</ModelReference><CreationReference>" + escapeMarkup(reference) +
                                 "</CreationReference>");
  }
  const bool known = std::any_of(kOperations.begin(), kOperations.end(), [&](const char* name) {
    return operation == std::string_view(name);
  });
  if (known) return result(operation, "<Success>true</Success>");
  // status is changed for an unknown operation alone. SOAP 1.2 calls a fault of the caller Sender,
  // SOAP 1.1 calls it Client.
  status = 500;
  return faultElement(form, form.soap12 ? "s:Sender" : "s:Client",
                      "Unknown operation " + operation);
}

}  // namespace cloud_sim
