// Cuts what arrives on a Korvo 2's one connection into messages. The
// printer greets with "*HELLO*" (cut out, once per chunk), ends messages
// with a NUL byte when it sends one, and otherwise sends each message as one
// chunk of its own: a piece without a NUL counts as a message once it reads
// as one whole JSON object, and waits for the rest of it otherwise. A piece
// that grows past kMaxOpenMessageBytes is dropped.
//
// Not thread-safe: one connection's chunks arrive one after the other, and
// the owner guards the splitter.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace VarEze {

inline constexpr char kQRNKorvo2Greeting[] = "*HELLO*";

class QRNKorvo2MessageSplitter {
 public:
  static constexpr std::size_t kMaxOpenMessageBytes = std::size_t{1} << 20;

  struct Result {
    // The greeting was cut out of this chunk.
    bool greeted = false;
    // The chunk once the greeting was cut out.
    std::string rest;
    std::vector<std::string> messages;
    // An open piece grew too long and was dropped.
    bool overflow = false;
  };

  Result Feed(const std::string& chunk);

 private:
  std::string open_;
};

}  // namespace VarEze
