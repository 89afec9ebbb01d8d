#pragma once
// Layouts for tests, built in memory or written to temporary files.

#include "LayoutFile.h"
#include "poramina.h"

#include <filesystem>
#include <string>
#include <vector>

// 144 slots on layer 0: 16 columns at X = 2, 4, ..., 32 and 9 rows at Y = 1, 3, ..., 17.
inline std::vector<TXYZ> FlatAnchors()
{
    std::vector<TXYZ> anchors;
    for (int32_t y = 1; y <= 17; y += 2)
        for (int32_t x = 2; x <= 32; x += 2)
            anchors.emplace_back(x, y, 0);
    return anchors;
}

// 72 towers of two slots on layers 0 and 1.
inline std::vector<TXYZ> TowerAnchors()
{
    std::vector<TXYZ> anchors;
    for (int32_t y = 1; y <= 13; y += 2)
        for (int32_t x = 2; x <= (y == 13 ? 17 : 32); x += 3)
            for (int32_t z = 0; z <= 1; ++z)
                anchors.emplace_back(x, y, z);
    return anchors;
}

// A board loaded with the slots of a layout, ready to be dealt.
inline void LoadSlots(TBoard& board, const std::vector<TXYZ>& anchors)
{
    board.Assign(SlotCells(anchors), static_cast<int32_t>(anchors.size()));
}

// A folder of its own for one test, removed with everything in it at the end.
class TempDir
{
public:
    TempDir()
    {
        auto base = std::filesystem::temp_directory_path() / "poramina-test-XXXXXX";
        std::string name = base.string();
        FPath = mkdtemp(name.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (FPath / name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};
