// Makes a service's contract classes, enumeration functions, class registry,
// bindings and entry point from its schema description, and the listing a
// reviewer checks names and order against:
//   ws_codegen SCHEMA OUTPUT_DIR
// writes OUTPUT_DIR/<Service>Records.h/.cpp, <Service>Bindings.h/.cpp and
// <Service>.listing. A malformed schema stops it with the line at fault.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Namespace {
  std::string prefix, uri, classPrefix;
};
struct Enum {
  std::string name, className;
  std::vector<std::string> texts;
};
struct Field {
  std::string name, kind, target,
      secret;  // kind: text number boolean datetime binary record list enum
};
struct Record {
  std::string name, className, base, prefix, typeLiteral;
  bool isList = false;
  std::vector<Field> fields;  // own fields; a list's item
  int line = 0;
};
struct Binding {
  std::string name, path, contentType, accept, userAgent, envelope, action, log, logSink;
  std::vector<std::string> declare;
};
struct Operation {
  std::string name, message, response, action;
};
struct Schema {
  std::string service, apiBase, defaultPrefix;
  std::vector<Namespace> namespaces;
  std::vector<Enum> enums;
  std::vector<Record> records;
  std::vector<Binding> bindings;
  std::vector<Operation> operations;
};

[[noreturn]] void fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "ws_codegen: %s: %s\n", where.c_str(), message.c_str());
  std::exit(1);
}

std::vector<std::string> tokens(const std::string& line, const std::string& where) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    if (line[at] == '"') {
      const std::size_t end = line.find('"', at + 1);
      if (end == std::string::npos) fail(where, "unterminated quote");
      out.push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      std::size_t end = at;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      out.push_back(line.substr(at, end - at));
      at = end;
    }
  }
  return out;
}

// Options of a line: "key value" pairs after the leading words.
std::map<std::string, std::string> options(const std::vector<std::string>& words, std::size_t from,
                                           const std::string& where) {
  std::map<std::string, std::string> out;
  for (std::size_t i = from; i < words.size(); i += 2) {
    if (i + 1 >= words.size()) fail(where, "option without value: " + words[i]);
    out[words[i]] = words[i + 1];
  }
  return out;
}

const Namespace* findNamespace(const Schema& schema, const std::string& prefix) {
  for (const auto& ns : schema.namespaces) {
    if (ns.prefix == prefix) return &ns;
  }
  return nullptr;
}

std::string classPrefixOf(const Schema& schema, const std::string& prefix,
                          const std::string& where) {
  const Namespace* ns = findNamespace(schema, prefix);
  if (ns == nullptr) fail(where, "unknown namespace prefix " + prefix);
  return ns->classPrefix.empty() ? prefix + "_" : ns->classPrefix;
}

