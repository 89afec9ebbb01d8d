#pragma once
// Whole files as bytes, for tests that compare what lies on disk, and folders of a test's own.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The line end that the results file gets where it has none of its own: the system's.
#ifdef _WIN32
#define NEW_EOL "\r\n"
#else
#define NEW_EOL "\n"
#endif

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

// The names in Folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new empty folder in the system's temporary folder, its name starting with Prefix (a path,
// so that a Windows test can give it in UTF-16).
inline std::filesystem::path MakeTempFolder(const std::filesystem::path& Prefix)
{
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path folder = base / Prefix;
        folder += std::to_string(random());
        if (std::filesystem::create_directory(folder))
            return folder;
    }
}

// Removes Folder with everything in it, also what a test made read-only (Windows removes no
// read-only file).
inline void RemoveTree(const std::filesystem::path& Folder)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(Folder, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Folder, ignored);
}

// A folder of its own for one test, removed with everything in it at the end.
class TempDir
{
public:
    explicit TempDir(const std::filesystem::path& Prefix = "poramina-test-")
        : FPath(MakeTempFolder(Prefix))
    {
    }
    ~TempDir() { RemoveTree(FPath); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (FPath / name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The process's current folder set to Folder for the object's lifetime.
class TCurrentFolder
{
public:
    explicit TCurrentFolder(const std::filesystem::path& Folder)
        : FBefore(std::filesystem::current_path())
    {
        std::filesystem::current_path(Folder);
    }
    ~TCurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(FBefore, ignored);
    }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path FBefore;
};
