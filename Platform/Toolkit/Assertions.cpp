/*
 * Failed checks are logged and then stored in the innermost live AssertionCapture; captures form a
 * stack linked through mOuter, with its top in one static pointer, so they must be destroyed in
 * reverse order of creation.
 */
#include "Platform/Toolkit/Assertions.h"

#include <QFileInfo>
#include <QtGlobal>

namespace Toolkit {
namespace {

AssertionCapture*& InnermostCapture() {
  static AssertionCapture* capture = nullptr;
  return capture;
}

} // namespace

QString AssertionFailure::Text() const {
  return QStringLiteral("Assertion failure in %1, %2:%3: %4").arg(method, file).arg(line).arg(description);
}

bool ToolkitAssert(bool condition, const char* method, const char* file, int line,
                   const QString& description) {
  if (condition) return true;
  AssertionFailure failure{QString::fromUtf8(method), QFileInfo(QString::fromUtf8(file)).fileName(),
                           line, description};
  // The "%s" keeps percent signs in the text from being read as format codes.
  qWarning("%s", qUtf8Printable(failure.Text()));
  if (AssertionCapture* capture = InnermostCapture()) capture->mFailures.push_back(std::move(failure));
  return false;
}

AssertionCapture::AssertionCapture() : mOuter(InnermostCapture()) { InnermostCapture() = this; }

AssertionCapture::~AssertionCapture() { InnermostCapture() = mOuter; }

} // namespace Toolkit
