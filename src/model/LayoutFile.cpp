/*
 * Turns anchor positions into a cells array. It writes the cells and then the count as raw bytes
 * to a file opened through a UTF-8 path, truncating any earlier contents.
 */
#include "LayoutFile.h"

#include "platform/Utf8Path.h"

#include <fstream>

TCells SlotCells(const std::vector<TXYZ>& Anchors)
{
    TCells cells{};
    for (const TXYZ& a : Anchors)
        cells[CellIndex(a.X, a.Y, a.Z)] = OpenSlot;
    return cells;
}

bool WriteLayoutFile(const std::string& FileName, const TCells& Cells, int32_t Count)
{
    std::ofstream out(Utf8Path(FileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Cells.data()), sizeof(Cells));
    out.write(reinterpret_cast<const char*>(&Count), sizeof(Count));
    // Closing flushes the buffer, so a failure while flushing still shows in the stream state
    // tested next.
    out.close();
    return static_cast<bool>(out);
}
