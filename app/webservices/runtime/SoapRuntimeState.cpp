/*
 * Keeps one process-wide State and the functions that share it, for namespace prefixes, record
 * types with their secret elements, and service settings. Writers hold its mutex exclusively and
 * lookups hold it shared, each for one call. Registration has to come first, since looking up
 * something unregistered gives an empty or default answer, not an error. The type maps hold
 * pointers to the caller's tables, so those must outlive their use here.
 */
#include "app/webservices/runtime/SoapRuntimeState.h"

#include <mutex>

#include "app/webservices/runtime/SoapNamespaceTable.h"
#include "app/webservices/runtime/SoapTypeRegistry.h"

namespace SoapRuntime {

State& state() {
  // Built on the first call, which C++ makes thread-safe, so even code run during static
  // initialisation finds it ready.
  static State instance;
  return instance;
}

}  // namespace SoapRuntime

namespace SoapNamespaceTable {

void registerNamespace(const QString& uri, const QString& prefix) {
  auto& state = SoapRuntime::state();
  std::unique_lock lock(state.mutex);
  state.prefixByURI.insert(uri, prefix);
}

std::optional<QString> prefixForURI(const QString& uri) {
  auto& state = SoapRuntime::state();
  std::shared_lock lock(state.mutex);
  const auto found = state.prefixByURI.constFind(uri);
  if (found == state.prefixByURI.constEnd()) return std::nullopt;
  return *found;
}

}  // namespace SoapNamespaceTable

namespace SoapTypeRegistry {
namespace {

std::string qualifiedName(std::string_view namespaceURI, std::string_view typeName) {
  std::string key;
  key.reserve(namespaceURI.size() + typeName.size() + 1);
  // The line break keeps the parts apart: without it "a" with "bc" and "ab" with "c" would share a
  // key.
  key.append(namespaceURI).push_back('\n');
  key.append(typeName);
  return key;
}

}  // namespace

void registerTypes(std::span<const SoapRecordType* const> types) {
  auto& state = SoapRuntime::state();
  std::unique_lock lock(state.mutex);
  for (const SoapRecordType* type : types) {
    state.typeByQualifiedName[qualifiedName(type->namespaceURI, type->typeName)] = type;
    state.typeByClassName[type->className] = type;
    // Own fields only: a base's fields are marked when the base itself is registered.
    for (int i = 0; i < type->fieldCount; ++i) {
      const SoapFieldInfo& field = type->fields[i];
      if (field.secret == SoapSecret::None) continue;
      // A new name starts as None, the enum's zero value, so the first mark is taken; LinkQuery
      // can later rise to Value.
      SoapSecret& known = state.secretByElement[field.name];
      // A whole-value mask is stronger than a query mask.
      if (known != SoapSecret::Value) known = field.secret;
    }
  }
}

const SoapRecordType* find(std::string_view namespaceURI, std::string_view typeName) {
  auto& state = SoapRuntime::state();
  const std::string key = qualifiedName(namespaceURI, typeName);
  std::shared_lock lock(state.mutex);
  const auto found = state.typeByQualifiedName.find(key);
  return found == state.typeByQualifiedName.end() ? nullptr : found->second;
}

const SoapRecordType* findByClassName(std::string_view className) {
  auto& state = SoapRuntime::state();
  std::shared_lock lock(state.mutex);
  const auto found = state.typeByClassName.find(std::string(className));
  return found == state.typeByClassName.end() ? nullptr : found->second;
}

SoapSecret secretForElement(std::string_view localName) {
  auto& state = SoapRuntime::state();
  std::shared_lock lock(state.mutex);
  const auto found = state.secretByElement.find(std::string(localName));
  return found == state.secretByElement.end() ? SoapSecret::None : found->second;
}

}  // namespace SoapTypeRegistry

namespace SoapService {

void setSettings(const QString& service, SoapServiceSettings settings) {
  auto& state = SoapRuntime::state();
  std::unique_lock lock(state.mutex);
  state.settingsByService.insert(service, std::move(settings));
}

SoapServiceSettings settings(const QString& service) {
  auto& state = SoapRuntime::state();
  std::shared_lock lock(state.mutex);
  // An unknown service gets default-made settings. The result is a copy, so its functions can run
  // after the lock is released.
  return state.settingsByService.value(service);
}

QString identifierOf(const QUrl& apiBase) {
  QUrl identifier = apiBase;
  identifier.setScheme(QStringLiteral("http"));
  return identifier.toString();
}

}  // namespace SoapService