Schema parse(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot read");
  Schema schema;
  schema.defaultPrefix = "tns1";
  std::string line;
  int number = 0;
  Record* current = nullptr;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    const bool indented = line[0] == ' ' || line[0] == '\t';
    std::vector<std::string> words = tokens(line, where);
    if (words.empty()) continue;
    if (indented) {
      if (current == nullptr || current->isList) fail(where, "field outside a record");
      Field field;
      field.name = words[0];
      if (words.size() < 2) fail(where, "field without kind");
      field.kind = words[1];
      std::size_t next = 2;
      if (field.kind == "record" || field.kind == "list" || field.kind == "enum") {
        if (words.size() < 3) fail(where, "field without its type");
        field.target = words[2];
        next = 3;
      } else if (field.kind != "text" && field.kind != "number" && field.kind != "boolean" &&
                 field.kind != "datetime" && field.kind != "binary") {
        fail(where, "unknown kind " + field.kind);
      }
      if (next < words.size()) {
        if (words[next] != "secret" && words[next] != "secret-query")
          fail(where, "unknown flag " + words[next]);
        field.secret = words[next];
      }
      current->fields.push_back(field);
      continue;
    }
    current = nullptr;
    const std::string& keyword = words[0];
    if (keyword == "service") {
      if (words.size() < 2) fail(where, "service without name");
      schema.service = words[1];
      schema.apiBase = options(words, 2, where)["api-base"];
    } else if (keyword == "namespace") {
      if (words.size() < 3) fail(where, "namespace needs a prefix and a URI");
      Namespace ns{words[1], words[2], options(words, 3, where)["class-prefix"]};
      schema.namespaces.push_back(ns);
    } else if (keyword == "enum") {
      if (words.size() < 3) fail(where, "enumeration without values");
      Enum e;
      e.name = words[1];
      e.texts.assign(words.begin() + 2, words.end());
      schema.enums.push_back(e);
    } else if (keyword == "record") {
      if (words.size() < 2) fail(where, "record without name");
      Record record;
      record.name = words[1];
      record.line = number;
      std::size_t next = 2;
      if (next + 1 < words.size() + 1 && next < words.size() && words[next] == ":") {
        if (next + 1 >= words.size()) fail(where, "base missing");
        record.base = words[next + 1];
        next += 2;
      }
      auto opts = options(words, next, where);
      record.prefix = opts.count("ns") ? opts["ns"] : schema.defaultPrefix;
      record.className = classPrefixOf(schema, record.prefix, where) + record.name;
      if (opts.count("type")) {
        record.typeLiteral = opts["type"] == "none" ? "" : opts["type"];
      } else if (!record.base.empty()) {
        record.typeLiteral = record.prefix + ":" + record.name;
      }
      schema.records.push_back(record);
      current = &schema.records.back();
    } else if (keyword == "list") {
      // list NAME item ELEMENT KIND [TARGET] [ns PREFIX]
      if (words.size() < 5 || words[2] != "item") fail(where, "list NAME item ELEMENT KIND [TYPE]");
      Record record;
      record.name = words[1];
      record.isList = true;
      record.line = number;
      Field item;
      item.name = words[3];
      item.kind = words[4];
      std::size_t next = 5;
      if (item.kind == "record" || item.kind == "enum") {
        if (words.size() < 6) fail(where, "list item without its type");
        item.target = words[5];
        next = 6;
      }
      auto opts = options(words, next, where);
      record.prefix = opts.count("ns") ? opts["ns"] : schema.defaultPrefix;
      record.className = classPrefixOf(schema, record.prefix, where) + record.name;
      record.fields.push_back(item);
      schema.records.push_back(record);
    } else if (keyword == "binding") {
      if (words.size() < 2) fail(where, "binding without name");
      Binding binding;
      binding.name = words[1];
      std::size_t i = 2;
      for (; i < words.size() && words[i] != "declare"; i += 2) {
        if (i + 1 >= words.size()) fail(where, "option without value: " + words[i]);
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        if (key == "path")
          binding.path = value;
        else if (key == "content-type")
          binding.contentType = value;
        else if (key == "accept")
          binding.accept = value;
        else if (key == "user-agent")
          binding.userAgent = value;
        else if (key == "envelope")
          binding.envelope = value;
        else if (key == "action")
          binding.action = value;
        else if (key == "log")
          binding.log = value;
        else if (key == "log-sink")
          binding.logSink = value;
        else
          fail(where, "unknown binding option " + key);
      }
      if (i < words.size())
        binding.declare.assign(words.begin() + static_cast<long>(i) + 1, words.end());
      if (binding.envelope != "soap11" && binding.envelope != "soap12")
        fail(where, "envelope soap11 or soap12");
      if (binding.log != "velmoraappws" && binding.log != "velmoraappws-quoted" &&
          binding.log != "console") {
        fail(where, "unknown log style " + binding.log);
      }
      if (binding.logSink != "application" && binding.logSink != "console")
        fail(where, "log-sink application or console");
      schema.bindings.push_back(binding);
    } else if (keyword == "operation") {
      if (words.size() < 2) fail(where, "operation without name");
      auto opts = options(words, 2, where);
      Operation operation{words[1], opts["message"], opts["response"], opts["action"]};
      if (operation.message.empty() || operation.response.empty() || operation.action.empty()) {
        fail(where, "operation needs message, response and action");
      }
      schema.operations.push_back(operation);
    } else {
      fail(where, "unknown line " + keyword);
    }
  }
  if (schema.service.empty()) fail(path, "no service line");
  return schema;
}

struct Model {
  const Schema& schema;
  std::map<std::string, const Record*> records;  // by type name
  std::map<std::string, const Enum*> enums;
  std::map<std::string, std::string> enumClass;  // type name -> class-prefixed name

  const Record& record(const std::string& name, const std::string& where) const {
    auto found = records.find(name);
    if (found == records.end()) fail(where, "unknown record " + name);
    return *found->second;
  }
  std::vector<const Record*> chain(const Record& record) const {  // root base first
    std::vector<const Record*> out;
    for (const Record* r = &record; r != nullptr;) {
      out.insert(out.begin(), r);
      r = r->base.empty() ? nullptr : &this->record(r->base, r->name);
      if (out.size() > 16) fail(record.name, "base cycle");
    }
    return out;
  }
  int firstField(const Record& record) const {
    int count = 0;
    for (const Record* r : chain(record)) {
      if (r != &record) count += static_cast<int>(r->fields.size());
    }
    return count;
  }
};

