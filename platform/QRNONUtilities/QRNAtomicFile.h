// A file that appears under its name only once it is completely written:
// the bytes go to a temporary file beside it, which Commit renames into
// place. Dropped without Commit, the temporary file is removed, so a failed
// write never leaves a partial file.
#pragma once

#include <cstdio>
#include <string>

class QRNAtomicFile {
 public:
  explicit QRNAtomicFile(std::string path);
  ~QRNAtomicFile();
  QRNAtomicFile(const QRNAtomicFile&) = delete;
  QRNAtomicFile& operator=(const QRNAtomicFile&) = delete;

  // False once anything has failed (creating, writing).
  bool Ok() const { return m_file != nullptr && !m_failed; }
  bool Write(const void* bytes, std::size_t count);
  // Flushes, closes and renames onto the final path; false on any failure
  // (the temporary file is then removed).
  bool Commit();

  const std::string& Path() const { return m_path; }

 private:
  void Discard();

  std::string m_path;
  std::string m_temp;
  std::FILE* m_file = nullptr;
  bool m_failed = false;
};
