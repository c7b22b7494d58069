// The process-wide table from namespace URI to standard prefix that the
// service entry points fill on their first use. Safe to use from any
// thread; a URI registered again gets the later prefix.
#pragma once

#include <QString>

#include <optional>

namespace SoapNamespaceTable {

void registerNamespace(const QString& uri, const QString& prefix);
std::optional<QString> prefixForURI(const QString& uri);

}  // namespace SoapNamespaceTable
