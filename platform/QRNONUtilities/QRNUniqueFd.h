// A file descriptor closed with its owner.
#pragma once

#include <unistd.h>

// Closes the descriptor it holds when destroyed; not copyable, as two copies would both close it.
// A negative value means none.
class QRNUniqueFd {
 public:
  explicit QRNUniqueFd(int fd = -1) : m_fd(fd) {}
  QRNUniqueFd(const QRNUniqueFd&) = delete;
  QRNUniqueFd& operator=(const QRNUniqueFd&) = delete;
  ~QRNUniqueFd() { Close(); }

  int get() const { return m_fd; }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};
