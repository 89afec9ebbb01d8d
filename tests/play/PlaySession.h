/*
 * The constructor points the executable folder at a fresh temporary folder before FormCreate runs,
 * so the game's score.ini is the file ScorePath names, and the destructor clears that setting and
 * deletes the folder. Each hand action turns a tile into a point through PointOn and sends the
 * game the mouse events it would get from the window. Select queues the fake window's answers
 * before the command asks for them. Keys reads the stored file back.
 */
#pragma once
// One game flow over a fake window, with score.ini in a fresh folder, and the player's hands:
// clicks that land on a tile's top surface, found through the flow's own picking.

#include "AreaPoints.h"
#include "Deals.h"
#include "FakeWindow.h"
#include "Files.h"
#include "Game.h"
#include "platform/ExecutableFolder.h"
#include "platform/IniFile.h"
#include "poramina.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TPlaySession
{
public:
    TPlaySession()
    {
        FFolder = MakeTempFolder("play-");
        SetExecutableFolder(FFolder.string() + "/");
        // The fake window is given the game before FormCreate, which may already call back into
        // it.
        Window.Game = &Game;
        Game.FormCreate();
    }
    ~TPlaySession()
    {
        SetExecutableFolder({});
        // The error_code overload of remove_all reports failure instead of throwing, so a leftover
        // file cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    TPlaySession(const TPlaySession&) = delete;
    TPlaySession& operator=(const TPlaySession&) = delete;

    std::filesystem::path ScorePath() const { return FFolder / "score.ini"; }

    std::optional<TPoint> PointOn(const TXYZ& Tile) const { return ::PointOn(Game, Tile); }
    TPoint BlankPoint() const { return ::BlankPoint(Game); }

    // Returns false and sends nothing when the tile has no point on its top surface.
    bool Click(const TXYZ& Tile, TMouseButton Button = TMouseButton::Left)
    {
        const auto point = PointOn(Tile);
        if (!point)
            return false;
        ClickAt(*point, Button);
        return true;
    }
    void ClickAt(TPoint Point, TMouseButton Button = TMouseButton::Left)
    {
        // A click is a press followed by a release at the same point, in that order.
        Game.AreaImageMouseDown(Button, Point.X, Point.Y);
        Game.AreaImageMouseUp(Button, Point.X, Point.Y);
    }
    bool MoveOnto(const TXYZ& Tile)
    {
        const auto point = PointOn(Tile);
        if (point)
            Game.AreaImageMouseMove(point->X, point->Y);
        return point.has_value();
    }
    // Because of the short-circuit &&, the second tile is clicked only if the first one could be.
    bool Remove(const TXYZ& First, const TXYZ& Second) { return Click(First) && Click(Second); }

    // Starts game Number through the Select command.
    bool Select(int32_t Number)
    {
        // With a game on the board, the command first asks whether to end it, so a Yes is queued
        // for that box ahead of the number.
        if (Game.Board())
            Window.BoxAnswers.push_back(mrYes);
        Window.NumberAnswers.push_back(Number);
        Game.S1Click();
        // Succeeds only if a board is up and it carries the requested number, so a refused number
        // or a declined box returns false.
        return Game.Board() && Game.GameNumber() == Number;
    }

    // The five stored keys; a missing one reads as INT32_MIN.
    struct TKeys
    {
        int32_t Win, Lose, WStreak, LStreak, Now;
        bool operator==(const TKeys&) const = default;
    };
    static constexpr int32_t Missing = INT32_MIN;
    TKeys Keys() const
    {
        const TIniFile ini(ScorePath().string());
        auto key = [&](const char* name) { return ini.ReadInteger("SCORE", name, Missing); };
        return {key("WIN"), key("LOSE"), key("WSTREAK"), key("LSTREAK"), key("NOW")};
    }

    TFakeWindow Window;
    // Members are built in declaration order, so Window already exists when Game is built from it.
    TGame Game{Window, ShippedTileSheet()};

private:
    std::filesystem::path FFolder;
};
