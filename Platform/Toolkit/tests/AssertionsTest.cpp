/*
 * Checks that a failed assertion is recorded with its place and text while the caller goes on, and
 * that captures nest. A capture collects for as long as it is in scope.
 */
#include "Platform/Toolkit/Assertions.h"

#include <gtest/gtest.h>

namespace {

using Toolkit::AssertionCapture;
using Toolkit::ToolkitAssert;

TEST(AssertionsTest, FailureIsLoggedAndTheCallerGoesOn) {
  AssertionCapture capture;
  EXPECT_TRUE(ToolkitAssert(true, "getControlValue:", "/src/PGUIControllerC.cpp", 10, "never seen"));
  EXPECT_FALSE(ToolkitAssert(false, "getControlValue:", "/src/PGUIControllerC.cpp", 120,
                             "getControlValue:control != nil, tag = 1234"));
  ASSERT_EQ(capture.Failures().size(), 1u);
  const Toolkit::AssertionFailure& failure = capture.Failures().front();
  EXPECT_EQ(failure.method, "getControlValue:");
  // The folder is dropped: "/src/PGUIControllerC.cpp" is recorded by its file name alone.
  EXPECT_EQ(failure.file, "PGUIControllerC.cpp");
  EXPECT_EQ(failure.line, 120);
  EXPECT_EQ(failure.Text(), "Assertion failure in getControlValue:, PGUIControllerC.cpp:120: "
                            "getControlValue:control != nil, tag = 1234");
}

TEST(AssertionsTest, InnermostCaptureCollects) {
  AssertionCapture outer;
  {
    AssertionCapture inner;
    ToolkitAssert(false, "m", "f", 1, "inner");
    EXPECT_EQ(inner.Failures().size(), 1u);
  }
  ToolkitAssert(false, "m", "f", 2, "outer");
  // Exactly one failure shows both that the outer capture resumed and that "inner" never reached
  // it.
  ASSERT_EQ(outer.Failures().size(), 1u);
  EXPECT_EQ(outer.Failures().front().description, "outer");
}

} // namespace
