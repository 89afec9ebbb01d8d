// The repaint that runs on every pointer movement over a tile, beside one plain fill of the play
// area's picture, and the pick that precedes it.

#include "Application.h"
#include "GameForm.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {
// One application and one window with a dealt game for every benchmark of this file.
TForm1& DealtForm()
{
    static int argc = 1;
    static char name[] = "poramina-bench";
    static char* argv[] = {name, nullptr};
    static TApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new TApplication(argc, argv);
    }();
    static TForm1* form = [] {
        (void)application;
        SetExecutableFolder(std::filesystem::temp_directory_path().string() + "/");
        std::filesystem::current_path(std::filesystem::path(LAYOUT_FILE).parent_path());
        auto* f = new TForm1;
        f->N1Click(); // no game yet, so nothing is asked
        return f;
    }();
    return *form;
}

void BM_PlainFill(benchmark::State& state)
{
    QImage& picture = DealtForm().AreaImage->Picture();
    for (auto _ : state) {
        picture.fill(QColor(0, 128, 0));
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PlainFill);

void BM_DrawBoard(benchmark::State& state)
{
    TForm1& form = DealtForm();
    if (!form.Board() || form.Board()->Count() != TileCount)
        state.SkipWithError("no full board");
    for (auto _ : state) {
        form.DrawBoard();
        benchmark::DoNotOptimize(form.AreaImage->Picture().constBits());
    }
}
BENCHMARK(BM_DrawBoard);

void BM_PickTile(benchmark::State& state)
{
    TForm1& form = DealtForm();
    int64_t hits = 0;
    for (auto _ : state) {
        for (int y = 0; y < 510; y += 17)
            for (int x = 0; x < 612; x += 17) {
                std::optional<TXYZ> picked;
                form.PickTile(picked, x, y);
                hits += picked.has_value();
            }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["points"] = 36 * 30;
}
BENCHMARK(BM_PickTile);

const bool registered =
    AddRatioTarget({"DrawBoard / plain fill", "BM_DrawBoard", "BM_PlainFill", 3, true});
} // namespace