void validate(Model& model) {
  for (const Enum& e : model.schema.enums) {
    model.enums[e.name] = &e;
    model.enumClass[e.name] =
        classPrefixOf(model.schema, model.schema.defaultPrefix, e.name) + e.name;
  }
  for (const Record& r : model.schema.records) {
    if (model.records.count(r.name)) fail(r.name, "declared twice");
    model.records[r.name] = &r;
  }
  for (const Record& r : model.schema.records) {
    if (!r.base.empty()) {
      const Record& base = model.record(r.base, r.name);
      if (base.isList) fail(r.name, "a list cannot be a base");
    }
    model.chain(r);
    for (const Field& f : r.fields) {
      if (f.kind == "record" || f.kind == "list") {
        const Record& target = model.record(f.target, r.name + "." + f.name);
        if ((f.kind == "list") != target.isList)
          fail(r.name + "." + f.name, "kind does not match " + f.target);
      } else if (f.kind == "enum" && !model.enums.count(f.target)) {
        fail(r.name + "." + f.name, "unknown enumeration " + f.target);
      }
    }
  }
  for (const Operation& o : model.schema.operations) {
    model.record(o.message, o.name);
    model.record(o.response, o.name);
  }
}

// ------------------------------------------------------------------ output

std::string cppString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

const char* kindEnumerator(const std::string& kind) {
  if (kind == "text") return "SoapKind::Text";
  if (kind == "number") return "SoapKind::Number";
  if (kind == "boolean") return "SoapKind::Boolean";
  if (kind == "datetime") return "SoapKind::DateTime";
  if (kind == "binary") return "SoapKind::Binary";
  if (kind == "record") return "SoapKind::Record";
  if (kind == "list") return "SoapKind::List";
  return "SoapKind::Enumeration";
}

const char* valueType(const std::string& kind) {
  if (kind == "text") return "QString";
  if (kind == "number") return "double";
  if (kind == "boolean") return "SoapBoolean";
  if (kind == "datetime") return "QDateTime";
  if (kind == "binary") return "QByteArray";
  return nullptr;
}

std::string typeObject(const Record& record) { return record.className + "_type"; }

// "add" and the item element's name with its first letter raised: addString.
std::string adderName(const Field& item) {
  std::string name = item.name;
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return "add" + name;
}

std::string itemType(const Model& model, const Field& item) {
  if (item.kind == "record") return model.record(item.target, item.name).className;
  if (item.kind == "enum") return "int";
  return valueType(item.kind);
}

void writeRecordsHeader(const Model& model, std::ostream& out) {
  const Schema& schema = model.schema;
  out << "// Generated by ws_codegen from the " << schema.service << " schema; do not edit.\n"
      << "#pragma once\n\n#include <QByteArray>\n#include <QDateTime>\n#include <QString>\n\n"
      << "#include <memory>\n#include <optional>\n#include <span>\n\n"
      << "#include \"app/webservices/runtime/SoapRecord.h\"\n\n";
  for (const Enum& e : schema.enums) {
    const std::string& name = model.enumClass.at(e.name);
    out << "enum " << name << " : int {\n  " << name << "_unset = 0,\n";
    for (std::size_t i = 0; i < e.texts.size(); ++i)
      out << "  " << name << "_" << e.texts[i] << " = " << i + 1 << ",\n";
    out << "};\nint " << name << "_enumFromString(const QString& text);\nQString " << name
        << "_stringFromEnum(int value);\nextern const SoapEnumType " << name << "_enumType;\n\n";
  }
  for (const Record& r : schema.records) out << "class " << r.className << ";\n";
  out << "\n";
  // Bases before the classes derived from them.
  std::set<std::string> written;
  std::vector<const Record*> order;
  for (const Record& r : schema.records) {
    for (const Record* link : model.chain(r)) {
      if (written.insert(link->name).second) order.push_back(link);
    }
  }
  for (const Record* r : order) {
    const std::string base =
        r->base.empty() ? "SoapRecord" : model.record(r->base, r->name).className;
    out << "class " << r->className << " : public " << base << " {\n public:\n"
        << "  static const SoapRecordType& staticType();\n"
        << "  " << r->className << "();\n"
        << "  static std::shared_ptr<" << r->className
        << "> deserializeNode(const xmlNode* element);\n";
    if (r->isList) {
      const Field& item = r->fields[0];
      const std::string type = itemType(model, item);
      const std::string argument =
          item.kind == "record" ? "std::shared_ptr<" + type + ">" : "std::optional<" + type + ">";
      out << "  SoapList<" << type << "> " << item.name << "();\n"
          << "  SoapConstList<" << type << "> " << item.name << "() const;\n"
          << "  void " << adderName(item) << "(" << argument << " item);\n";
    }
    for (std::size_t i = 0; !r->isList && i < r->fields.size(); ++i) {
      const Field& f = r->fields[i];
      std::string type;
      if (f.kind == "record" || f.kind == "list") {
        type = "std::shared_ptr<" + model.record(f.target, f.name).className + ">";
      } else if (f.kind == "enum") {
        type = "int";
      } else {
        type = std::string("std::optional<") + valueType(f.kind) + ">";
      }
      out << "  " << type << " " << f.name << "() const;\n"
          << "  void set" << f.name << "(" << type << " value);\n";
    }
    out << "\n protected:\n  explicit " << r->className << "(const SoapRecordType& type);\n};\n\n";
  }
  out << "// Registers every record class of the service (once per process).\n"
      << "void " << schema.service << "_registerTypes();\n"
      << "// Every record class of the service, in schema order.\n"
      << "std::span<const SoapRecordType* const> " << schema.service << "_types();\n";
}

