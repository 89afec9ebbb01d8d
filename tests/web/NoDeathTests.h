#pragma once
// Forced into the test programs built for WebAssembly, where GoogleTest has no death tests (there
// is no fork): a death test compiles to GoogleTest's own warning for such a platform. The tests
// that use one are left out of the run by name (WasmGoogleTest.cmake).

#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST
namespace testing {
struct ExitedWithCode
{
    explicit ExitedWithCode(int) {}
};
} // namespace testing
#define EXPECT_EXIT(statement, predicate, regex) GTEST_UNSUPPORTED_DEATH_TEST(statement, regex, )
#endif
