// Named value transformers: interface bindings find a transformer by its
// registered name ("ModelNotValidatedTransformer" for the shelf).
#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>

class ValueTransformer {
 public:
  virtual ~ValueTransformer() = default;
  virtual QVariant transformedValue(const QVariant& value) const = 0;
};

class ValueTransformerRegistry {
 public:
  static ValueTransformerRegistry& shared();

  void setValueTransformer(std::shared_ptr<ValueTransformer> transformer, const QString& name);
  std::shared_ptr<ValueTransformer> valueTransformerForName(const QString& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<QString, std::shared_ptr<ValueTransformer>> transformers_;
};
