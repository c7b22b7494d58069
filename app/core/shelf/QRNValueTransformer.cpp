#include "app/core/shelf/QRNValueTransformer.h"

// The shelf area's one process-wide record (the areas below the shell keep
// their own: the shell's state record is out of their reach).
QRNValueTransformerRegistry& QRNValueTransformerRegistry::shared() {
  static QRNValueTransformerRegistry registry;
  return registry;
}

void QRNValueTransformerRegistry::setValueTransformer(std::shared_ptr<QRNValueTransformer> transformer,
                                                      const QString& name) {
  std::lock_guard lock(mutex_);
  if (transformer) {
    transformers_[name] = std::move(transformer);
  } else {
    transformers_.erase(name);
  }
}

std::shared_ptr<QRNValueTransformer> QRNValueTransformerRegistry::valueTransformerForName(
    const QString& name) const {
  std::lock_guard lock(mutex_);
  const auto it = transformers_.find(name);
  return it == transformers_.end() ? nullptr : it->second;
}
