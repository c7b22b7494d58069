// print-sample: prints a job through a printer as the application's Print
// button does, from the command line.
//
//   print-sample --printer 127.0.0.2 samples/cube.xml
//
// Finds the printer at the address (discovery sent there alone), connects,
// slices the job with korvoit (installed from korvoit/ beside this program
// into the support folder, see VELMORA_SUPPORT_DIR), packs the print file
// into <support>/KorvoFiles, sends it, starts the build (answering the glue
// prompt with OK) and prints the status the printer reports. Exits 0 when
// the build started and its status was read; otherwise non-zero with the
// reason on standard error: 2 bad arguments, 3 no printer, 4 korvoit failed,
// 5 packaging failed, 6 transfer failed, 7 build refused, 8 no status.
#include "tools/print-sample/print_sample.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Usage() {
  std::cerr << "usage: print-sample --printer ADDRESS [--wait SECONDS] [--slice-limit SECONDS]\n"
               "                    [--korvoit-folder DIR] [--keep DIR] JOB.xml\n"
               "ADDRESS: the printer's IPv4 address. --wait bounds each wait on the printer\n"
               "(30 s by default); --slice-limit bounds korvoit's run (3600 s); --keep copies\n"
               "korvoit's build file, summary and log into DIR.\n";
}

bool ReadSeconds(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= 7 * 24 * 3600;
}

}  // namespace

int main(int argc, char** argv) {
  print_sample::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    long seconds = 0;
    if (flag == "--printer" && hasValue) {
      options.address = argv[++i];
    } else if (flag == "--wait" && hasValue && ReadSeconds(argv[++i], seconds)) {
      options.wait = std::chrono::seconds(seconds);
    } else if (flag == "--slice-limit" && hasValue && ReadSeconds(argv[++i], seconds)) {
      options.sliceLimit = std::chrono::seconds(seconds);
    } else if (flag == "--korvoit-folder" && hasValue) {
      options.korvoitSource = argv[++i];
    } else if (flag == "--keep" && hasValue) {
      options.keepFolder = argv[++i];
    } else if (!flag.empty() && flag[0] != '-' && options.job.empty()) {
      options.job = flag;
    } else {
      Usage();
      return print_sample::kUsage;
    }
  }
  if (options.address.empty() || options.job.empty()) {
    Usage();
    return print_sample::kUsage;
  }
  return print_sample::Run(options, std::cout, std::cerr);
}
