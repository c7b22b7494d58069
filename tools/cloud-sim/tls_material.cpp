/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, and writes both as PEM
 * files. TemporaryCertificate wraps this with a folder of its own: make() creates the folder and
 * fills it, files() then gives the paths, and the destructor deletes it all, so the object must
 * outlive the use of the files.
 */
#include "tools/cloud-sim/tls_material.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cloud_sim {
namespace {

// unique_ptr skips its deleter for null, so a failed fopen needs no special case.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// One day is plenty for a test run.
constexpr long kValiditySeconds = 24L * 60 * 60;

bool addExtension(X509* certificate, int nid, const char* value) {
  // The certificate stands as both issuer and subject in the context, as it signs itself.
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
  X509_EXTENSION_free(extension);
  return added;
}

}  // namespace

bool makeSelfSignedCertificate(const std::string& folder, const std::string& ipAddress,
                               TlsFiles& files, std::string& error) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  if (!key || !certificate) {
    error = "cannot make a key";
    return false;
  }
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  // Starts a minute in the past, so a clock slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(ipAddress.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  const std::string alternative = "IP:" + ipAddress;
  // The extensions must be in place before X509_sign, whose signature covers them. The address is
  // given as an IP alternative name because clients check that entry when they connect to an
  // address.
  if (!addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !addExtension(certificate.get(), NID_subject_alt_name, alternative.c_str()) ||
      X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
    error = "cannot sign the certificate";
    return false;
  }
  // The paths are filled in before anything is written, so they mean something only after a true
  // result.
  files.certificateFile = folder + "/cloud-sim.crt";
  files.keyFile = folder + "/cloud-sim.key";
  File certificateOut(std::fopen(files.certificateFile.c_str(), "w"));
  File keyOut(std::fopen(files.keyFile.c_str(), "w"));
  if (!certificateOut || !keyOut || PEM_write_X509(certificateOut.get(), certificate.get()) != 1 ||
      PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    error = "cannot write the certificate files in " + folder;
    return false;
  }
  return true;
}

TemporaryCertificate::~TemporaryCertificate() {
  // Empty when make() created no folder. The error_code form keeps remove_all from throwing out of
  // the destructor.
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool TemporaryCertificate::make(const std::string& ipAddress, std::string& error) {
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/cloud-sim-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error = "cannot make a folder";
    return false;
  }
  // Stored before the certificate is made, so the destructor also removes the folder of a failed
  // attempt.
  folder_ = folder;
  return makeSelfSignedCertificate(folder_, ipAddress, files_, error);
}

}  // namespace cloud_sim
