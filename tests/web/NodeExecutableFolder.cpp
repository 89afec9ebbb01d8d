// The folder of a test program that node runs: that of its .js file, which node was given.
#include "platform/ExecutableFolder.h"

#include <emscripten.h>
#include <vector>

// clang-format off
// Puts the folder with its trailing separator into Buffer (cut to Size bytes with the NUL);
// returns its whole length in bytes.
EM_JS(int, js_program_folder, (char* buffer, int size), {
    const path = require("path");
    const folder = path.dirname(path.resolve(process.argv[1])) + path.sep;
    stringToUTF8(folder, buffer, size);
    return lengthBytesUTF8(folder);
});
// clang-format on

std::string ProgramFileFolder()
{
    std::vector<char> buffer(256);
    const int length = js_program_folder(buffer.data(), static_cast<int>(buffer.size()));
    if (length >= static_cast<int>(buffer.size())) {
        buffer.resize(length + 1);
        js_program_folder(buffer.data(), static_cast<int>(buffer.size()));
    }
    return std::string(buffer.data(), length);
}
