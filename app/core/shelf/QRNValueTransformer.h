// Named value transformers: interface bindings find a transformer by its
// registered name ("ModelNotValidatedTransformer" for the shelf).
#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>

class QRNValueTransformer {
 public:
  virtual ~QRNValueTransformer() = default;
  virtual QVariant transformedValue(const QVariant& value) const = 0;
};

class QRNValueTransformerRegistry {
 public:
  static QRNValueTransformerRegistry& shared();

  void setValueTransformer(std::shared_ptr<QRNValueTransformer> transformer, const QString& name);
  std::shared_ptr<QRNValueTransformer> valueTransformerForName(const QString& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<QString, std::shared_ptr<QRNValueTransformer>> transformers_;
};
