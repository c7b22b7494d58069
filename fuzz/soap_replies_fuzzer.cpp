// SOAP replies of every operation of the two services: the reply parsed as
// the runtime parses it and its body read into the operation's records (the
// first byte picks the operation).
#include <iterator>

#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/VelmoraPlatformWS/VelmoraPlatformWSBindings.h"
#include "app/webservices/runtime/SoapEnvelope.h"
#include "app/webservices/runtime/SoapXml.h"
#include "fuzz/fuzz_support.h"

namespace {

using Description = const SoapOperationDescription& (*)();
// The table holds the addresses of the functions, not the descriptions, so setting it up calls
// none of them; a run calls just the one it picks. The order matters to saved inputs, because
// their first byte is an index into it: 5 picks the first entry of VelmoraAppWS1Binding, and an
// entry inserted before that one would make the same input test another operation. Appending keeps
// the meaning of bytes below the old length, but shifts the larger ones that wrap round. One byte
// can reach at most 256 entries, and the table has 60.
const Description kOperations[] = {
    &BasicHttpBinding_VelmoraAppWSBinding_VelmoraAccountUserNameGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWSBinding_VelmoraAccountCreationDetailsGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWSBinding_VelmoraAppGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWSBinding_VelmoraModelAddToApp::operationDescription,
    &BasicHttpBinding_VelmoraAppWSBinding_VelmoraUtilityAppDownloadFile::operationDescription,
    &BasicHttpBinding_VelmoraAppWS1Binding_VelmoraAccountUserNameGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWS1Binding_VelmoraAccountCreationDetailsGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWS1Binding_VelmoraAppGet::operationDescription,
    &BasicHttpBinding_VelmoraAppWS1Binding_VelmoraModelAddToApp::operationDescription,
    &BasicHttpBinding_VelmoraAppWS1Binding_VelmoraUtilityAppDownloadFile::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraAccountGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraAccountAddInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraItemFileUpdateInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelFileUpdateInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelAddToAppInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelAddToAppPartner::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraGetPriceEstimateInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelFileAddSketchFab::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraCreationAddToAccountInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductAdd::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductDelete::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductPropertyAdd::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductPropertyValueDelete::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductPropertyUpdate::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraProductUpdate::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraAppAddInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraAppGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraAppUpdateInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraCreationAddToApp::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraModelAddToAppAndECommerceOrder::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraECommerceSalesTaxPercentageGetInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraECommerceShippingAmountGetInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraECommerceOrderInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraECommerceOrderStatusGetInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraAccountGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraAccountAddInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraItemFileUpdateInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelFileUpdateInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelAddToAppInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelAddToAppPartner::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraGetPriceEstimateInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelFileAddSketchFab::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraCreationAddToAccountInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductAdd::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductDelete::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductPropertyAdd::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductPropertyValueDelete::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductPropertyUpdate::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraProductUpdate::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraAppAddInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraAppGetInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraAppUpdateInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraCreationAddToApp::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraModelAddToAppAndECommerceOrder::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraECommerceSalesTaxPercentageGetInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraECommerceShippingAmountGetInternal::
        operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraECommerceOrderInternal::operationDescription,
    &BasicHttpBinding_VelmoraPlatformWS1Binding_VelmoraECommerceOrderStatusGetInternal::
        operationDescription,
};

}  // namespace

// The first byte and the XML after it are independent, so a reply written for one operation can be
// read against the description of another; a body that does not fit the picked operation is
// therefore an ordinary input here. The records read are dropped and no result is compared, which
// leaves crashes and sanitizer reports as the only failures.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no first byte to pick with, and size - 1 below would wrap round to a huge
  // length.
  if (size == 0) return 0;
  // The remainder keeps the index inside the table for every byte value. With 60 entries, byte 130
  // gives 130 % 60 = 10, the first entry of VelmoraPlatformWSBinding. Since 256 is 4 * 60 + 16,
  // the first 16 entries are reached by five byte values each and the others by four.
  const SoapOperationDescription& operation = kOperations[data[0] % std::size(kOperations)]();
  // The text is a view into the input, not a copy, and starts after the picking byte. An input of
  // one byte gives an empty text, which still goes to the parser.
  const SoapXml::Document document = SoapXml::parse(fuzz_support::text(data + 1, size - 1));
  // A text that does not parse leaves document false and ends the run without touching the body
  // reader. The expected element and the wrapper must come from the same description. The wrapper
  // is dereferenced here, so every operation in the table needs one that is not null. document
  // stays alive in its local variable for the whole call, which works on the pointer lent by
  // get().
  if (document) SoapReply::bodyParts(document.get(), operation.responseElement, *operation.wrapper);
  // Refused texts return 0 as well, so libFuzzer may keep them in its corpus and mutate them
  // further.
  return 0;
}
