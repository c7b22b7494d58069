// A self-signed certificate and key for the fake cloud server, made when a
// test (or the program) starts: valid for one loopback address, usable as
// its own certificate authority, written as PEM files.
#pragma once

#include <string>

namespace cloud_sim {

struct TlsFiles {
  std::string certificateFile;
  std::string keyFile;
};

// Writes "<folder>/cloud-sim.crt" and "<folder>/cloud-sim.key" for the
// IPv4 address; false (with the reason in `error`) when it cannot.
bool makeSelfSignedCertificate(const std::string& folder, const std::string& ipAddress,
                               TlsFiles& files, std::string& error);

// The program's own certificate: made in a new folder under /tmp, which goes
// with its files when this ends.
class TemporaryCertificate {
 public:
  TemporaryCertificate() = default;
  TemporaryCertificate(const TemporaryCertificate&) = delete;
  TemporaryCertificate& operator=(const TemporaryCertificate&) = delete;
  ~TemporaryCertificate();

  // False (with the reason in `error`) when it cannot.
  bool make(const std::string& ipAddress, std::string& error);
  const TlsFiles& files() const { return files_; }

 private:
  std::string folder_;
  TlsFiles files_;
};

}  // namespace cloud_sim
