#pragma once
// The play: the main window's state and every one of its handlers, and the picture of the play
// area. A front end calls a handler for each event and shows what the flow hands its window.

#include "Geometry.h"
#include "Menu.h"
#include "Picture.h"
#include "Score.h"
#include "Window.h"
#include "poramina.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fills Picture with the background and paints every tile of Board on it, lower layers first;
// Faces is the tile sheet doubled.
void DrawTiles(TPicture& Picture, const TBoard& Board, const TPicture& Faces);

class TGame
{
public:
    // TileSheet: the 153 x 112 sheet of the 36 faces.
    TGame(TWindow& Window, TPicture TileSheet);
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool& CanClose);
    // The menu's commands. Each does nothing while its item is greyed, however it arrives.
    void N1Click();
    void S1Click();
    // 選択 with Entry in place of the number dialog's answer (a link to a game): the end-of-game
    // question first, where a board exists. False, asking and starting nothing, for an entry the
    // game number rule refuses.
    bool SelectEntry(std::string_view Entry);
    void R1Click();
    void T1Click();
    void O1Click() {}
    void U1Click();
    void X1Click();
    void H1Click() {}
    void AreaImageMouseMove(int32_t X, int32_t Y);
    void AreaImageMouseDown(TMouseButton Button, int32_t X, int32_t Y);
    void AreaImageMouseUp(TMouseButton Button, int32_t X, int32_t Y);

    void DrawBoard();
    // Stores the position of the tile under the point; leaves Position as it was without a hit.
    void PickTile(std::optional<TXYZ>& Position, int32_t X, int32_t Y) const;
    bool TileAt(int32_t X, int32_t Y, int32_t Z) const;

    // Whether Item can be chosen now, by the rule of the menu table: the state every front end
    // shows.
    bool ItemEnabled(TMenuItem Item) const;

    // The play area as last painted.
    const TPicture& Picture() const { return FPicture; }

    // The game state, for looking at.
    const TBoard* Board() const { return FBoard.get(); }
    const TBoard* UndoBoard() const { return FUndoBoard.get(); }
    const TScore& Score() const { return *FScore; }
    const std::optional<TXYZ>& Selected() const { return FSelected; }
    int32_t Selecting() const { return FSelecting; }
    int32_t GameNumber() const { return FGameNumber; }
    bool Played() const { return FPlayed; }
    bool LeftDown() const { return FLeftDown; }
    bool RightDown() const { return FRightDown; }
    int32_t HoverKind() const { return FHoverKind; }
    int32_t HoverKind2() const { return FHoverKind2; }
    const std::string& AppDir() const { return FAppDir; }
    std::string ScoreFile() const { return FAppDir + "score.ini"; }

private:
    void ShowItem(TMenuItem Item);
    void StartGame(int32_t Number);
    std::string FileToSave() const;
    bool AskEndOfGame(); // false when the player answers No
    void TakeSelectedPairWith(const TXYZ& Second);
    void CopyFace(TPicture& Picture, int32_t Kind, const TRect& Target) const;
    void MakeFaces();
    void DrawFrame(const TXYZ& Tile);
    void RestoreTiles(bool TilesRedrawn);
    void DrawOverlays();

    TWindow& FWindow;
    const TPicture FTileSheet;
    TPicture FFaces;        // the tile sheet doubled, ready to copy; made for the first board drawn
    TPicture FPicture;      // the play area
    TPicture FTilesPicture; // the background and tiles last drawn
    std::optional<TCells> FDrawnCells; // the cells they were drawn from
    // Where the picture differs from FTilesPicture: the previews and the frame painted over the
    // tiles last time. Unset when the picture holds something else (the empty area).
    struct TOverlays
    {
        std::array<TRect, 3> Rects{};
        size_t Count = 0;
        void Add(const TRect& Rect) { Rects[Count++] = Rect; }
    };
    std::optional<TOverlays> FOverlays;

    std::string FAppDir;
    bool FMakeAppDir = false; // FAppDir is the player's own folder, made by the first result
    std::unique_ptr<TBoard> FBoard;
    std::unique_ptr<TBoard> FUndoBoard;
    std::unique_ptr<TScore> FScore;
    int32_t FGameNumber = 0;
    bool FPlayed = false;
    bool FGameDealt = false; // R1's rule: a game has been dealt since start-up
    // U1's rule: set by a removal, cleared by Undo and by a game dealt. It differs from
    // FUndoBoard only after a deal that raised, which drops the undo copy and leaves the menu
    // as it was.
    bool FUndoable = false;
    bool FLeftDown = false;
    bool FRightDown = false;
    std::optional<TXYZ> FSelected;
    int32_t FSelecting = 0;
    int32_t FHoverKind = 0;
    int32_t FHoverKind2 = 0;
};
