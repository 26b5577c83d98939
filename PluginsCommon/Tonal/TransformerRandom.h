// A transformer's own generator as the shared passes draw from it.
#pragma once

#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

class TransformerRandom final : public RandomSource {
public:
  explicit TransformerRandom(MTileTransformer& t) : t_(t) {}
  int32_t Next() override { return t_.Rand_Internal(); }

private:
  MTileTransformer& t_;
};

} // namespace tonal
