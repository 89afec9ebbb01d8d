#include "platform/LineEnd.h"

// As the system's other programs write it: older editors show a file with LF alone on one line.
std::string_view SystemLineEnd()
{
    return "\r\n";
}