void writeRecordsSource(const Model& model, const std::string& header, std::ostream& out) {
  const Schema& schema = model.schema;
  out << "// Generated by ws_codegen from the " << schema.service << " schema; do not edit.\n"
      << "#include \"" << header << "\"\n\n#include <array>\n#include <mutex>\n\n"
      << "#include \"app/webservices/runtime/SoapTypeRegistry.h\"\n\n";
  for (const Enum& e : schema.enums) {
    const std::string& name = model.enumClass.at(e.name);
    out << "namespace {\nconst char* const " << name << "_texts[] = {";
    for (const auto& text : e.texts) out << cppString(text) << ", ";
    out << "};\n}  // namespace\nconst SoapEnumType " << name << "_enumType = {" << cppString(name)
        << ", " << name << "_texts, " << e.texts.size() << "};\n"
        << "int " << name
        << "_enumFromString(const QString& text) {\n  return SoapEnums::fromString(" << name
        << "_enumType, text.toStdString());\n}\n"
        << "QString " << name << "_stringFromEnum(int value) { return SoapEnums::toString(" << name
        << "_enumType, value); }\n\n";
  }
  for (const Record& r : schema.records)
    out << "extern const SoapRecordType " << typeObject(r) << ";\n";
  out << "\nnamespace {\n";
  for (const Record& r : schema.records) {
    if (r.fields.empty()) continue;
    out << "const SoapFieldInfo " << r.className << "_fields[] = {\n";
    for (const Field& f : r.fields) {
      out << "    {" << cppString(f.name) << ", " << kindEnumerator(f.kind) << ", ";
      if (f.kind == "record" || f.kind == "list")
        out << "&" << typeObject(model.record(f.target, f.name));
      else
        out << "nullptr";
      out << ", ";
      if (f.kind == "enum")
        out << "&" << model.enumClass.at(f.target) << "_enumType";
      else
        out << "nullptr";
      out << ", "
          << (f.secret == "secret"         ? "SoapSecret::Value"
              : f.secret == "secret-query" ? "SoapSecret::LinkQuery"
                                           : "SoapSecret::None")
          << "},\n";
    }
    out << "};\n";
  }
  out << "}  // namespace\n\n";
  for (const Record& r : schema.records) {
    const Namespace* ns = findNamespace(schema, r.prefix);
    out << "const SoapRecordType " << typeObject(r) << " = {" << cppString(r.className) << ", "
        << cppString(r.prefix) << ", " << cppString(ns->uri) << ", " << cppString(r.name) << ", "
        << (r.typeLiteral.empty() ? "nullptr" : cppString(r.typeLiteral)) << ", "
        << (r.base.empty() ? "nullptr" : "&" + typeObject(model.record(r.base, r.name))) << ", "
        << (r.fields.empty() ? "nullptr" : r.className + "_fields") << ", " << r.fields.size()
        << ", " << model.firstField(r) << ", " << (r.isList ? "true" : "false")
        << ", []() { return SoapRecord::adopt(new " << r.className << "); }};\n";
  }
  out << "\n";
  for (const Record& r : schema.records) {
    const std::string& c = r.className;
    const std::string base = r.base.empty() ? "SoapRecord" : model.record(r.base, r.name).className;
    out << "const SoapRecordType& " << c << "::staticType() { return " << typeObject(r) << "; }\n"
        << c << "::" << c << "() : " << base << "(" << typeObject(r) << ") {}\n"
        << c << "::" << c << "(const SoapRecordType& type) : " << base << "(type) {}\n"
        << "std::shared_ptr<" << c << "> " << c << "::deserializeNode(const xmlNode* element) {\n"
        << "  return std::static_pointer_cast<" << c << ">(SoapRecord::deserializeNode("
        << typeObject(r) << ", element));\n}\n";
    if (r.isList) {
      const Field& item = r.fields[0];
      const std::string type = itemType(model, item);
      const std::string argument =
          item.kind == "record" ? "std::shared_ptr<" + type + ">" : "std::optional<" + type + ">";
      out << "SoapList<" << type << "> " << c << "::" << item.name << "() { return SoapList<"
          << type << ">(items()); }\n"
          << "SoapConstList<" << type << "> " << c << "::" << item.name
          << "() const { return SoapConstList<" << type << ">(items()); }\n"
          << "void " << c << "::" << adderName(item) << "(" << argument << " item) {\n";
      if (item.kind == "record")
        out << "  appendRecordItem(std::move(item));\n}\n";
      else
        out << "  if (item) " << item.name << "().append(std::move(*item));\n}\n";
    }
    const int first = model.firstField(r);
    for (std::size_t i = 0; !r.isList && i < r.fields.size(); ++i) {
      const Field& f = r.fields[i];
      const int index = first + static_cast<int>(i);
      if (f.kind == "record" || f.kind == "list") {
        const std::string type = model.record(f.target, f.name).className;
        out << "std::shared_ptr<" << type << "> " << c << "::" << f.name
            << "() const { return recordAt<" << type << ">(" << index << "); }\n"
            << "void " << c << "::set" << f.name << "(std::shared_ptr<" << type
            << "> value) { setRecordAt(" << index << ", std::move(value)); }\n";
      } else if (f.kind == "enum") {
        out << "int " << c << "::" << f.name << "() const { return enumAt(" << index << "); }\n"
            << "void " << c << "::set" << f.name << "(int value) { setEnumAt(" << index
            << ", value); }\n";
      } else {
        const std::string type = valueType(f.kind);
        const char* getter = f.kind == "text"       ? "textAt"
                             : f.kind == "number"   ? "numberAt"
                             : f.kind == "boolean"  ? "booleanAt"
                             : f.kind == "datetime" ? "dateTimeAt"
                                                    : "binaryAt";
        const char* setter = f.kind == "text"       ? "setTextAt"
                             : f.kind == "number"   ? "setNumberAt"
                             : f.kind == "boolean"  ? "setBooleanAt"
                             : f.kind == "datetime" ? "setDateTimeAt"
                                                    : "setBinaryAt";
        out << "std::optional<" << type << "> " << c << "::" << f.name << "() const { return "
            << getter << "(" << index << "); }\n"
            << "void " << c << "::set" << f.name << "(std::optional<" << type << "> value) { "
            << setter << "(" << index << ", std::move(value)); }\n";
      }
    }
    out << "\n";
  }
  out << "namespace {\nconst std::array<const SoapRecordType*, " << schema.records.size()
      << "> allTypes = {\n";
  for (const Record& r : schema.records) out << "    &" << typeObject(r) << ",\n";
  out << "};\n}  // namespace\n\n"
      << "std::span<const SoapRecordType* const> " << schema.service
      << "_types() { return allTypes; }\n\n"
      << "void " << schema.service << "_registerTypes() {\n"
      << "  static std::once_flag once;\n  std::call_once(once, [] { "
         "SoapTypeRegistry::registerTypes(allTypes); });\n}\n";
}

