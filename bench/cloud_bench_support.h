// The fake cloud of the cloud benchmarks, in process on a loopback address
// and spoken to over https as the application does: a certificate made for
// the address, the server with the areas the benchmark adds, and the
// certificate to trust.
#pragma once

#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/tls_material.h"

class BenchCloud {
 public:
  explicit BenchCloud(const char* address) : address_(address) {
    cloud_sim::TlsFiles files;
    std::string error;
    if (!cloud_sim::makeSelfSignedCertificate(folder_.path().toStdString(), address, files,
                                              error)) {
      std::fprintf(stderr, "certificate: %s\n", error.c_str());
      return;
    }
    server = std::make_unique<cloud_sim::CloudServer>(
        cloud_sim::ServerOptions{address, 0, files.certificateFile, files.keyFile});
    QFile certificate(QString::fromStdString(files.certificateFile));
    if (certificate.open(QIODevice::ReadOnly))
      certificates = QSslCertificate::fromData(certificate.readAll());
  }
  ~BenchCloud() {
    if (started_) server->stop();
  }
  BenchCloud(const BenchCloud&) = delete;
  BenchCloud& operator=(const BenchCloud&) = delete;

  // Starts the server once its areas are added; false (said on standard
  // error) when it cannot.
  bool start() {
    if (!server || certificates.isEmpty()) return false;
    std::string error;
    started_ = server->start(error);
    if (!started_) std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
    return started_;
  }
  bool started() const { return started_; }
  QString host() const {
    return QString::fromLatin1(address_) + QLatin1Char(':') + QString::number(server->port());
  }

  std::unique_ptr<cloud_sim::CloudServer> server;
  QList<QSslCertificate> certificates;

 private:
  const char* address_;
  QTemporaryDir folder_;
  bool started_ = false;
};
