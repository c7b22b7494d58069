// The SOAP runtime's process-wide state, in one place: the namespace table,
// the record class registry and the names of secret elements. Guarded by
// one reader-writer lock: written when a service entry is first used, read
// by every reply.
#pragma once

#include <QHash>
#include <QString>

#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "app/webservices/runtime/SoapRecordType.h"
#include "app/webservices/runtime/SoapService.h"

namespace SoapRuntime {

struct State {
  std::shared_mutex mutex;
  QHash<QString, QString> prefixByURI;
  std::unordered_map<std::string, const SoapRecordType*> typeByQualifiedName;  // uri '\n' name
  std::unordered_map<std::string, const SoapRecordType*> typeByClassName;
  std::unordered_map<std::string, SoapSecret> secretByElement;
  QHash<QString, SoapServiceSettings> settingsByService;
};

State& state();

}  // namespace SoapRuntime