struct LogTexts {
  const char* texts[7];
};

LogTexts logTexts(const std::string& style) {
  if (style == "console") {
    return {{"OutputHeaders:\n%1", "OutputBody:\n%1", "ResponseStatus: %1\n",
             "ResponseHeaders:\n%1", "ResponseBody:\n%1", "ResponseError:\n%1",
             "Error creating the xml document tree"}};
  }
  const bool quoted = style == "velmoraappws-quoted";
  return {{quoted ? "velmoraappws: output headers \"%1\"" : "velmoraappws: output headers\n%1",
           quoted ? "velmoraappws: output body \"%1\"" : "velmoraappws: output body\n%1",
           "velmoraappws: response status %1", "velmoraappws: response headers\n%1",
           "velmoraappws: response body\n%1", "velmoraappws: response error\n%1",
           "velmoraappws: error creating the xml document"}};
}

std::string standardURI(const std::string& prefix) {
  if (prefix == "xsl") return "http://www.w3.org/1999/XSL/Transform";
  if (prefix == "xsi") return "http://www.w3.org/2001/XMLSchema-instance";
  return {};
}

void writeBindingsHeader(const Model& model, const std::string& recordsHeader, std::ostream& out) {
  const Schema& schema = model.schema;
  out << "// Generated by ws_codegen from the " << schema.service << " schema; do not edit.\n"
      << "#pragma once\n\n#include <QString>\n\n#include <memory>\n\n"
      << "#include \"app/webservices/runtime/SoapBinding.h\"\n#include "
         "\"app/webservices/runtime/SoapService.h\"\n"
      << "#include \"" << recordsHeader << "\"\n\n";
  for (const Binding& b : schema.bindings) {
    out << "using " << b.name << "Response = SoapResponse;\n"
        << "using " << b.name << "ResponseDelegate = SoapResponseDelegate;\n"
        << "using " << b.name << "Operation = SoapOperation;\n\n"
        << "class " << b.name << " : public SoapBinding {\n public:\n"
        << "  static const SoapBindingDescription& bindingDescription();\n"
        << "  " << b.name << "();\n"
        << "  // A binding at the address the text names (none when it names no URL).\n"
        << "  static std::shared_ptr<" << b.name << "> initWithAddress(const QString& address);\n";
    for (const Operation& o : schema.operations) {
      const std::string message = model.record(o.message, o.name).className;
      out << "  SoapResponsePtr " << o.name << "UsingParameters(std::shared_ptr<" << message
          << "> parameters);\n"
          << "  std::shared_ptr<SoapOperation> " << o.name
          << "AsyncUsingParameters(std::shared_ptr<" << message
          << "> parameters, std::weak_ptr<SoapResponseDelegate> delegate);\n";
    }
    out << "};\n\n";
    for (const Operation& o : schema.operations) {
      const std::string message = model.record(o.message, o.name).className;
      const std::string c = b.name + "_" + o.name;
      out << "class " << c << " : public SoapOperation {\n public:\n"
          << "  static const SoapOperationDescription& operationDescription();\n"
          << "  " << c
          << "(std::shared_ptr<SoapBinding> binding, std::weak_ptr<SoapResponseDelegate> "
             "delegate,\n"
          << "      std::shared_ptr<" << message << "> parameters);\n"
          << "  std::shared_ptr<" << message << "> parameters() const;\n"
          << "  void setParameters(std::shared_ptr<" << message << "> parameters);\n};\n\n";
    }
  }
  out << "// The service's entry point: registers the service's namespaces and\n"
      << "// record classes on its first use and makes bindings at the API base of\n"
      << "// the configured environment.\nclass " << schema.service << " {\n public:\n"
      << "  static void registerNamespaces();\n"
      << "  static void setSettings(SoapServiceSettings settings);\n"
      << "  static SoapServiceSettings settings();\n"
      << "  // The API base in force: the configured one, else " << schema.apiBase << "\n"
      << "  static QUrl apiBase();\n";
  for (const Binding& b : schema.bindings) {
    out << "  static std::shared_ptr<::" << b.name << "> " << b.name << "();\n";
  }
  out << "};\n";
  for (const Binding& b : schema.bindings) {
    if (b.logSink == "application") {
      out << "\n// The application's log, which the bindings of this service write to.\n"
          << "SoapLogWriter " << schema.service << "_applicationLog();\n";
      break;
    }
  }
}

