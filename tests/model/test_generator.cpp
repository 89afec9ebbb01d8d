#include "MTmain.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
using TSeed = void (*)(int32_t);
using TNext = double (*)();

// What the running program exports under Name, looked up the way another program would.
template <class TFunction> TFunction Exported(const char* Name)
{
#ifdef _WIN32
    // Through void (*)(), which converts to any function type without a warning.
    using TAny = void (*)();
    return reinterpret_cast<TFunction>(
        reinterpret_cast<TAny>(GetProcAddress(GetModuleHandleW(nullptr), Name)));
#else
    void* self = dlopen(nullptr, RTLD_NOW);
    auto* function = self ? reinterpret_cast<TFunction>(dlsym(self, Name)) : nullptr;
    if (self)
        dlclose(self);
    return function;
#endif
}

std::vector<uint32_t> Words(size_t count)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i)
        words.push_back(genrand_word());
    return words;
}
} // namespace

// The generator is process-global; this test must run before anything seeds it, so it runs in a
// child process of its own.
bool UnseededSequenceIsRight()
{
    const double a = genrand();
    const double b = genrand();
    const double c = genrand();
    return a == 0.8173300598282367 && b == 0.9990608994849026 && c == 0.510354372439906;
}

// The generator is process-global and other tests seed it, so the unseeded start is looked at in a
// child process of its own, forked before anything in it draws.
TEST(GeneratorDeathTest, UnseededStartsAsSeed4357)
{
    EXPECT_EXIT(std::exit(UnseededSequenceIsRight() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Generator, Seed4357GivesTheUnseededSequence)
{
    sgenrand(4357);
    EXPECT_EQ(Words(3), (std::vector<uint32_t>{3510405877u, 4290933890u, 2191955339u}));
}

TEST(Generator, SeedOneWordsAcrossTheSecondRefill)
{
    sgenrand(1);
    const auto words = Words(626);
    EXPECT_EQ(words[0], 3796174982u);
    EXPECT_EQ(words[1], 4182529786u);
    EXPECT_EQ(words[2], 2180050607u);
    EXPECT_EQ(words[623], 751518116u);
    EXPECT_EQ(words[624], 1141860845u);
    EXPECT_EQ(words[625], 3819219948u);
}

TEST(Generator, DoublesAreTheWordsOver2To32)
{
    sgenrand(1);
    EXPECT_EQ(genrand(), 0.883865864481777);
    EXPECT_EQ(genrand(), 0.9738211021758616);
    EXPECT_EQ(genrand(), 0.5075825860258192);
}

TEST(Generator, HighestGameNumber)
{
    sgenrand(1000000);
    EXPECT_EQ(Words(3), (std::vector<uint32_t>{1662953150u, 1210155784u, 3035648858u}));
}

TEST(Generator, TopBitOfTheSeedIsIgnored)
{
    sgenrand(1);
    const auto expected = Words(700);
    sgenrand(-2147483647);
    EXPECT_EQ(Words(700), expected);
}

TEST(Generator, SeedWithZeroLowBitsGivesZeroForEver)
{
    for (int32_t seed : {0, static_cast<int32_t>(0x80000000u)}) {
        sgenrand(seed);
        for (uint32_t w : Words(1300))
            ASSERT_EQ(w, 0u) << "seed " << seed;
    }
}

TEST(Generator, IndexDrawsAreTheUpperHalfOfTheProduct)
{
    struct Case
    {
        uint32_t word, n, index;
    } cases[] = {{3796174982u, 18, 15}, {3796174982u, 144, 127},
                 {3796174982u, 72, 63}, {2180050607u, 72, 36},
                 {0u, 144, 0},          {0xffffffffu, 144, 143}};
    for (const Case& c : cases) {
        EXPECT_EQ(IndexFromWord(c.word, c.n), c.index) << c.word << " below " << c.n;
        EXPECT_EQ(IndexFromWord(c.word, c.n), static_cast<uint32_t>(c.word / 4294967296.0 * c.n));
    }
}

TEST(Generator, BothFunctionsAreExportedByName)
{
    const TSeed seed = Exported<TSeed>("sgenrand");
    const TNext next = Exported<TNext>("genrand");
    ASSERT_NE(seed, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(seed, &sgenrand);
    EXPECT_EQ(next, &genrand);
    seed(1);
    EXPECT_EQ(next(), 0.883865864481777);
}

#ifdef _WIN32
namespace {
// The names in the running program's export table, in the table's order.
std::vector<std::string> ExportedNames()
{
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> names;
    if (entry.VirtualAddress == 0)
        return names;
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* offsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + offsets[i]));
    return names;
}
} // namespace

// Only the generator is exported, genrand first.
TEST(Generator, ExportTableHoldsTheTwoFunctionsAlone)
{
    EXPECT_EQ(ExportedNames(), (std::vector<std::string>{"genrand", "sgenrand"}));
}
#endif
