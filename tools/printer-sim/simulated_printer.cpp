/*
 * Turns the text of one request into the answer a printer would give, along with what the caller
 * must do next: nothing, take in a file or send one. A request is parsed first, then offered to
 * one build state machine shared by both dialects, and what that does not handle goes to a switch
 * for the long keys or for a Korvo 2's short keys. State, percentage, build id, device name and
 * stored files are kept in the object, so an answer depends on the requests before it. No thread,
 * clock or socket is used: a build moves on when its status is asked for, and ports must be set
 * before answers that name them. Nothing here locks, so callers must serialise their calls.
 */
#include "tools/printer-sim/simulated_printer.h"

#include "connectivity/Source/QRNJsonMessage.h"
#include "connectivity/Source/QRNMsgDiscoveryPayload.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <utility>

namespace printer_sim {

using VarEze::QRNDeviceTypeId;
using VarEze::QRNJsonMessage;
using VarEze::QRNMsgMethod;
using VarEze::QRNMsgType;

namespace {

// Error responses of the simulator all fall in one category.
constexpr int kErrorCategory = 1;
// Also the length of the colour arrays that the loops below index by slot; a larger count would
// read past their end.
constexpr int kCartridgeCount = 2;
constexpr int kCartridgePercentRemaining = 80;
constexpr int kPrintJetTemperature = 230;
// Total time reported for any build. Time remaining is worked out from it and the percentage, not
// measured.
constexpr int kBuildMinutes = 90;
constexpr double kBuildHeightInches = 2.5;

// A request as the library writes it: header with type 1 and a method, and a
// payload object.
struct Request {
  QRNMsgMethod method = QRNMsgMethod::NONE;
  rapidjson::Document document;
  // Points into `document` above, so it is good for as long as that document is alive and
  // unchanged. Null when the request carries no payload object.
  const rapidjson::Value* payload = nullptr;
};

// False for anything that is not a well-formed request, which callers turn into no answer at all
// rather than an error answer. The keys choose the dialect: the same message under the other
// dialect's names fails at the header lookup.
bool ParseRequest(const std::string& text, Request& request,
                  const VarEze::QRNEnvelopeKeys& keys = VarEze::kQRNLongKeys) {
  request.document.Parse(text.c_str(), text.size());
  if (request.document.HasParseError() || !request.document.IsObject()) return false;
  const rapidjson::Document& document = request.document;
  const auto header = document.FindMember(keys.header);
  if (header == document.MemberEnd() || !header->value.IsObject()) return false;
  // Both numbers must be JSON integers; a missing one, a string such as "1" or a fraction makes
  // the whole text invalid.
  const auto type = header->value.FindMember(keys.msgType);
  const auto method = header->value.FindMember(keys.msgMethod);
  if (type == header->value.MemberEnd() || !type->value.IsInt() ||
      method == header->value.MemberEnd() || !method->value.IsInt()) {
    return false;
  }
  // Responses share this envelope, so without the check a response sent back to the printer would
  // be answered as a request.
  if (type->value.GetInt() != static_cast<int>(QRNMsgType::REQUEST)) return false;
  // A number that matches no known method still passes here; the switches further down answer it
  // as unsupported.
  request.method = static_cast<QRNMsgMethod>(method->value.GetInt());
  // A missing payload is no failure, as requests such as a heartbeat need none. The member helpers
  // cope with the null that is left.
  const auto payload = document.FindMember(keys.payload);
  if (payload != document.MemberEnd() && payload->value.IsObject()) {
    request.payload = &payload->value;
  }
  return true;
}

// Empty for a null payload, a missing member and a member of another type alike, so callers cannot
// tell these from a string sent empty.
std::string StringMember(const rapidjson::Value* payload, const char* key) {
  if (payload == nullptr) return "";
  const auto member = payload->FindMember(key);
  if (member == payload->MemberEnd() || !member->value.IsString()) return "";
  // Copies by length, so a NUL escaped inside the JSON string does not cut it short.
  return std::string(member->value.GetString(), member->value.GetStringLength());
}

// The allocator must be that of the message the array will join, since the array's storage belongs
// to it.
rapidjson::Value IntArray(std::initializer_list<int> values,
                          rapidjson::Document::AllocatorType& allocator) {
  rapidjson::Value array(rapidjson::kArrayType);
  for (int value : values) array.PushBack(value, allocator);
  return array;
}

// A negative, fractional or non-numeric value gives 0, just as a missing one does, so 0 can mean
// either none announced or zero announced.
std::uint64_t UnsignedMember(const rapidjson::Value* payload, const char* key) {
  if (payload == nullptr) return 0;
  const auto member = payload->FindMember(key);
  if (member == payload->MemberEnd() || !member->value.IsUint64()) return 0;
  return member->value.GetUint64();
}

void AddShortCartridges(QRNJsonMessage& message, const std::array<int, 2>& colours) {
  rapidjson::Value cartridges(rapidjson::kArrayType);
  auto& allocator = message.Allocator();
  for (int slot = 0; slot < kCartridgeCount; ++slot) {
    rapidjson::Value cartridge(rapidjson::kObjectType);
    // StringRef keeps the pointer without copying the text, which works because the keys are
    // constants that outlive the message. The slot number doubles as the material code: 0, then 1.
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON2_CARTRIDGE_MATERIAL), slot, allocator);
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON2_CARTRIDGE_COLOR), colours[slot],
                        allocator);
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON2_CARTRIDGE_PERCENT_REMAIN),
                        kCartridgePercentRemaining, allocator);
    // PushBack moves the object into the array and leaves the local one null, so members must be
    // added before this.
    cartridges.PushBack(cartridge, allocator);
  }
  message.AddValue(VarEze::JSON2_CARTRIDGE_HEADER_NODE, cartridges);
}