void writeBindingsSource(const Model& model, const std::string& header, std::ostream& out) {
  const Schema& schema = model.schema;
  out << "// Generated by ws_codegen from the " << schema.service << " schema; do not edit.\n"
      << "#include \"" << header << "\"\n\n#include <mutex>\n\n"
      << "#include \"app/webservices/runtime/QtSoapTransport.h\"\n#include "
         "\"app/webservices/runtime/SoapNamespaceTable.h\"\n"
      << "#include \"app/webservices/runtime/SoapXml.h\"\n\n";
  out << "namespace {\n";
  for (const Operation& o : schema.operations) {
    std::string action = o.action;
    const Record& message = model.record(o.message, o.name);
    const Record& wrapper = model.record(o.response, o.name);
    out << "const SoapOperationDescription " << o.name << "_description = {" << cppString(o.name)
        << ", " << cppString(action) << ", &" << message.className << "::staticType(), "
        << cppString(o.name + "Response") << ", &" << wrapper.className << "::staticType()};\n";
  }
  out << "}  // namespace\n\n";
  for (const Binding& b : schema.bindings) {
    const LogTexts log = logTexts(b.log);
    out << "const SoapBindingDescription& " << b.name << "::bindingDescription() {\n"
        << "  static const SoapBindingDescription description = {\n"
        << "      " << cppString(b.name) << ", " << cppString(b.path) << ", "
        << cppString(b.contentType) << ", " << cppString(b.accept) << ",\n      "
        << (b.userAgent.empty() ? "nullptr" : cppString(b.userAgent)) << ", "
        << (b.action.empty() ? "nullptr" : cppString(b.action)) << ",\n"
        << "      {"
        << (b.envelope == "soap12" ? "SoapXml::kSoap12EnvelopeURI" : "SoapXml::kSoap11EnvelopeURI")
        << ", {";
    for (const std::string& prefix : b.declare) {
      std::string uri = standardURI(prefix);
      if (uri.empty()) {
        const Namespace* ns = findNamespace(schema, prefix);
        if (ns == nullptr) fail(b.name, "declares unknown prefix " + prefix);
        uri = ns->uri;
      }
      out << "{" << cppString(prefix) << ", " << cppString(uri) << "}, ";
    }
    out << "}},\n      {";
    for (const char* text : log.texts) out << cppString(text) << ", ";
    out << "}};\n  return description;\n}\n\n"
        << b.name << "::" << b.name << "() : SoapBinding(bindingDescription()) {}\n\n"
        << "std::shared_ptr<" << b.name << "> " << b.name
        << "::initWithAddress(const QString& address) {\n"
        << "  auto binding = std::make_shared<" << b.name << ">();\n"
        << "  const QUrl url(address, QUrl::StrictMode);\n"
        << "  if (url.isValid() && !url.isRelative()) binding->setAddress(url);\n  return "
           "binding;\n}\n\n";
    for (const Operation& o : schema.operations) {
      const std::string message = model.record(o.message, o.name).className;
      const std::string c = b.name + "_" + o.name;
      out << "SoapResponsePtr " << b.name << "::" << o.name << "UsingParameters(std::shared_ptr<"
          << message << "> parameters) {\n"
          << "  return performSynchronousOperation(\n      SoapOperation::adopt(new " << c
          << "(shared_from_this(), weak_from_this(), std::move(parameters))));\n}\n"
          << "std::shared_ptr<SoapOperation> " << b.name << "::" << o.name
          << "AsyncUsingParameters(std::shared_ptr<" << message
          << "> parameters, std::weak_ptr<SoapResponseDelegate> delegate) {\n"
          << "  auto operation = SoapOperation::adopt(new " << c
          << "(shared_from_this(), std::move(delegate), std::move(parameters)));\n"
          << "  performAsynchronousOperation(operation);\n  return operation;\n}\n\n"
          << "const SoapOperationDescription& " << c << "::operationDescription() { return "
          << o.name << "_description; }\n"
          << c << "::" << c
          << "(std::shared_ptr<SoapBinding> binding, std::weak_ptr<SoapResponseDelegate> "
             "delegate,\n"
          << "    std::shared_ptr<" << message << "> parameters)\n"
          << "    : SoapOperation(std::move(binding), std::move(delegate), " << o.name
          << "_description, std::move(parameters)) {}\n"
          << "std::shared_ptr<" << message << "> " << c << "::parameters() const {\n"
          << "  return std::static_pointer_cast<" << message << ">(parametersRecord());\n}\n"
          << "void " << c << "::setParameters(std::shared_ptr<" << message << "> parameters) {\n"
          << "  setParametersRecord(std::move(parameters));\n}\n\n";
    }
  }
  const std::string& s = schema.service;
  out << "void " << s
      << "::registerNamespaces() {\n  static std::once_flag once;\n  std::call_once(once, [] {\n"
      << "    SoapXml::ensureInitialised();\n";
  for (const Namespace& ns : schema.namespaces) {
    out << "    SoapNamespaceTable::registerNamespace(QStringLiteral(" << cppString(ns.uri)
        << "), QStringLiteral(" << cppString(ns.prefix) << "));\n";
  }
  out << "    " << s << "_registerTypes();\n  });\n}\n\n"
      << "void " << s << "::setSettings(SoapServiceSettings settings) {\n"
      << "  SoapService::setSettings(QStringLiteral(" << cppString(s)
      << "), std::move(settings));\n}\n"
      << "SoapServiceSettings " << s
      << "::settings() { return SoapService::settings(QStringLiteral(" << cppString(s) << ")); }\n"
      << "QUrl " << s << "::apiBase() {\n  const SoapServiceSettings current = settings();\n"
      << "  return current.apiBase ? current.apiBase() : QUrl(QStringLiteral("
      << cppString(schema.apiBase) << "));\n}\n\n";
  for (const Binding& b : schema.bindings) {
    out << "std::shared_ptr<::" << b.name << "> " << s << "::" << b.name << "() {\n"
        << "  registerNamespaces();\n"
        << "  const SoapServiceSettings current = settings();\n"
        << "  auto binding = ::" << b.name
        << "::initWithAddress(apiBase().toString() + QStringLiteral(" << cppString(b.path)
        << "));\n"
        << "  binding->setTransport(std::make_shared<QtSoapTransport>(current.transport));\n"
        << "  binding->setLogWriter(current.logWriter ? current.logWriter : "
        << (b.logSink == "application" ? s + "_applicationLog()"
                                       : std::string("SoapLog::consoleWriter()"))
        << ");\n"
        << "  binding->setApiIdentifierSource([] { return SoapService::identifierOf(apiBase()); "
           "});\n"
        << "  return binding;\n}\n\n";
  }
}

