// deal-loop LAYOUT [ROUNDS]: Deal of the games 1 to 10,000 on a board with the layout's cells, as
// the game deals them, timed over ROUNDS rounds (5 unless given); prints the median time a game.
// The same source is built natively and for WebAssembly, so that the two can be compared on one
// machine (scripts/web-bench.sh).

#include "DealCheck.h"
#include "poramina.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: deal-loop LAYOUT [ROUNDS]\n");
        return 2;
    }
    try {
        constexpr int32_t Games = 10000;
        const int rounds = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
        const TLayout layout = TLayout::FromFile(argv[1]);
        TBoard board;
        std::vector<double> perGame;
        int64_t checksum = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int32_t number = 1; number <= Games; ++number) {
                layout.ApplyTo(board);
                board.Deal(number);
                checksum += board.GetCell(number % GridX, number % GridY, 0);
            }
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            perGame.push_back(took.count() / Games);
        }
        std::sort(perGame.begin(), perGame.end());
        std::printf("%.3f us a game (median of %d rounds of %d games; checksum %lld)\n",
                    perGame[perGame.size() / 2], rounds, Games, static_cast<long long>(checksum));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deal-loop: %s\n", error.what());
        return 2;
    }
}
