// The printers' JSON protocol: member names, message methods, message types
// and the protocol version. Every message is one object of a header (message
// type, message method, version) and a payload. The current printer models
// use the long member names (JSON_...); the older Korvo 2 model, reached on
// control port 30308, uses the short ones (JSON2_...). Several constants share
// one text: they name one member in different messages.
#pragma once

#include <cstdint>

namespace VarEze {

// Short keys (Korvo 2 only).
inline constexpr char JSON2_HEADER[] = "H";
inline constexpr char JSON2_PAYLOAD[] = "P";
inline constexpr char JSON2_HEADER_MESS_TYPE[] = "MT";
inline constexpr char JSON2_HEADER_MESS_METHOD[] = "MM";
inline constexpr char JSON2_HEADER_PROTOCOL_VERSION[] = "V";
inline constexpr char JSON2_DISCOVERY_DEVICE_NAME[] = "DN";
inline constexpr char JSON2_DISCOVERY_DEVICE_HARDWARE_ID[] = "HID";
inline constexpr char JSON2_DEVICE_CONNECTION_MODES[] = "CM";
inline constexpr char JSON2_DEVICE_CONNECTION_TYPE[] = "CT";
inline constexpr char JSON2_DEVICE_CONNECTION_PORT[] = "CP";
inline constexpr char JSON2_DEVICE_STATE[] = "DS";
inline constexpr char JSON2_CARTRIDGE_HEADER_NODE[] = "C";
inline constexpr char JSON2_CARTRIDGE_MATERIAL[] = "CMAT";
inline constexpr char JSON2_CARTRIDGE_COLOR[] = "CCLR";
inline constexpr char JSON2_CARTRIDGE_PERCENT_REMAIN[] = "CREM";
inline constexpr char JSON2_BUILD_CURRENT_HEIGHT[] = "PCH";
inline constexpr char JSON2_BUILD_MAX_HEIGHT[] = "PMH";
inline constexpr char JSON2_ERROR_CODE[] = "EC";
inline constexpr char JSON2_ERROR_MESSAGE[] = "EM";
inline constexpr char JSON2_FILE_TRANSFER_NAME[] = "FNM";
inline constexpr char JSON2_FILE_TRANSFER_SIZE[] = "FSZ";
inline constexpr char JSON2_FILE_TRANSFER_PORT[] = "CP";
inline constexpr char JSON2_FILE_TRANSFER_CONN_TYPE[] = "CT";
inline constexpr char JSON2_BUILDID[] = "BID";
inline constexpr char JSON2_BUILD_STATUS_PRINTER_STATE[] = "PS";
inline constexpr char JSON2_BUILD_STATUS_PRINT_TOTAL_TIME_MIN[] = "PTT";
inline constexpr char JSON2_BUILD_STATUS_PRINT_TIME_REMAINING[] = "PTR";
inline constexpr char JSON2_BUILD_STATUS_PRINT_PERCENT[] = "PPP";
inline constexpr char JSON2_DEVICEINFO_WIFI_SSID[] = "WSID";
inline constexpr char JSON2_DEVICEINFO_FIRMWARE_VERSION[] = "FV";

// Long keys (every other model).
inline constexpr char JSON_HEADER[] = "header";
inline constexpr char JSON_PAYLOAD[] = "payload";
inline constexpr char JSON_HEADER_MESS_TYPE[] = "msg_type";
inline constexpr char JSON_HEADER_MESS_METHOD[] = "msg_method";
inline constexpr char JSON_HEADER_PROTOCOL_VERSION[] = "version";
inline constexpr char JSON_DISCOVERY_DEVICE_NAME[] = "device_name";
inline constexpr char JSON_DISCOVERY_DEVICE_MODEL[] = "model_name";
inline constexpr char JSON_DISCOVERY_DEVICE_MODEL_ID[] = "model_id";
inline constexpr char JSON_DISCOVERY_DEVICE_HARDWARE_ID[] = "hw_id";
inline constexpr char JSON_CTRL_CONN_AVAILABLE[] = "ctrl_conn_available";
inline constexpr char JSON_CTRL_CONN_USED[] = "ctrl_conn_used";
inline constexpr char JSON_DISCOVERY_DEVICE_IPADDR[] = "ip_addr";
inline constexpr char JSON_DEVICE_CONNECTION_MODES[] = "conn_modes";
inline constexpr char JSON_DEVICE_CONNECTION_TYPE[] = "conn_type";
inline constexpr char JSON_DEVICE_CONNECTION_PORT[] = "port";
inline constexpr char JSON_DEVICE_STATE[] = "device_state";
inline constexpr char JSON_CARTRIDGE_HEADER_NODE[] = "cartridge";
inline constexpr char JSON_CARTRIDGE_IS_PRESENT[] = "is_present";
inline constexpr char JSON_CARTRIDGE_TYPE[] = "cartridge_type";
inline constexpr char JSON_CARTRIDGE_MATERIAL[] = "cartridge_material";
inline constexpr char JSON_CARTRIDGE_COLOR[] = "cartridge_color";
inline constexpr char JSON_CARTRIDGE_PERCENT_REMAIN[] = "cartridge_percent_remain";
inline constexpr char JSON_CARTRIDGE_BATCH_NUM[] = "cartridge_batch_number";
inline constexpr char JSON_DEVICEINFO_DEVICE_NAME[] = "device_name";
inline constexpr char JSON_DEVICEINFO_MODEL_NAME[] = "model_name";
inline constexpr char JSON_DEVICEINFO_MODEL_ID[] = "model_id";
inline constexpr char JSON_DEVICEINFO_HW_ID[] = "hw_id";
inline constexpr char JSON_DEVICEINFO_IS_PRINTER_FAN_ON[] = "is_printer_fan_on";
inline constexpr char JSON_DEVICEINFO_IS_PARTS_FAN_ON[] = "is_parts_fan_on";
inline constexpr char JSON_DEVICEINFO_WIFI_SSID[] = "wifi_ssid";
inline constexpr char JSON_DEVICEINFO_FIRMWARE_VERSION[] = "firmware_version";
inline constexpr char JSON_DEVICEINFO_PRINT_JET_TEMP[] = "print_jet_temp";
inline constexpr char JSON_DEVICEINFO_IS_BTLE_ON[] = "is_btle_on";
inline constexpr char JSON_DEVICEINFO_TOTAL_RECYCLED_BOTTLES[] = "total_recycled_bottles";
inline constexpr char JSON_DEVICE_NAME[] = "device_name";
inline constexpr char JSON_FILE_TRANSFER_TYPE[] = "file_type";
inline constexpr char JSON_FILE_TRANSFER_NAME[] = "file_name";
inline constexpr char JSON_FILE_TRANSFER_SIZE[] = "file_size";
inline constexpr char JSON_FILE_TRANSFER_PORT[] = "port";
inline constexpr char JSON_FILE_TRANSFER_CONN_TYPE[] = "conn_type";
inline constexpr char JSON_BUILD_FILENAME[] = "build_filename";
inline constexpr char JSON_BUILD_DEVICE_STATE[] = "device_state";
inline constexpr char JSON_BUILD_TOTAL_TIME[] = "build_total_time_min";
inline constexpr char JSON_BUILD_TIME_REMAINING[] = "build_print_time_remaining";
inline constexpr char JSON_BUILD_MAX_HEIGHT[] = "build_max_height";
inline constexpr char JSON_BUILD_CURRENT_HEIGHT[] = "build_current_height";
inline constexpr char JSON_BUILD_PERCENT_COMPLETE[] = "build_print_percent";
inline constexpr char JSON_BUILD_IS_HEATER_ON[] = "build_is_heater_on";
inline constexpr char JSON_BUILD_CURRENT_TEMP[] = "build_current_temp";
inline constexpr char JSON_BUILD_TARGET_TEMP[] = "build_target_temp";
inline constexpr char JSON_BUILD_ID[] = "build_id";
inline constexpr char JSON_FILE_NAME[] = "file_name";
inline constexpr char JSON_CURRENT_TEMP[] = "current_temp";
inline constexpr char JSON_TARGET_TEMP[] = "target_temp";
inline constexpr char JSON_MODEL_TRANSFER_NAME[] = "model_name";
inline constexpr char JSON_MODEL_FILE_COUNT[] = "file_count";
inline constexpr char JSON_FT_STATE[] = "file_state";
inline constexpr char JSON_TEST_TYPE[] = "test_case";
inline constexpr char JSON_POST_CURING_STATE[] = "postcuring_state";
inline constexpr char JSON_SHRINK_FACTORS_ACTION[] = "action";
inline constexpr char JSON_SHRINK_FACTOR_X[] = "shrink_x";
inline constexpr char JSON_SHRINK_FACTOR_Y[] = "shrink_y";
inline constexpr char JSON_SHRINK_FACTOR_Z[] = "shrink_z";
inline constexpr char JSON_BUILD_START_TIME_STAMP[] = "timestamp";
inline constexpr char JSON_ERROR_CODE[] = "error_code";
inline constexpr char JSON_ERROR_MESSAGE[] = "error_msg";
inline constexpr char JSON_ERROR_CATEGORY[] = "error_category";

// The envelope's five member names in one key set.
struct QRNEnvelopeKeys {
  const char* header;
  const char* payload;
  const char* msgType;
  const char* msgMethod;
  const char* version;
};
inline constexpr QRNEnvelopeKeys kQRNLongKeys{JSON_HEADER, JSON_PAYLOAD, JSON_HEADER_MESS_TYPE,
                                              JSON_HEADER_MESS_METHOD,
                                              JSON_HEADER_PROTOCOL_VERSION};
inline constexpr QRNEnvelopeKeys kQRNShortKeys{JSON2_HEADER, JSON2_PAYLOAD, JSON2_HEADER_MESS_TYPE,
                                               JSON2_HEADER_MESS_METHOD,
                                               JSON2_HEADER_PROTOCOL_VERSION};

// The Korvo 2 listens for control messages on this port; a connection to it
// speaks the short keys.
inline constexpr std::uint16_t kQRNKorvo2ControlPort = 30308;

// Every message carries version 1.0; no answer's version is read.
inline constexpr double kQRNProtocolVersion = 1.0;

// What a message asks or answers. An answer carries the method of the request
// it answers; FILE_TRANSFER_STATUS and PRINTER_NOTICE come from the printer on
// its own. The enumerator names are the names log texts use.
enum class QRNMsgMethod : std::int32_t {
  NONE = 0,
  DISCOVER_DEVICE = 1,
  HEARTBEAT = 3,
  BUILD_START = 11,
  BUILD_PAUSE = 12,
  BUILD_RESUME = 13,
  BUILD_ABORT = 14,
  GET_DEVICE_INFO = 15,
  GET_CARTRIDGE_INFO = 16,
  GET_BUILD_STATUS = 17,
  GET_DEVICE_STATE = 18,
  GET_ALL_PROPERTIES = 19,
  TOGGLE_LIGHT = 21,
  GET_ALL_EXTRUDER_TEMP = 22,
  DEVICE_RENAME = 23,
  FILE_TRANSFER_STATUS = 24,
  DEVICE_WAKEUP = 25,
  PRINTER_NOTICE = 26,
  GET_FILE = 101,
  PUT_FILE = 102,
  BRONDEL_PRINTER_SHUTDOWN = 2001,
  TEST_BRONDEL_PRINTER = 2003,
  START_POST_CURING = 2004,
  BUILD_COMPLETE_ACK = 2005,
};

enum class QRNMsgType : std::int32_t {
  REQUEST = 1,
  SUCCESS_RESPONSE = 2,
  ERROR_RESPONSE = 3,
  ACCEPTED_RESPONSE = 4,  // read exactly like SUCCESS_RESPONSE
};

// The printer model a discovery answer names ("model_id"). Any other number
// a printer sends is kept as it came.
enum class QRNDeviceTypeId : std::int32_t {
  BRONDEL = 20,
  KORVO_2 = 10001,
  KORVO_3 = 10002,
  KORVO_PRO = 10004,
  VERDALO = 10005,
  GRALT = 30000,
  ZANTHOR = 30001,
  MARVEX_6000 = 30002,
};

// Codes the requests carry as numbers; their meaning belongs to the callers
// that pass them through.
enum class QRNFileTransferType : std::int32_t {};
enum class QRNPostCuringState : std::uint32_t {};
enum class QRNPrinterTestType : std::uint32_t {};

}  // namespace VarEze
