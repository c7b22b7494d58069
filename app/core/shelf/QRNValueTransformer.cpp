#include "app/core/shelf/QRNValueTransformer.h"

#include "app/core/shell/AppProcessState.h"

QRNValueTransformerRegistry& QRNValueTransformerRegistry::shared() {
  return VelmoraApp::State().valueTransformers;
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
