/*
 * Checks StartRequestOf against a table of argument lists. Nothing, or the program name alone,
 * gives Play. One of --help, -h or --version after the name gives its request. Two switches, or an
 * empty, misspelt or numeric argument, give Wrong.
 */
#include "StartOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(StartOptions, OnlyTheKnownRequestsAloneAreTaken)
{
    using Args = std::vector<std::string>;
    const struct
    {
        Args Arguments;
        TStartRequest Expected;
    } cases[] = {
        {{}, TStartRequest::Play},
        {{"poramina"}, TStartRequest::Play},
        {{"poramina", "--help"}, TStartRequest::Help},
        {{"poramina", "-h"}, TStartRequest::Help},
        {{"poramina", "--version"}, TStartRequest::Version},
        {{"poramina", "--help", "--version"}, TStartRequest::Wrong},
        {{"poramina", "--versions"}, TStartRequest::Wrong},
        {{"poramina", "-help"}, TStartRequest::Wrong},
        {{"poramina", ""}, TStartRequest::Wrong},
        {{"poramina", "1234"}, TStartRequest::Wrong},
    };
    for (const auto& c : cases) {
        // shown writes each argument in brackets, so a failing case names its arguments even when
        // one is an empty string.
        std::string shown;
        for (const std::string& a : c.Arguments)
            shown += "[" + a + "]";
        EXPECT_EQ(StartRequestOf(c.Arguments), c.Expected) << shown;
    }
}
