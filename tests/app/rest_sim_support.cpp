/*
 * Starts a fake https cloud server on a loopback address and builds the clients that talk to it.
 * The constructor goes from certificate to server to clients, and returns early on failure with
 * started_ still false. Tests must check started() before using the other accessors, some of which
 * dereference pointers set along the way.
 */
#include "tests/app/rest_sim_support.h"

#include <QFile>

#include <cstdio>

#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/tls_material.h"

namespace cloud_test {

RestSim::RestSim() {
  const std::string address = loopback_address::Unique();
  cloud_sim::TlsFiles files;
  std::string error;
  if (!cloud_sim::makeSelfSignedCertificate(folder_.path().toStdString(), address, files, error)) {
    std::fprintf(stderr, "cloud-sim certificate: %s\n", error.c_str());
    return;
  }
  // Port 0 lets the system pick a free port; the real number is known only after start, so the
  // host text is built later.
  server_ = std::make_unique<cloud_sim::CloudServer>(
      cloud_sim::ServerOptions{address, 0, files.certificateFile, files.keyFile});
  rest_ = std::make_shared<cloud_sim::CreationRestArea>(server_->requests());
  server_->addArea(rest_);
  if (!server_->start(error)) {
    std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
    return;
  }
  QFile certificate(QString::fromStdString(files.certificateFile));
  if (certificate.open(QIODevice::ReadOnly)) certificates_ = QSslCertificate::fromData(certificate.readAll());

  const QString host = QString::fromStdString(address) + QLatin1Char(':') + QString::number(server_->port());
  UrlConfiguration configuration;
  configuration.production = {QStringLiteral("https"), host, host, host};
  urls_ = std::make_unique<UrlTypes>(configuration, QStringLiteral("1.0"));
  urls_->setproductionURls();
  transport_ = std::make_shared<QtSoapTransport>(SoapTransportSettings{certificates_});
  manager_ = std::make_unique<VmAppManager>(*urls_, OAuthConsumerSettings{}, transport_);
  account.token = QStringLiteral("rest-token-7");
  account.tokenSecret = QStringLiteral("rest-secret-7");
  // The clients need the self-signed certificate to accept the server, so an unreadable one counts
  // as not started.
  started_ = !certificates_.isEmpty();
}

RestSim::~RestSim() {
  // The clients' connections close first, so the server need not wait
  // for them to time out.
  manager_.reset();
  transport_.reset();
  // Null when the certificate could not be made.
  if (server_) server_->stop();
}

}  // namespace cloud_test