// The Brondel's cartridges also carry a batch number.
void AddCartridges(QRNJsonMessage& message, bool withBatch, const std::array<int, 2>& colours) {
  rapidjson::Value cartridges(rapidjson::kArrayType);
  for (int slot = 0; slot < kCartridgeCount; ++slot) {
    rapidjson::Value cartridge(rapidjson::kObjectType);
    auto& allocator = message.Allocator();
    if (withBatch) {
      cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_BATCH_NUM),
                          rapidjson::StringRef(slot == 0 ? "B-0001" : "B-0002"), allocator);
    }
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_IS_PRESENT), true, allocator);
    // Types count from 1 while materials count from 0: the first cartridge is type 1 with material
    // 0, the second type 2 with material 1.
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_TYPE), slot + 1, allocator);
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_MATERIAL), slot, allocator);
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_COLOR), colours[slot],
                        allocator);
    cartridge.AddMember(rapidjson::StringRef(VarEze::JSON_CARTRIDGE_PERCENT_REMAIN),
                        kCartridgePercentRemaining, allocator);
    cartridges.PushBack(cartridge, allocator);
  }
  message.AddValue(VarEze::JSON_CARTRIDGE_HEADER_NODE, cartridges);
}

// Wraps an answer that starts no file transfer; the other fields of the reply keep their defaults.
SimulatedPrinter::Reply Plain(std::string answer) {
  SimulatedPrinter::Reply reply;
  reply.answer = std::move(answer);
  return reply;
}

// States from which a build may start. An ended build counts, so a new one can start without the
// old one being acknowledged.
bool IsReady(int state) {
  return state == kStateReady || state == 1 || state == 10 || state == kStateBuildEnded;
}

}  // namespace

// Having a name is what makes a model supported, so a new case in ModelName is enough to admit
// one.
bool SimulatedPrinter::IsSupportedModel(QRNDeviceTypeId model) { return !ModelName(model).empty(); }

