#pragma once
// The sheet of faces the project ships, read from the source tree (TILES_BMP).

#include "Picture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

inline TPicture ShippedTileSheet()
{
    std::ifstream file(TILES_BMP, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " TILES_BMP);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return DecodeBitmap8(bytes);
}
