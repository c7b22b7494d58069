// The process-wide registry of record classes: by namespace URI and type
// name (how a type attribute in a reply names a class) and by class name.
// Service entry points register their types once; lookups are safe from any
// thread.
#pragma once

#include <span>
#include <string_view>

#include "app/webservices/runtime/SoapRecordType.h"

namespace SoapTypeRegistry {

void registerTypes(std::span<const SoapRecordType* const> types);

const SoapRecordType* find(std::string_view namespaceURI, std::string_view typeName);
const SoapRecordType* findByClassName(std::string_view className);

// How the element of that local name is shown in logs (the strongest mask
// any registered field of that name asks for).
SoapSecret secretForElement(std::string_view localName);

}  // namespace SoapTypeRegistry
