// Printer answers as the tests write them: a header and the payload text
// given, long or short keys.
#pragma once

#include <string>

namespace answer_text {

// {"header":{"msg_type":<type>,"msg_method":<method>},"payload":<payload>}
inline std::string Answer(int method, const std::string& payload, int type = 2) {
  return R"({"header":{"msg_type":)" + std::to_string(type) + R"(,"msg_method":)" +
         std::to_string(method) + R"(},"payload":)" + payload + "}";
}

// {"H":{"MT":<type>,"MM":<method>},"P":<payload>}
inline std::string Korvo2Answer(int method, const std::string& payload, int type = 2) {
  return R"({"H":{"MT":)" + std::to_string(type) + R"(,"MM":)" + std::to_string(method) +
         R"(},"P":)" + payload + "}";
}

// A long-key error response to `method`.
inline std::string ErrorAnswer(int method, int code, const std::string& message, int category) {
  return Answer(method,
                R"({"error_code":)" + std::to_string(code) + R"(,"error_msg":")" + message +
                    R"(","error_category":)" + std::to_string(category) + "}",
                3);
}

}  // namespace answer_text

namespace answer_text {

// The control connection mode of a discovery answer, and with the
// connection counts.
inline constexpr char kControlMode[] = R"(,"conn_modes":[{"conn_type":1,"port":30304}])";
inline const std::string kDiscoveryLinks =
    std::string(R"(,"ctrl_conn_available":3,"ctrl_conn_used":1)") + kControlMode;

// A long-key discovery answer of a printer of model `modelId`; `more` follows
// the identity members in the payload.
inline std::string DiscoveryAnswer(int modelId, const std::string& hwId,
                                   const std::string& deviceName = "Lab",
                                   const std::string& more = kDiscoveryLinks) {
  return Answer(1, R"({"device_name":")" + deviceName + R"(","model_id":)" +
                       std::to_string(modelId) + R"(,"model_name":"Model )" +
                       std::to_string(modelId) + R"(","hw_id":")" + hwId + "\"" + more + "}");
}

}  // namespace answer_text