std::string SimulatedPrinter::ModelName(QRNDeviceTypeId model) {
  switch (model) {
    case QRNDeviceTypeId::KORVO_3:
      return "Korvo 3";
    case QRNDeviceTypeId::KORVO_PRO:
      return "KorvoPro";
    case QRNDeviceTypeId::VERDALO:
      return "Verdalo";
    case QRNDeviceTypeId::BRONDEL:
      return "Brondel";
    case QRNDeviceTypeId::KORVO_2:
      return "Korvo 2";
    case QRNDeviceTypeId::GRALT:
      return "Gralt";
    case QRNDeviceTypeId::ZANTHOR:
      return "Zanthor";
    case QRNDeviceTypeId::MARVEX_6000:
      return "Marvex 6000";
    default:
      return "";
  }
}

// The step is at least 1: with 0 a build would never finish, and a negative step would count
// backwards.
SimulatedPrinter::SimulatedPrinter(PrinterIdentity identity, int buildStepPercent)
    : identity_(std::move(identity)), buildStepPercent_(std::max(1, buildStepPercent)) {}

// Used for the answer to a discovery datagram, for the Korvo 2's greeting and for its answer to a
// discovery request, so a change to the short form shows in both of the latter.
std::string SimulatedPrinter::DiscoveryText() const {
  if (SpeaksShortKeys()) {
    QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::DISCOVER_DEVICE,
                           VarEze::kQRNShortKeys);
    message.AddString(VarEze::JSON2_DISCOVERY_DEVICE_NAME, identity_.deviceName)
        .AddString(VarEze::JSON2_DISCOVERY_DEVICE_HARDWARE_ID, identity_.hardwareId);
    return message.Text();
  }
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::DISCOVER_DEVICE);
  message.AddString(VarEze::JSON_DISCOVERY_DEVICE_NAME, identity_.deviceName)
      .AddInteger(VarEze::JSON_DISCOVERY_DEVICE_MODEL_ID, static_cast<int>(identity_.model))
      .AddString(VarEze::JSON_DISCOVERY_DEVICE_MODEL, ModelName(identity_.model))
      .AddString(VarEze::JSON_DISCOVERY_DEVICE_HARDWARE_ID, identity_.hardwareId)
      .AddInteger(VarEze::JSON_CTRL_CONN_AVAILABLE, 1)
      .AddInteger(VarEze::JSON_CTRL_CONN_USED, 0);
  // The control port is announced inside a list of connection modes, here with a single TCP entry.
  // It is the port last given to SetPorts.
  rapidjson::Value modes(rapidjson::kArrayType);
  rapidjson::Value mode(rapidjson::kObjectType);
  mode.AddMember(rapidjson::StringRef(VarEze::JSON_DEVICE_CONNECTION_TYPE),
                 VarEze::kQRNTcpConnection, message.Allocator());
  mode.AddMember(rapidjson::StringRef(VarEze::JSON_DEVICE_CONNECTION_PORT), identity_.controlPort,
                 message.Allocator());
  modes.PushBack(mode, message.Allocator());
  message.AddValue(VarEze::JSON_DEVICE_CONNECTION_MODES, modes)
      .AddString(VarEze::JSON_DEVICEINFO_FIRMWARE_VERSION, identity_.firmwareVersion)
      .AddString(VarEze::JSON_DISCOVERY_DEVICE_IPADDR, identity_.address);
  return message.Text();
}

std::optional<std::string> SimulatedPrinter::AnswerDiscovery(const std::string& datagram) const {
  // No value means stay silent: malformed datagrams and requests for other methods get no error
  // back.
  Request request;
  // A Korvo 2 is found on its connection, not by datagram.
  if (SpeaksShortKeys() || !ParseRequest(datagram, request) ||
      request.method != QRNMsgMethod::DISCOVER_DEVICE) {
    return std::nullopt;
  }
  return DiscoveryText();
}

