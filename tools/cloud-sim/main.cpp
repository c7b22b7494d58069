// cloud-sim: the fake cloud server as a program.
//   cloud-sim --address 127.0.0.x --port N [--cert FILE --key FILE | --plain] [--creations N]
//   [--file-bytes N] [--background] [--log FILE] [--pid-file FILE]
// It serves the app and the platform service, the files of the account's
// creations (small STL cubes, or N bytes each with --file-bytes N), the web
// tabs' pages, the cloud slicing job service and the update manifests.
// Without certificate files it makes a self-signed one for the address in a
// temporary folder, prints "certificate PATH" and removes the folder when it
// ends. It prints "ready" once it listens, and serves until it gets SIGTERM,
// SIGINT (Ctrl+C) or SIGHUP, or until the test that started it is gone
// (platform/lifeline); it never reads its standard input, so it runs in the
// background ("&") as well. On an address and port another program holds it
// exits at once with status 1, saying "address in use". With --background
// the command returns once the server serves; --log and --pid-file are
// written only then (tools/cloud-sim/background_run.h).
#include <unistd.h>

#include <httplib.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/lifeline/peer_lifeline.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/background_run.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/creation_rest_service.h"
#include "tools/cloud-sim/job_service.h"
#include "tools/cloud-sim/oauth_service.h"
#include "tools/cloud-sim/platform_service.h"
#include "tools/cloud-sim/shelf_files_area.h"
#include "tools/cloud-sim/tls_material.h"
#include "tools/cloud-sim/web_pages.h"

namespace {

// Taken by sigwait; the handler only keeps the signals from being ignored
// (a shell starts background programs with SIGINT ignored).
void onSignal(int) {}

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

int usage() {
  std::fprintf(stderr,
               "usage: cloud-sim --address 127.0.0.x --port N [--cert FILE --key FILE | --plain] "
               "[--creations N] [--file-bytes N] [--background] [--log FILE] [--pid-file FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  cloud_sim::ServerOptions options;
  bool plain = false;
  int creations = 2;
  // Files of N bytes instead of the account's model files.
  long fileBytes = -1;
  bool background = false;
  std::string logFile;
  std::string pidFile;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--address" && hasValue)
      options.address = argv[++i];
    else if (argument == "--port" && hasValue)
      options.port = std::atoi(argv[++i]);
    else if (argument == "--cert" && hasValue)
      options.certificateFile = argv[++i];
    else if (argument == "--key" && hasValue)
      options.keyFile = argv[++i];
    else if (argument == "--plain")
      plain = true;
    else if (argument == "--creations" && hasValue)
      creations = std::atoi(argv[++i]);
    else if (argument == "--file-bytes" && hasValue)
      fileBytes = std::atol(argv[++i]);
    else if (argument == "--background")
      background = true;
    else if (argument == "--log" && hasValue)
      logFile = argv[++i];
    else if (argument == "--pid-file" && hasValue)
      pidFile = argv[++i];
    else
      return usage();
  }
  if (options.certificateFile.empty() != options.keyFile.empty()) return usage();
  if (creations < 0 || fileBytes < -1 || fileBytes > (long(1) << 30)) return usage();
  cloud_sim::BackgroundRun run(logFile, pidFile);
  std::string error;
  if (!run.pidFileFree(error)) {
    std::fprintf(stderr, "cloud-sim: did not start: %s\n", error.c_str());
    return 1;
  }
  if (background) {
    if (const std::optional<int> starter =
            run.detach(options.address + ":" + std::to_string(options.port))) {
      return *starter;
    }
  }
  // What it printed before it serves, for the log.
  std::string said;
  cloud_sim::TemporaryCertificate certificate;
  if (!plain && options.certificateFile.empty()) {
    if (!certificate.make(options.address, error)) {
      std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
      return 1;
    }
    options.certificateFile = certificate.files().certificateFile;
    options.keyFile = certificate.files().keyFile;
    said = "certificate " + options.certificateFile + "\n";
    std::fputs(said.c_str(), stdout);
    std::fflush(stdout);
  }

  // Blocked before any thread starts, so every thread leaves them to the
  // wait below.
  const sigset_t stop = stopSignals();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  peer_lifeline::stopWhenStarterEnds();

  cloud_sim::CloudServer server(options);
  const auto app = std::make_shared<cloud_sim::AppServiceArea>(server.requests());
  server.addArea(app);
  const auto platform = std::make_shared<cloud_sim::PlatformServiceArea>(server.requests());
  server.addArea(platform);
  server.addArea(std::make_shared<cloud_sim::OAuthServiceArea>(server.requests(), server.secure()));
  // The listed creations' files, which the download links name; before the
  // REST area, whose own "/files/" answers only files set on it.
  const auto files = std::make_shared<cloud_sim::ShelfFilesArea>(server.requests());
  cloud_sim::listUploadedCreations(*platform, app, files);
  app->setCreationCount(creations);
  if (fileBytes >= 0) {
    files->setAccountFiles(creations, static_cast<std::size_t>(fileBytes));
  } else {
    files->setAccountModels(creations);
  }
  server.addArea(files);
  server.addArea(std::make_shared<cloud_sim::CreationRestArea>(server.requests()));
  const auto pages = std::make_shared<cloud_sim::WebPagesArea>(server.requests());
  const auto jobs = std::make_shared<cloud_sim::JobServiceArea>(server.requests(), server.secure());
  jobs->setOtherResources([pages](const httplib::Request& request, httplib::Response& response) {
    return pages->answerResource(request, response);
  });
  server.addArea(jobs);
  // The web tabs' pages; the job service's "/resource.aspx", registered
  // first, hands them the links of its own that are theirs.
  server.addArea(pages);
  if (!server.start(error)) {
    std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
    return 1;
  }
  app->setDownloadLink(server.baseUrl() + "files/{file}?Signature=sim");
  if (!run.serving(said, "listening " + server.baseUrl() + "\nready\n", error)) {
    std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
    return 1;
  }

  int signal = 0;
  while (sigwait(&stop, &signal) != 0) {
  }
  std::printf("stopping on signal %d\n", signal);
  std::fflush(stdout);
  server.stop();
  return 0;
}
