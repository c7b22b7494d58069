// The one error type of the rendering framework: a standard exception with
// an int code (QRNGraphicsErrorCode) and a message.
#pragma once

#include <stdexcept>
#include <string>

class QRNGraphicsExceptions : public std::runtime_error {
 public:
  QRNGraphicsExceptions(int code, const std::string& message)
      : std::runtime_error(message), m_code(code) {}

  int GetCode() const noexcept { return m_code; }
  std::string GetMessage() const { return what(); }

 private:
  int m_code;
};
