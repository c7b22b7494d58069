// Keeps control messages off a connection that carries a file's bytes too
// (the Korvo 2's one connection): once a put has announced its length, the
// control messages sent meanwhile are held and go out, in order, after the
// last byte it announced. They would otherwise land inside the file.
//
// Not thread-safe: the connection pool guards it with its list lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

class QRNSharedLinkGate {
 public:
  // Counts the data bytes sent: the first 8 of a put are its little-endian
  // length, that many follow.
  void DataSent(const std::string& bytes);
  // A put is about to start: held from now on, until its bytes went.
  void Reserve() { reserved_ = true; }
  // A put is reserved, its length is being sent or its bytes are owed.
  bool Busy() const { return reserved_ || !header_.empty() || owed_ > 0; }
  void Hold(std::string message) { held_.push_back(std::move(message)); }
  // The held messages, in the order they were sent; none while busy.
  std::vector<std::string> TakeHeld();

 private:
  static constexpr std::size_t kLengthBytes = 8;
  std::string header_;
  std::uint64_t owed_ = 0;
  bool reserved_ = false;
  std::vector<std::string> held_;
};

}  // namespace VarEze
