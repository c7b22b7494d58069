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

}  // namespace cloud_sim