// Long-key form, with code, text and category in the payload; ShortError is its short-key
// counterpart.
std::string SimulatedPrinter::ErrorAnswer(QRNMsgMethod method, int code,
                                          const std::string& text) const {
  QRNJsonMessage message(QRNMsgType::ERROR_RESPONSE, method);
  message.AddInteger(VarEze::JSON_ERROR_CODE, code)
      .AddString(VarEze::JSON_ERROR_MESSAGE, text)
      .AddInteger(VarEze::JSON_ERROR_CATEGORY, kErrorCategory);
  return message.Text();
}

// Reports the state as it is now, so a caller that changes it must do so first.
std::string SimulatedPrinter::StateAnswer(QRNMsgMethod method) const {
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, method);
  message.AddInteger(VarEze::JSON_DEVICE_STATE, state_);
  return message.Text();
}

// Called when a build status is requested, so a build progresses by polls and not by time. Paused,
// ready and ended builds are left alone.
void SimulatedPrinter::AdvanceBuild() {
  if (state_ == kStatePrinting) {
    // The smallest of three limits: the end, one more step, and the hold. With steps of 10 and a
    // hold at 35, successive calls give 10, 20, 30, 35, 35. The inner max keeps a hold set below
    // the present progress from moving it back: at 50 with a hold at 20 the build stays at 50.
    percent_ = std::min({100, percent_ + buildStepPercent_, std::max(percent_, holdBuildAt_)});
    // Reaching 100 ends the build in the same call, so no status shows a printing build at 100
    // percent.
    if (percent_ == 100) state_ = kStateBuildEnded;
  }
}

// Advances before reporting, so the first status after a start already shows one step, for example
// 10 percent.
std::string SimulatedPrinter::BuildStatusAnswer() {
  AdvanceBuild();
  // Multiplying before dividing keeps the integer result useful: at 35 percent it is 90 * 65 / 100
  // = 58, whereas 65 / 100 first would give 0.
  const int remaining = kBuildMinutes * (100 - percent_) / 100;
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::GET_BUILD_STATUS);
  // The heater is reported on while printing, so it shows off when paused and in the very answer
  // that reaches 100 percent. At 10 percent the current height is 2.5 * 10 / 100 = 0.25.
  message.AddUnsigned(VarEze::JSON_BUILD_ID, buildId_)
      .AddString(VarEze::JSON_BUILD_FILENAME, buildFile_)
      .AddInteger(VarEze::JSON_BUILD_DEVICE_STATE, state_)
      .AddInteger(VarEze::JSON_BUILD_TOTAL_TIME, kBuildMinutes)
      .AddInteger(VarEze::JSON_BUILD_TIME_REMAINING, remaining)
      .AddNumber(VarEze::JSON_BUILD_MAX_HEIGHT, kBuildHeightInches)
      .AddNumber(VarEze::JSON_BUILD_CURRENT_HEIGHT, kBuildHeightInches * percent_ / 100)
      .AddInteger(VarEze::JSON_BUILD_PERCENT_COMPLETE, percent_)
      .AddBool(VarEze::JSON_BUILD_IS_HEATER_ON, state_ == kStatePrinting);
  // Current and target hold the same values, so a client never sees the printer warming up.
  rapidjson::Value current =
      IntArray({kPrintJetTemperature, kPrintJetTemperature}, message.Allocator());
  rapidjson::Value target =
      IntArray({kPrintJetTemperature, kPrintJetTemperature}, message.Allocator());
  message.AddValue(VarEze::JSON_BUILD_CURRENT_TEMP, current)
      .AddValue(VarEze::JSON_BUILD_TARGET_TEMP, target);
  return message.Text();
}

// Tells the client where to open the data connection for a put or get; the port must have been set
// through SetPorts by then.
std::string SimulatedPrinter::DataPortAnswer(QRNMsgMethod method) const {
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, method);
  message.AddInteger(VarEze::JSON_DEVICE_CONNECTION_TYPE, VarEze::kQRNTcpConnection)
      .AddInteger(VarEze::JSON_DEVICE_CONNECTION_PORT, identity_.dataPort);
  return message.Text();
}

