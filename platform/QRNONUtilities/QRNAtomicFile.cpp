#include "platform/QRNONUtilities/QRNAtomicFile.h"

#include <cstdlib>
#include <vector>

#include <stdio.h>
#include <unistd.h>

QRNAtomicFile::QRNAtomicFile(std::string path) : m_path(std::move(path)) {
  std::vector<char> name(m_path.begin(), m_path.end());
  const std::string suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    m_failed = true;
    return;
  }
  m_temp = name.data();
  m_file = ::fdopen(fd, "wb");
  if (!m_file) {
    ::close(fd);
    Discard();
  }
}

QRNAtomicFile::~QRNAtomicFile() { Discard(); }

bool QRNAtomicFile::Write(const void* bytes, std::size_t count) {
  if (!Ok()) return false;
  if (count > 0 && std::fwrite(bytes, 1, count, m_file) != count) m_failed = true;
  return Ok();
}

bool QRNAtomicFile::Commit() {
  if (!Ok()) {
    Discard();
    return false;
  }
  const bool flushed = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (!flushed || !closed || std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
    m_failed = true;
    Discard();
    return false;
  }
  m_temp.clear();
  return true;
}

void QRNAtomicFile::Discard() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_temp.empty()) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
  }
  m_failed = true;
}
