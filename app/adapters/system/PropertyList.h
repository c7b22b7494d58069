// The XML property-list format of the settings list, read into and written
// from Qt values: booleans, integers, reals, texts, data, dates, lists and
// dictionaries with text keys. The one reader and writer of the format.
#pragma once

#include <QByteArray>
#include <QVariantMap>

// Parses XML (or binary) property-list bytes whose root is a dictionary.
// False, with out emptied, when the bytes do not parse or the root is not a
// dictionary.
bool QRNReadPropertyListDictionary(const QByteArray& bytes, QVariantMap& out);

// Writes the dictionary as an XML property list (format version 1.0). False
// when a value has no property-list form.
bool QRNWritePropertyListXml(const QVariantMap& dictionary, QByteArray& out);