void writeListing(const Model& model, std::ostream& out) {
  const Schema& schema = model.schema;
  out << "service " << schema.service << " (API base " << schema.apiBase << ")\n\n";
  for (const Namespace& ns : schema.namespaces) {
    out << "namespace " << ns.prefix << " = " << ns.uri;
    if (!ns.classPrefix.empty()) out << " (classes " << ns.classPrefix << ")";
    out << "\n";
  }
  for (const Enum& e : schema.enums) {
    out << "\nenumeration " << model.enumClass.at(e.name) << "\n  0 (unset, not written)\n";
    for (std::size_t i = 0; i < e.texts.size(); ++i)
      out << "  " << i + 1 << " \"" << e.texts[i] << "\"\n";
  }
  for (const Record& r : schema.records) {
    out << "\n" << (r.isList ? "list " : "record ") << r.className << "  prefix " << r.prefix;
    if (!r.base.empty()) out << "  base " << model.record(r.base, r.name).className;
    out << "  xsi:type " << (r.typeLiteral.empty() ? "(none)" : r.typeLiteral) << "\n";
    if (r.isList) {
      const Field& item = r.fields[0];
      out << "  * " << r.prefix << ":" << item.name << "  " << item.kind;
      if (!item.target.empty())
        out << " "
            << (item.kind == "enum" ? model.enumClass.at(item.target)
                                    : model.record(item.target, item.name).className);
      out << "\n";
      continue;
    }
    int number = 1;
    for (const Record* link : model.chain(r)) {
      for (const Field& f : link->fields) {
        out << "  " << number++ << " " << r.prefix << ":" << f.name << "  " << f.kind;
        if (f.kind == "enum")
          out << " " << model.enumClass.at(f.target);
        else if (!f.target.empty())
          out << " " << model.record(f.target, f.name).className;
        if (!f.secret.empty()) out << "  [" << f.secret << "]";
        if (link != &r) out << "  (from " << link->className << ")";
        out << "\n";
      }
    }
  }
  for (const Binding& b : schema.bindings) {
    out << "\nbinding " << b.name << "\n  address {api}" << b.path << "\n  Content-Type \""
        << b.contentType << "\"\n  accepts \"" << b.accept << "\"\n  User-Agent "
        << (b.userAgent.empty() ? "(none)" : "\"" + b.userAgent + "\"") << "\n  envelope "
        << b.envelope << ", declares soap";
    for (const auto& prefix : b.declare) out << " " << prefix;
    out << "\n  errors " << b.name << "ResponseHTTP, " << b.name << "ResponseXML\n  log " << b.log
        << " to " << b.logSink << "\n";
    for (const Operation& o : schema.operations) {
      std::string action = b.action.empty() ? o.action : b.action;
      const auto at = action.find("{op}");
      if (at != std::string::npos) action.replace(at, 4, o.name);
      out << "  operation " << o.name << ": body " << schema.defaultPrefix << ":" << o.name << " ("
          << model.record(o.message, o.name).className << "), reply " << o.name << "Response ("
          << model.record(o.response, o.name).className << "), SOAPAction " << action << "\n";
    }
  }
}