// The one place where requests change the build state, for both dialects. `handled` false means
// this is no build request and the caller should look further; handled with error code 0 means it
// was accepted; any other code means it was refused and nothing changed.
SimulatedPrinter::BuildOutcome SimulatedPrinter::ApplyBuildRequest(QRNMsgMethod method,
                                                                   const std::string& name) {
  const bool building = state_ == kStatePrinting || state_ == kStatePaused;
  BuildOutcome outcome;
  outcome.handled = true;
  // Fills in the captured outcome and returns a copy, so each refusal leaves before any member is
  // assigned.
  const auto refuse = [&](int code, const char* text) {
    outcome.errorCode = code;
    outcome.errorText = text;
    return outcome;
  };
  switch (method) {
    case QRNMsgMethod::BUILD_START:
      // Busy is checked before the file, so a start during a build reports busy even when the file
      // is missing too.
      if (!IsReady(state_)) return refuse(kErrorPrinterBusy, "printer busy");
      if (File(name) == nullptr) return refuse(kErrorFileNotFound, "file not found");
      state_ = kStatePrinting;
      percent_ = 0;
      buildFile_ = name;
      // Counts accepted starts; a refused one uses up no id.
      ++buildId_;
      return outcome;
    case QRNMsgMethod::BUILD_PAUSE:
      if (state_ != kStatePrinting) return refuse(kErrorNoBuild, "not printing");
      // The percentage is kept, so a resumed build goes on from where it was paused.
      state_ = kStatePaused;
      return outcome;
    case QRNMsgMethod::BUILD_RESUME:
      if (state_ != kStatePaused) return refuse(kErrorNoBuild, "not paused");
      state_ = kStatePrinting;
      return outcome;
    case QRNMsgMethod::BUILD_ABORT:
      if (!building) return refuse(kErrorNoBuild, "no build");
      // Percentage, file name and id stay until the next start, so a status after an abort still
      // describes the aborted build, in the ready state.
      state_ = kStateReady;
      return outcome;
    case QRNMsgMethod::BUILD_COMPLETE_ACK:
      // Acknowledging when no build has ended is accepted and changes nothing.
      if (state_ == kStateBuildEnded) state_ = kStateReady;
      return outcome;
    default:
      // A fresh outcome is needed because the local one is already marked as handled.
      return BuildOutcome{};
  }
}

// Puts the shared outcome into long-key answers. No value tells Answer to carry on with its own
// switch.
std::optional<SimulatedPrinter::Reply> SimulatedPrinter::AnswerBuildRequest(
    QRNMsgMethod method, const std::string& name) {
  const BuildOutcome outcome = ApplyBuildRequest(method, name);
  if (!outcome.handled) return std::nullopt;
  if (outcome.errorCode != 0)
    return Plain(ErrorAnswer(method, outcome.errorCode, outcome.errorText));
  switch (method) {
    case QRNMsgMethod::BUILD_START: {
      QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, method);
      message.AddUnsigned(VarEze::JSON_BUILD_ID, buildId_).AddString(VarEze::JSON_FILE_NAME, name);
      return Plain(message.Text());
    }
    case QRNMsgMethod::BUILD_COMPLETE_ACK:
      return Plain(QRNJsonMessage(QRNMsgType::SUCCESS_RESPONSE, method).Text());
    // Pause, resume and abort answer with the state they led to.
    default:
      return Plain(StateAnswer(method));
  }
}

