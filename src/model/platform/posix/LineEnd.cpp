/*
 * POSIX text files end each line with a single line feed.
 */
#include "platform/LineEnd.h"

std::string_view SystemLineEnd()
{
    return "\n";
}
