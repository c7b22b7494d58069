// Masks secrets in the texts the bindings log: the character data of
// elements whose fields the schemas mark secret (the whole value, or the
// query of a link), cookie values, and credentials in header fields.
#pragma once

#include <QString>

#include "app/webservices/runtime/SoapTransport.h"

namespace SoapRedaction {

inline const QString kMask = QStringLiteral("<redacted>");

// An XML text (well-formed or not) with the content of secret elements
// masked, by the registered schemas' marks.
QString redactXml(const QString& xml);

// A link with its query masked: "https://host/file?<redacted>".
QString redactLinkQuery(const QString& link);

// Header fields as "Name: value" lines, cookie values and credentials masked.
QString headerLines(const SoapHeaderFields& headers);

}  // namespace SoapRedaction