std::string SimulatedPrinter::ShortError(QRNMsgMethod method, int code,
                                         const std::string& text) const {
  // The Korvo 2 puts its error in the header.
  rapidjson::Document document(rapidjson::kObjectType);
  // Built by hand because the code and text belong in the header, not in the payload where
  // ErrorAnswer adds them.
  auto& allocator = document.GetAllocator();
  rapidjson::Value header(rapidjson::kObjectType);
  header.AddMember(rapidjson::StringRef(VarEze::JSON2_HEADER_MESS_TYPE),
                   static_cast<int>(QRNMsgType::ERROR_RESPONSE), allocator);
  header.AddMember(rapidjson::StringRef(VarEze::JSON2_HEADER_MESS_METHOD), static_cast<int>(method),
                   allocator);
  header.AddMember(rapidjson::StringRef(VarEze::JSON2_HEADER_PROTOCOL_VERSION), 1, allocator);
  header.AddMember(rapidjson::StringRef(VarEze::JSON2_ERROR_CODE), code, allocator);
  // Passing the allocator makes the document copy the text, while the keys are held by reference.
  header.AddMember(rapidjson::StringRef(VarEze::JSON2_ERROR_MESSAGE),
                   rapidjson::Value(text.c_str(), allocator), allocator);
  document.AddMember(rapidjson::StringRef(VarEze::JSON2_HEADER), header, allocator);
  // The payload is present but empty, so a reader that expects an object there still finds one.
  document.AddMember(rapidjson::StringRef(VarEze::JSON2_PAYLOAD),
                     rapidjson::Value(rapidjson::kObjectType), allocator);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// The marker runs straight into the JSON with no separator, so a reader must skip its 7 characters
// before parsing.
std::string SimulatedPrinter::Korvo2Greeting() const { return "*HELLO*" + DiscoveryText(); }

std::optional<SimulatedPrinter::Reply> SimulatedPrinter::AnswerShort(const std::string& text) {
  Request request;
  if (!ParseRequest(text, request, VarEze::kQRNShortKeys)) return std::nullopt;
  const QRNMsgMethod method = request.method;
  const std::string name = StringMember(request.payload, VarEze::JSON2_FILE_TRANSFER_NAME);
  // Runs for every method, since it also decides whether this is a build request. The name matters
  // to a start alone.
  const BuildOutcome outcome = ApplyBuildRequest(method, name);
  if (outcome.errorCode != 0)
    return Plain(ShortError(method, outcome.errorCode, outcome.errorText));
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, method, VarEze::kQRNShortKeys);
  // Accepted build requests get a bare success here, without the id or state that the long-key
  // answers carry.
  if (outcome.handled) return Plain(message.Text());
  switch (method) {
    case QRNMsgMethod::DISCOVER_DEVICE:
      return Plain(DiscoveryText());
    case QRNMsgMethod::HEARTBEAT:
      return Plain(message.Text());
    case QRNMsgMethod::GET_DEVICE_INFO:
      message.AddString(VarEze::JSON2_DEVICEINFO_WIFI_SSID, "velmora-lab")
          .AddString(VarEze::JSON2_DEVICEINFO_FIRMWARE_VERSION, identity_.firmwareVersion);
      return Plain(message.Text());
    case QRNMsgMethod::GET_CARTRIDGE_INFO:
      AddShortCartridges(message, identity_.cartridgeColours);
      return Plain(message.Text());
    case QRNMsgMethod::GET_ALL_PROPERTIES:
      AddShortCartridges(message, identity_.cartridgeColours);
      message.AddInteger(VarEze::JSON2_DEVICE_STATE, state_);
      return Plain(message.Text());
    case QRNMsgMethod::GET_BUILD_STATUS:
      // Must come before the state and percentage are read, as in BuildStatusAnswer, or the answer
      // would lag one step behind.
      AdvanceBuild();
      message.AddInteger(VarEze::JSON2_BUILD_STATUS_PRINTER_STATE, state_)
          .AddInteger(VarEze::JSON2_BUILD_STATUS_PRINT_TOTAL_TIME_MIN, kBuildMinutes)
          .AddInteger(VarEze::JSON2_BUILD_STATUS_PRINT_TIME_REMAINING,
                      kBuildMinutes * (100 - percent_) / 100)
          .AddInteger(VarEze::JSON2_BUILD_STATUS_PRINT_PERCENT, percent_);
      return Plain(message.Text());
    case QRNMsgMethod::PUT_FILE: {
      if (name.empty()) return Plain(ShortError(method, kErrorFileNotFound, "no file name"));
      // No port is named, as the file follows on this same connection. The announced size goes
      // along with the reply, 0 when the request gives no usable one.
      Reply reply{message.Text(), Transfer::Put, name};
      reply.announcedBytes = UnsignedMember(request.payload, VarEze::JSON2_FILE_TRANSFER_SIZE);
      return reply;
    }
    // Fetching a file and asking for the bare device state end up here too, although the long-key
    // dialect supports both.
    default:
      return Plain(ShortError(method, kErrorUnsupportedRequest, "unsupported request"));
  }
}

