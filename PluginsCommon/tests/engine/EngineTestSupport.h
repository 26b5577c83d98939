// A dialog glue that records what the engine asked of it. (The hooks are the shared test
// plug-in's, tests/support; the tests set its factories.)
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PatternTransformer.h"

struct ImageStatistics;

namespace enginetest {

struct GlueLog {
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> errors;
  std::vector<int32_t> endings; // EndingProxyTransform seconds
  std::vector<std::pair<int32_t, std::string>> texts;
  int aborts = 0;               // CheckAbort calls
  bool abortAnswer = false;
  bool estimating = false;
  bool dialogAnswer = false;
  const ImageStatistics* dialogStatistics = nullptr;
  void Clear() { *this = GlueLog{}; }
};
extern GlueLog glue;

} // namespace enginetest
