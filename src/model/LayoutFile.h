#pragma once
// Writing layout files: the cells in file order, then the count, all little-endian 32-bit.

#include "poramina.h"

#include <string>
#include <vector>

constexpr size_t LayoutFileSize = sizeof(TCells) + sizeof(int32_t);

// Cells with an open slot at each anchor, 0 elsewhere.
TCells SlotCells(const std::vector<TXYZ>& Anchors);

// Returns false when the file could not be written completely.
bool WriteLayoutFile(const std::string& FileName, const TCells& Cells, int32_t Count);
