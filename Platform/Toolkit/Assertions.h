// The toolkit's assertion handler: a failed condition is a programming error (a tag the layout
// lacks, a sender of the wrong class). Its text goes to the log and the caller carries on.
#pragma once

#include <QString>

#include <vector>

namespace Toolkit {

struct AssertionFailure {
  QString method;
  QString file; // base name of the source file
  int line = 0;
  QString description;

  // The line written to the log.
  QString Text() const;
};

// Logs the failure when `condition` is false and answers `condition`; never aborts.
bool ToolkitAssert(bool condition, const char* method, const char* file, int line,
                   const QString& description);

// Collects the failures reported while it lives, innermost capture first (tests). They are
// still logged.
class AssertionCapture {
 public:
  AssertionCapture();
  ~AssertionCapture();
  AssertionCapture(const AssertionCapture&) = delete;
  AssertionCapture& operator=(const AssertionCapture&) = delete;

  const std::vector<AssertionFailure>& Failures() const { return mFailures; }

 private:
  friend bool ToolkitAssert(bool, const char*, const char*, int, const QString&);
  std::vector<AssertionFailure> mFailures;
  AssertionCapture* mOuter;
};

} // namespace Toolkit
