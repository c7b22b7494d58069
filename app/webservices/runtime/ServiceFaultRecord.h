// What a SOAP Fault in a reply becomes: fault code, fault string, fault
// actor and detail (each optional), and the one-line summary callers show.
#pragma once

#include <QString>

#include <libxml/tree.h>

#include <optional>

class ServiceFaultRecord {
 public:
  std::optional<QString> faultcode;
  std::optional<QString> faultstring;
  std::optional<QString> faultactor;
  std::optional<QString> detail;

  // Read by the Fault element's namespace: SOAP 1.1 (faultcode, faultstring,
  // faultactor, detail), SOAP 1.2 (Code/Value, Reason, Node, Detail); any
  // other namespace leaves the record empty.
  static ServiceFaultRecord deserializeNode(const xmlNode* fault);

  // The fault string without the server's exception type and stack trace.
  std::optional<QString> simpleFaultString() const;
};