// Entry point for the text of one control request, in either dialect. No value means the text was
// not a valid request; a valid one that cannot be met gets an error answer.
std::optional<SimulatedPrinter::Reply> SimulatedPrinter::Answer(const std::string& text) {
  if (SpeaksShortKeys()) return AnswerShort(text);
  Request request;
  if (!ParseRequest(text, request)) return std::nullopt;
  const QRNMsgMethod method = request.method;
  const std::string name = StringMember(request.payload, VarEze::JSON_FILE_NAME);
  // Has to come before the switch, whose default would refuse build requests as unsupported.
  if (auto build = AnswerBuildRequest(method, name)) return build;

  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, method);
  switch (method) {
    case QRNMsgMethod::HEARTBEAT:
    // Acknowledged without any effect: the light's state, for one, is not remembered.
    case QRNMsgMethod::TOGGLE_LIGHT:
    case QRNMsgMethod::DEVICE_WAKEUP:
      return Plain(message.Text());
    case QRNMsgMethod::GET_DEVICE_STATE:
      // Does not advance the build. A client that polls the state alone sees it printing until
      // someone asks for the build status.
      return Plain(StateAnswer(method));
    case QRNMsgMethod::GET_BUILD_STATUS:
      return Plain(BuildStatusAnswer());
    case QRNMsgMethod::GET_CARTRIDGE_INFO:
      AddCartridges(message, identity_.model == QRNDeviceTypeId::BRONDEL,
                    identity_.cartridgeColours);
      return Plain(message.Text());
    case QRNMsgMethod::GET_ALL_PROPERTIES:
      AddCartridges(message, identity_.model == QRNDeviceTypeId::BRONDEL,
                    identity_.cartridgeColours);
      message.AddInteger(VarEze::JSON_DEVICE_STATE, state_);
      return Plain(message.Text());
    case QRNMsgMethod::GET_ALL_EXTRUDER_TEMP: {
      rapidjson::Value current =
          IntArray({kPrintJetTemperature, kPrintJetTemperature}, message.Allocator());
      rapidjson::Value target =
          IntArray({kPrintJetTemperature, kPrintJetTemperature}, message.Allocator());
      message.AddValue(VarEze::JSON_CURRENT_TEMP, current)
          .AddValue(VarEze::JSON_TARGET_TEMP, target);
      return Plain(message.Text());
    }
    case QRNMsgMethod::GET_DEVICE_INFO:
      message.AddString(VarEze::JSON_DEVICEINFO_DEVICE_NAME, identity_.deviceName)
          .AddInteger(VarEze::JSON_DEVICEINFO_MODEL_ID, static_cast<int>(identity_.model))
          .AddString(VarEze::JSON_DEVICEINFO_MODEL_NAME, ModelName(identity_.model))
          .AddString(VarEze::JSON_DEVICEINFO_HW_ID, identity_.hardwareId)
          .AddBool(VarEze::JSON_DEVICEINFO_IS_PRINTER_FAN_ON, state_ == kStatePrinting)
          .AddBool(VarEze::JSON_DEVICEINFO_IS_PARTS_FAN_ON, state_ == kStatePrinting)
          .AddString(VarEze::JSON_DEVICEINFO_WIFI_SSID, "velmora-lab")
          .AddString(VarEze::JSON_DEVICEINFO_FIRMWARE_VERSION, identity_.firmwareVersion)
          .AddBool(VarEze::JSON_DEVICEINFO_IS_BTLE_ON, false);
      if (identity_.model == QRNDeviceTypeId::VERDALO) {
        message.AddInteger(VarEze::JSON_DEVICEINFO_TOTAL_RECYCLED_BOTTLES, 0);
      }
      return Plain(message.Text());
    case QRNMsgMethod::DEVICE_RENAME: {
      const std::string newName = StringMember(request.payload, VarEze::JSON_DEVICE_NAME);
      // A missing or empty name leaves the old one in place, and the request still succeeds. The
      // answer gives the name now in force, which discovery will report as well.
      if (!newName.empty()) identity_.deviceName = newName;
      message.AddString(VarEze::JSON_DEVICE_NAME, identity_.deviceName);
      return Plain(message.Text());
    }
    case QRNMsgMethod::PUT_FILE:
      // An existing file of that name is no obstacle, as storing replaces it.
      if (name.empty()) return Plain(ErrorAnswer(method, kErrorFileNotFound, "no file name"));
      return Reply{DataPortAnswer(method), Transfer::Put, name};
    case QRNMsgMethod::GET_FILE:
      // Checked before the data port is handed out, so a client is not sent to open a connection
      // for a file that is not there.
      if (File(name) == nullptr) {
        return Plain(ErrorAnswer(method, kErrorFileNotFound, "file not found"));
      }
      return Reply{DataPortAnswer(method), Transfer::Get, name};
    default:
      return Plain(ErrorAnswer(method, kErrorUnsupportedRequest, "unsupported request"));
  }
}

