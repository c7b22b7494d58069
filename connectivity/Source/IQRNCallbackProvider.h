// An object that a connection observer calls back: a command receiver waiting
// for its printer's connection, or a file put counting its written bytes.
#pragma once

namespace VarEze {

class IQRNCallbackProvider {
 public:
  virtual ~IQRNCallbackProvider() = default;
  // The payload is lent for the call (a QRNTCPConnectionHandle or a
  // QRNDataWriteNotice, after the observer that calls).
  virtual void UpdateAction(void* payload) = 0;
};

}  // namespace VarEze
