#include "app/core/shelf/ValueTransformer.h"

// The shelf area's one process-wide record (the areas below the shell keep
// their own: the shell's state record is out of their reach).
ValueTransformerRegistry& ValueTransformerRegistry::shared() {
  static ValueTransformerRegistry registry;
  return registry;
}

void ValueTransformerRegistry::setValueTransformer(std::shared_ptr<ValueTransformer> transformer, const QString& name) {
  std::lock_guard lock(mutex_);
  if (transformer) {
    transformers_[name] = std::move(transformer);
  } else {
    transformers_.erase(name);
  }
}

std::shared_ptr<ValueTransformer> ValueTransformerRegistry::valueTransformerForName(const QString& name) const {
  std::lock_guard lock(mutex_);
  const auto it = transformers_.find(name);
  return it == transformers_.end() ? nullptr : it->second;
}
