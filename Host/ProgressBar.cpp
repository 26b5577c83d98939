/*
 * Draws a bar over itself by carriage return; percent_ at -1 means no bar is open, so a second
 * Finish adds no newline.
 */
#include "Host/ProgressBar.h"

#include <algorithm>

namespace qlhost {
namespace {
constexpr int kBarWidth = 30;
}

void ProgressBar::Update(int32_t done, int32_t total) {
  if (total <= 0) return;
  // 64 bits, as done * 100 can overflow 32.
  int percent = int(std::clamp<int64_t>(int64_t(done) * 100 / total, 0, 100));
  if (percent == percent_) return;
  percent_ = percent;
  int filled = percent * kBarWidth / 100;
  out_ << '\r' << label_ << " [" << std::string(size_t(filled), '#') << std::string(size_t(kBarWidth - filled), ' ')
       << "] " << percent << "%" << std::flush;
}

void ProgressBar::Finish() {
  if (percent_ >= 0) out_ << '\n' << std::flush;
  percent_ = -1;
}

} // namespace qlhost
