// The work of one file transfer session, on a thread of its own: a put
// sends a local file over the printer's data connection, a get writes what
// arrives there into a local file. Both raise their progress and their end
// as vital-parameter events.
#pragma once

#include "connectivity/Source/QRNNotificationPayloads.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

class IQRNFileTransferOperation {
 public:
  virtual ~IQRNFileTransferOperation() = default;
  virtual void Start() = 0;
  // Ends the transfer and waits for its thread (unless called on that very
  // thread, which cannot wait for itself).
  virtual void Abort() = 0;
  virtual void PutDataIntoQueue(const std::string& bytes) = 0;
  // The data connection went away: what has not arrived never will.
  virtual void ConnectionLost() = 0;
  // The printer's word (or the loss of its only link) ends the transfer
  // with `code`: the codes to raise for it, in order; none when the
  // transfer has already ended with a code of its own. A get keeps no such
  // account and raises what it is told.
  virtual std::vector<QRNVitalParameterCode> Conclude(QRNVitalParameterCode code) { return {code}; }
  // Bytes of the file moved so far and the file's length; 0 for a put, 1
  // for a get.
  virtual int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) = 0;
};

}  // namespace VarEze
