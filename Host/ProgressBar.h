// The progress bar of a long apply, drawn on one line of a stream (stderr).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace qlhost {

class ProgressBar {
public:
  ProgressBar(std::ostream& out, std::string label) : out_(out), label_(std::move(label)) {}
  ~ProgressBar() { Finish(); }
  void Update(int32_t done, int32_t total); // redraws only when the percentage changes
  void Finish();                            // ends the line when a bar was drawn

private:
  std::ostream& out_;
  std::string label_;
  int percent_ = -1;
};

} // namespace qlhost