void writeFile(const std::string& path, const std::string& text) {
  // Unchanged output keeps its time stamp, so nothing rebuilds for nothing.
  std::ifstream existing(path);
  if (existing) {
    std::stringstream old;
    old << existing.rdbuf();
    if (old.str() == text) return;
  }
  std::ofstream out(path);
  out << text;
  if (!out) fail(path, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ws_codegen SCHEMA OUTPUT_DIR\n");
    return 2;
  }
  const Schema schema = parse(argv[1]);
  Model model{schema, {}, {}, {}};
  validate(model);
  const std::string dir = argv[2];
  const std::string& s = schema.service;
  const std::string recordsHeader = "app/webservices/" + s + "/" + s + "Records.h";
  const std::string bindingsHeader = "app/webservices/" + s + "/" + s + "Bindings.h";
  std::ostringstream text;
  writeRecordsHeader(model, text);
  writeFile(dir + "/" + s + "Records.h", text.str());
  text.str({});
  writeRecordsSource(model, recordsHeader, text);
  writeFile(dir + "/" + s + "Records.cpp", text.str());
  text.str({});
  writeBindingsHeader(model, recordsHeader, text);
  writeFile(dir + "/" + s + "Bindings.h", text.str());
  text.str({});
  writeBindingsSource(model, bindingsHeader, text);
  writeFile(dir + "/" + s + "Bindings.cpp", text.str());
  text.str({});
  writeListing(model, text);
  writeFile(dir + "/" + s + ".listing", text.str());
  return 0;
}
