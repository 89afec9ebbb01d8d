#pragma once
// Whole files as bytes, for tests that compare what lies on disk, and folders of a test's own.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A new empty folder in the system's temporary folder, its name starting with Prefix.
inline std::filesystem::path MakeTempFolder(const std::string& Prefix)
{
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path folder = base / (Prefix + std::to_string(random()));
        if (std::filesystem::create_directory(folder))
            return folder;
    }
}

// A folder of its own for one test, removed with everything in it at the end.
class TempDir
{
public:
    TempDir() : FPath(MakeTempFolder("poramina-test-")) {}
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