// The printer's own word on a finished transfer, sent with no request of its own to answer. False
// means the file did not arrive whole.
std::string SimulatedPrinter::TransferStatus(bool succeeded) const {
  if (SpeaksShortKeys()) {
    // The Korvo 2's notice carries no state: an error response says failure.
    if (!succeeded) {
      return ShortError(QRNMsgMethod::FILE_TRANSFER_STATUS, kErrorUnsupportedRequest,
                        "file incomplete");
    }
    return QRNJsonMessage(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::FILE_TRANSFER_STATUS,
                          VarEze::kQRNShortKeys)
        .Text();
  }
  // Unlike the short form, a failure here still has the success type; the state field, 1 instead
  // of 0, is what tells them apart.
  QRNJsonMessage message(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::FILE_TRANSFER_STATUS);
  message.AddInteger(VarEze::JSON_FT_STATE, succeeded ? 0 : 1);
  if (!succeeded) {
    message.AddInteger(VarEze::JSON_ERROR_CODE, kErrorUnsupportedRequest)
        .AddString(VarEze::JSON_ERROR_MESSAGE, "data connection closed early")
        .AddInteger(VarEze::JSON_ERROR_CATEGORY, kErrorCategory);
  }
  return message.Text();
}

// Discovery and data port answers read these when they are built, so the ports must be set once
// known and before the first such answer.
void SimulatedPrinter::SetPorts(std::uint16_t controlPort, std::uint16_t dataPort) {
  identity_.controlPort = controlPort;
  identity_.dataPort = dataPort;
}

// Replaces any file already kept under the name.
void SimulatedPrinter::StoreFile(const std::string& name, std::string bytes) {
  files_[name] = std::move(bytes);
}

// Null means no such file, while an empty file gives a pointer to an empty string. The pointer
// leads to the stored bytes themselves, so storing the same name again changes what it shows.
const std::string* SimulatedPrinter::File(const std::string& name) const {
  const auto file = files_.find(name);
  return file == files_.end() ? nullptr : &file->second;
}

}  // namespace printer_sim
