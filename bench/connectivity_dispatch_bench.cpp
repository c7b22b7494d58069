// Messages per second through the dispatch: printer answers handed to the
// connectivity manager as the pool thread hands them over (framing, check,
// parse, store in the printer, announce), for a current model on its control
// connection and for the Korvo 2 on its one connection. No network.
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include "bench/connectivity_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace VarEze;

// Feeds prepared printer answers straight into the connectivity manager's receive call and reports
// answers handled per second. The first use of Manager sets the library up and introduces two
// printers, one at each address below; Run then repeats one prepared chunk for one of them. Each
// benchmark runs with 1 and with 16 answers per chunk, which separates the cost of a call from the
// cost of an answer.
constexpr char kKorvo3Address[] = "127.0.1.1";
constexpr char kKorvo2Address[] = "127.0.1.2";

// The setup runs once, on the first call. Later benchmarks get the same manager, with whatever
// state the earlier ones left in it.
QRNConnectivityManager& Manager() {
  static QRNConnectivityManager* const manager = [] {
    QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Error);
    QRNConnectivityManager* made = QRNConnectivityManager::GetInstance();
    // Attached before the introductions and never detached, so vital-parameters announcements in
    // the timed loops also pay for the counter's lock and map update.
    connectivity_bench::CodeCounter::Instance().Attach(*made);
    made->HandleUDPData(
        R"({"header":{"msg_type":2,"msg_method":1},"payload":{"device_name":"Bench",)"
        R"("model_id":10002,"model_name":"Korvo 3","hw_id":"B-1","ctrl_conn_available":3,)"
        R"("ctrl_conn_used":1,"conn_modes":[{"conn_type":1,"port":30304}]}})",
        kKorvo3Address, 30303);
    // The NUL is appended as a char because one written inside the literal would end the C string
    // and be lost.
    made->HandleReceivedData(
        QRNConnectionPurpose::CONTROL,
        std::string("*HELLO*") + R"({"H":{"MT":2,"MM":1},"P":{"DN":"Bench 2","HID":"B-2"}})" + '\0',
        kKorvo2Address, 30308);
    return made;
  }();
  return *manager;
}

// `perChunk` answers in one chunk, each with its NUL.
std::string Chunk(const std::string& answer, int perChunk) {
  std::string chunk;
  // The NUL follows each answer, not just the chunk: "ab" twice gives "ab", NUL, "ab", NUL, six
  // bytes.
  for (int i = 0; i < perChunk; ++i) chunk += answer + '\0';
  return chunk;
}

void Run(benchmark::State& state, const std::string& answer, const char* address,
         std::uint16_t port) {
  // Fetched before the loop so that the one-time setup is not timed.
  QRNConnectivityManager& manager = Manager();
  const int perChunk = static_cast<int>(state.range(0));
  const std::string chunk = Chunk(answer, perChunk);
  for (auto _ : state) {
    manager.HandleReceivedData(QRNConnectionPurpose::CONTROL, chunk, address, port);
  }
  // Counts answers, not calls: 1,000 iterations of a 16-answer chunk are 16,000 items.
  state.SetItemsProcessed(state.iterations() * perChunk);
}

void BM_DispatchDeviceState(benchmark::State& state) {
  Run(state, R"({"header":{"msg_type":2,"msg_method":18},"payload":{"device_state":0}})",
      kKorvo3Address, 30304);
}
BENCHMARK(BM_DispatchDeviceState)->Arg(1)->Arg(16);

// Has many more fields than the device state answer, so comparing the two shows what a larger
// payload costs.
void BM_DispatchBuildStatus(benchmark::State& state) {
  Run(state,
      R"({"header":{"msg_type":2,"msg_method":17},"payload":{"build_id":7,"file_name":"part1",)"
      R"("device_state":7,"total_time":90,"time_remaining":45,"max_height":2.5,)"
      R"("current_height":1.25,"percent_complete":50,"is_heater_on":true,)"
      R"("current_temp":[230,230],"target_temp":[230,230]}})",
      kKorvo3Address, 30304);
}
BENCHMARK(BM_DispatchBuildStatus)->Arg(1)->Arg(16);

// Uses the short keys and the port of the second printer's introduction.
void BM_DispatchKorvo2Properties(benchmark::State& state) {
  Run(state,
      R"({"H":{"MT":2,"MM":19},"P":{"C":[{"CMAT":0,"CCLR":10,"CREM":80},)"
      R"({"CMAT":1,"CCLR":11,"CREM":80}],"DS":0}})",
      kKorvo2Address, 30308);
}
BENCHMARK(BM_DispatchKorvo2Properties)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
