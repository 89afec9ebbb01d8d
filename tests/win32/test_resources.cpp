// What the programs carry besides their code, read from the program files: the game's tile sheet
// as the project ships it, its icon at the sizes Windows asks for and its manifest, and both
// programs' versions.

#include "Resources.h"
#include "WindowTest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The program file's resources, mapped as data only.
class TProgramResources
{
public:
    // Loads the file only as data and as an image resource, so none of its code runs and
    // FindResourceW still works on it. A failed load leaves FModule null, and Module() lets each
    // test assert on that with GetLastError's message.
    explicit TProgramResources(const wchar_t* Program = L"poramina.exe")
        : FModule(LoadLibraryExW(Program, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~TProgramResources()
    {
        // FModule is null when the load failed, and only a loaded module is freed.
        if (FModule)
            FreeLibrary(FModule);
    }
    // Copies are deleted so that one object alone frees the module.
    TProgramResources(const TProgramResources&) = delete;
    TProgramResources& operator=(const TProgramResources&) = delete;

    HMODULE Module() const { return FModule; }
    // Copies resource Type/Id out of the mapped file by finding, loading and locking it, then
    // taking SizeofResource bytes into a string. A failure at any step yields an empty string, and
    // the returned string stays usable after the module is freed.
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

// A program's version information as Windows reads it.
class TVersionInfo
{
public:
    explicit TVersionInfo(const wchar_t* Program)
    {
        // A size of 0 means the file has no version resource or could not be read. The block is
        // then left empty, so Found() is false and each query returns its "(no ...)" text.
        const DWORD size = GetFileVersionInfoSizeW(Program, nullptr);
        FBlock.resize(size);
        if (!size || !GetFileVersionInfoW(Program, 0, size, FBlock.data()))
            FBlock.clear();
    }
    bool Found() const { return !FBlock.empty(); }

    std::string String(const wchar_t* Name) const
    {
        wchar_t* value = nullptr;
        UINT length = 0;
        // Looks only in the string table under this one block name, so a value kept under another
        // block is reported as missing.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + Name;
        if (!Found() ||
            !VerQueryValueW(FBlock.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return "(no " + Utf8(Name) + ")";
        // The reported length counts the terminating null, so length - 1 drops it; a zero length
        // gives an empty string.
        return Utf8(std::wstring_view(value, length ? length - 1 : 0));
    }

    // The numbers of the fixed part, "A,B,C,D" as the resource script writes them.
    std::string Numbers(bool Product) const
    {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!Found() ||
            !VerQueryValueW(FBlock.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
            return "(no fixed version)";
        const DWORD high = Product ? fixed->dwProductVersionMS : fixed->dwFileVersionMS;
        const DWORD low = Product ? fixed->dwProductVersionLS : fixed->dwFileVersionLS;
        std::ostringstream text;
        text << HIWORD(high) << "," << LOWORD(high) << "," << HIWORD(low) << "," << LOWORD(low);
        return text.str();
    }

private:
    std::vector<char> FBlock;
};

// The licence's copyright line, as the file has it.
std::string LicenceCopyright()
{
    std::ifstream file(LICENSE_FILE);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("Copyright ", 0) == 0)
            return line;
    return "(no copyright line in " LICENSE_FILE ")";
}

// The widths of the images in an icon group, smallest first (0 in the directory means 256).
std::vector<int> IconWidths(const std::string& Group)
{
    std::vector<int> widths;
    // An icon group starts with a 6-byte header whose last two bytes, little-endian, give the
    // entry count. Shorter data yields no widths.
    if (Group.size() < 6)
        return widths;
    const auto count = static_cast<unsigned char>(Group[4]) | static_cast<unsigned char>(Group[5])
                                                                  << 8;
    constexpr size_t EntrySize = 14; // GRPICONDIRENTRY
    // Stops at the count, or at the first entry that would run past the data: six 14-byte entries
    // need 6 + 6 * 14 = 90 bytes.
    for (size_t i = 0; i < static_cast<size_t>(count) && 6 + (i + 1) * EntrySize <= Group.size();
         ++i) {
        const int width = static_cast<unsigned char>(Group[6 + i * EntrySize]);
        widths.push_back(width == 0 ? 256 : width);
    }
    // Sorting means the directory's own order does not matter when the result is compared with the
    // ascending IconSizes.
    std::sort(widths.begin(), widths.end());
    return widths;
}
} // namespace

TEST(Resources, TileSheetIsTheShippedOne)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module()) << SystemMessage(GetLastError());
    // Binary mode keeps every byte, so the comparison is byte for byte with what the program
    // carries.
    std::ifstream file(TILES_BMP, std::ios::binary);
    ASSERT_TRUE(file) << TILES_BMP;
    const std::string shipped{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    const std::string carried = game.Bytes(MAKEINTRESOURCEW(10), IDR_TILES); // RT_RCDATA
    EXPECT_EQ(carried, shipped);
    EXPECT_EQ(DecodeBitmap8(carried), ResourceTileSheet()); // and so what the game decodes
}

// Each size drawn for itself: the small ones for the title bar and lists, 256 for Explorer's
// large views.
const std::vector<int> IconSizes = {16, 24, 32, 48, 64, 256};

TEST(Resources, IconAtTheSizesWindowsShows)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module());
    std::string group = game.Bytes(MAKEINTRESOURCEW(14), IDI_PORAMINA); // RT_GROUP_ICON
    ASSERT_FALSE(group.empty());
    // This is the exact list, so a missing, extra or duplicate size fails here.
    EXPECT_EQ(IconWidths(group), IconSizes);
    for (int size : IconSizes) {
        SCOPED_TRACE(size);
        // Asks Windows which RT_ICON id it would pick from the group for this size; 0 means none.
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
        // GetIconInfo creates both bitmaps for the caller, who must delete them as well as
        // destroying the icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(Resources, Manifest)
{
    const TProgramResources game;
    ASSERT_TRUE(game.Module());
    // Each check below searches the manifest's text for an exact substring, so attribute order and
    // spacing must match.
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
    const std::string version = PORAMINA_VERSION;
    // The program's assembly version is the project's version followed by ".0".
    EXPECT_NE(manifest.find("name=\"poramina\" version=\"" + version + ".0\""), std::string::npos);
}

// File names the program, both for reading its version and as the expected OriginalFilename.
// Description is the expected FileDescription.
struct TProgramCase
{
    const wchar_t* File;
    const char* Description;
};

// googletest prints a parameter through this overload, so a failure shows the program's file name.
void PrintTo(const TProgramCase& Case, std::ostream* Out)
{
    *Out << Utf8(Case.File);
}

// The test's name from the program's: poramina_exe, poramina_deal_exe.
std::string CaseName(const testing::TestParamInfo<TProgramCase>& Info)
{
    // googletest accepts only letters, digits and underscores in parameter names, so each other
    // character becomes '_'.
    std::string name = Utf8(Info.param.File);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class ProgramVersion : public testing::TestWithParam<TProgramCase>
{
};

TEST_P(ProgramVersion, CarriesTheProjectsVersionAndNames)
{
    const TVersionInfo info(GetParam().File);
    ASSERT_TRUE(info.Found()) << SystemMessage(GetLastError());
    EXPECT_EQ(info.String(L"ProductName"), "poramina");
    EXPECT_EQ(info.String(L"CompanyName"), "poramina");
    EXPECT_EQ(info.String(L"FileDescription"), GetParam().Description);
    EXPECT_EQ(info.String(L"LegalCopyright"), LicenceCopyright());
    EXPECT_EQ(info.String(L"OriginalFilename"), Utf8(GetParam().File));
    EXPECT_EQ(info.String(L"FileVersion"), PORAMINA_VERSION);
    EXPECT_EQ(info.String(L"ProductVersion"), PORAMINA_VERSION);
    // The fourth number is expected to be 0 in both the file version and the product version.
    EXPECT_EQ(info.Numbers(false), PORAMINA_VERSION_NUMBERS ",0");
    EXPECT_EQ(info.Numbers(true), PORAMINA_VERSION_NUMBERS ",0");
}

INSTANTIATE_TEST_SUITE_P(Resources, ProgramVersion,
                         testing::Values(TProgramCase{L"poramina.exe", "poramina solitaire game"},
                                         TProgramCase{L"poramina-deal.exe",
                                                      "poramina deal and solution tool"}),
                         CaseName);
