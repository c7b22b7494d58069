// Cuts what arrives on a Korvo 2's one connection into messages. The
// printer greets with "*HELLO*" (cut out, once per chunk), ends messages
// with a NUL byte when it sends one, and otherwise sends each message as one
// chunk of its own: a piece without a NUL counts as a message once it reads
// as one whole JSON object, and waits for the rest of it otherwise. A piece
// that grows past kMaxOpenMessageBytes is dropped.
//
// A waiting piece is scanned once, byte by byte as it arrives (strings and
// nesting followed without recursion), and parsed only when its outermost
// object has closed: a printer sending a megabyte in small reads costs a
// megabyte of scanning, and no nesting it sends can exhaust the stack.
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
  // Where the scan of the open piece stands.
  enum class Shape { Blank, Object, Closed, NoObject };
  void Forget();
  // Scans what arrived since the last scan; true when the piece's outermost
  // object has just closed.
  bool Scan();

  std::string open_;
  std::size_t scanned_ = 0;
  Shape shape_ = Shape::Blank;
  std::size_t depth_ = 0;
  bool inString_ = false;
  bool escaped_ = false;
};

}  // namespace VarEze
