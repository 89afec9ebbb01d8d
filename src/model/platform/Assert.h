#pragma once
#include "platform/Errors.h"

// Throws EAssertionFailed with the message "text (file, line 行)", the file given by its base name.
[[noreturn]] void AssertFailed(const char* text, const char* file, int line);
[[noreturn]] void AssertFailed(const std::string& text, const char* file, int line);

// An assertion with a text of its own.
#define ASSERT_MSG(condition, text)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            AssertFailed((text), __FILE__, __LINE__);                                              \
    } while (false)

// An assertion without a text of its own carries "Assertion failure".
#define ASSERT_PLAIN(condition) ASSERT_MSG(condition, "Assertion failure")
