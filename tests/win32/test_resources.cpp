// What poramina.exe carries besides its code, read from the program file: the tile sheet as the
// project ships it, the icon at the sizes Windows asks for, the manifest and the version.

#include "Resources.h"
#include "WindowTest.h"

#include <fstream>
#include <iterator>

namespace {
// The program file's resources, mapped as data only.
class TProgramResources
{
public:
    TProgramResources()
        : FModule(LoadLibraryExW(L"poramina.exe", nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~TProgramResources()
    {
        if (FModule)
            FreeLibrary(FModule);
    }
    TProgramResources(const TProgramResources&) = delete;
    TProgramResources& operator=(const TProgramResources&) = delete;

    HMODULE Module() const { return FModule; }
    std::string Bytes(const wchar_t* Type, int Id) const
    {
        HRSRC found = FindResourceW(FModule, MAKEINTRESOURCEW(Id), Type);
        HGLOBAL loaded = found ? LoadResource(FModule, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(FModule, found))
                     : std::string();
    }

private:
    HMODULE FModule;
};

std::string VersionString(const wchar_t* Name)
{
    const DWORD size = GetFileVersionInfoSizeW(L"poramina.exe", nullptr);
    std::vector<char> block(size);
    if (!size || !GetFileVersionInfoW(L"poramina.exe", 0, size, block.data()))
        return "(no version information)";
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + Name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        return "(no " + Utf8(Name) + ")";
    return Utf8(std::wstring_view(value, length ? length - 1 : 0));
}
} // namespace

TEST(Resources, TileSheetIsTheShippedOne)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module()) << SystemMessage(GetLastError());
    std::ifstream file(TILES_BMP, std::ios::binary);
    ASSERT_TRUE(file) << TILES_BMP;
    const std::string shipped{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    const std::string carried = game.Bytes(MAKEINTRESOURCEW(10), IDR_TILES); // RT_RCDATA
    EXPECT_EQ(carried, shipped);
    EXPECT_EQ(DecodeBitmap8(carried), ResourceTileSheet()); // and so what the game decodes
}

TEST(Resources, IconAtTheSizesWindowsShows)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module());
    std::string group = game.Bytes(MAKEINTRESOURCEW(14), IDI_PORAMINA); // RT_GROUP_ICON
    ASSERT_FALSE(group.empty());
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(group.data()), TRUE,
                                                   size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        std::string image = game.Bytes(MAKEINTRESOURCEW(3), id); // RT_ICON
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              size, size, LR_DEFAULTCOLOR);
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size); // an image of that size, not one scaled from another
        EXPECT_EQ(colour.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(Resources, ManifestAndVersion)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module());
    const std::string manifest = game.Bytes(MAKEINTRESOURCEW(24), 1); // RT_MANIFEST
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    // Aware of each monitor's scale, in the newer form and in the older for Windows 10 before 1703.
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                            "WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>"),
              std::string::npos);
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                            "WindowsSettings\">true/pm</dpiAware>"),
              std::string::npos);
    EXPECT_EQ(VersionString(L"ProductName"), "poramina");
    EXPECT_EQ(VersionString(L"ProductVersion"), PORAMINA_VERSION);
    EXPECT_EQ(VersionString(L"OriginalFilename"), "poramina.exe");
}
