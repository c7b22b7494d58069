#include "platform/QRNONUtilities/QRNAtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file creation mask, read without changing it (umask() would
// set it for every thread for a moment); 022 where the kernel does not say.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

}  // namespace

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
  // mkstemp makes the file private; the finished file gets the permissions
  // of any other file this process creates.
  ::fchmod(fd, 0666 & ~CurrentUmask());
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
