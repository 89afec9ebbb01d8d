/*
 * Runs a game of taking free tiles in pairs: menu and mouse handlers change the board, its
 * one-step undo copy, the selection and the score, and DrawBoard hands the window a new picture of
 * the play area after most changes. The menu handlers with a body check their item against the
 * menu table first, and those that replace a board go through AskEndOfGame, which may drop the
 * board and record a loss. A first left click selects a free tile and a second on a free tile
 * removes the pair through TakeSelectedPairWith. FormCreate loads the score that result recording
 * and the score dialog dereference, so it must run before them.
 */
#include "Game.h"

#include "Boxes.h"
#include "GameNumberEntry.h"
#include "Texts.h"
#include "platform/Assert.h"
#include "platform/Errors.h"
#include "platform/InstalledGame.h"
#include "platform/Random.h"

#include <utility>

namespace {
const char* const LayoutFileName = "dragon.pzl";
constexpr uint32_t Background = Rgb(0, 128, 0);
constexpr uint32_t FrameColour = Rgb(0, 0, 255);
// Also the margin DrawOverlays puts around the selected tile when noting the area to restore,
// wider than the FrameWidth - FrameWidth / 2 pixels the frame reaches outside the tile.
constexpr int32_t FrameWidth = 4;
} // namespace

// Both area pictures start as one colour at the area size, so they hold no pixel memory until
// first drawn on.
TGame::TGame(TWindow& Window, TPicture TileSheet)
    : FWindow(Window), FTileSheet(std::move(TileSheet)), FPicture(AreaWidth, AreaHeight),
      FTilesPicture(AreaWidth, AreaHeight)
{
}

TGame::~TGame()
{
    // FormDestroy only resets owners, so it does nothing more when a front end has already called
    // it.
    FormDestroy();
}

void TGame::FormCreate()
{
    Randomize();
    // A second FormCreate starts from an empty area: no board, undo copy or selection survives it.
    FBoard.reset();
    FUndoBoard.reset();
    FSelected.reset();
    const TResultsFolder results = ResultsFolder();
    // FAppDir is set before ScoreFile is read below, since ScoreFile appends the file name to it.
    FAppDir = results.Path;
    FMakeAppDir = results.MakeWhenMissing;
    FScore = LoadScore(ScoreFile());
    // With no board this paints the plain background.
    DrawBoard();
}

// The player's results folder of an installed game is made by the first result; a folder that
// cannot be made shows as the write error of that result.
std::string TGame::FileToSave() const
{
    if (FMakeAppDir)
        MakeFolders(FAppDir);
    return ScoreFile();
}

void TGame::FormDestroy()
{
    FScore.reset();
    FBoard.reset();
    FUndoBoard.reset();
}

void TGame::FormCloseQuery(bool& CanClose)
{
    // This handler only clears CanClose, so a refusal made elsewhere stands.
    if (!AskEndOfGame())
        CanClose = false;
}

bool TGame::AskEndOfGame()
{
    // After a win the board is already gone, so ending then asks nothing and records nothing.
    if (!FBoard)
        return true;
    const TBox question = EndOfGameQuestion();
    if (!Confirms(question, FWindow.ShowMessageBox(question)))
        return false;
    // A loss is recorded only when a pair has been taken in this game; a board left untouched
    // costs nothing.
    FBoard.reset();
    if (FPlayed)
        RecordLoss(*FScore, FileToSave());
    return true;
}

void TGame::N1Click()
{
    if (!ItemEnabled(TMenuItem::N1))
        return;
    if (!AskEndOfGame())
        return;
    // The +1 puts Random's result on the game numbers, which CheckGameNumber takes from 1 up.
    StartGame(Random(HighestGameNumber) + 1);
}

void TGame::S1Click()
{
    if (!ItemEnabled(TMenuItem::S1))
        return;
    if (!AskEndOfGame())
        return;
    // A new entry for each opening, so each dialog is seeded afresh and offers its own number.
    TGameNumberEntry entry;
    if (const std::optional<int32_t> number = FWindow.RunGameNumberDialog(entry)) {
        StartGame(*number);
        return;
    }
    // Cancelled: the question above may already have dropped the board, so the caption and area go
    // back to their empty state rather than to the old game.
    FWindow.SetCaption(CaptionBase);
    DrawBoard();
}

bool TGame::SelectEntry(std::string_view Entry)
{
    const std::optional<int32_t> number = CheckGameNumber(Entry);
    if (!number)
        return false;
    if (AskEndOfGame())
        StartGame(*number);
    return true;
}

void TGame::R1Click()
{
    if (!ItemEnabled(TMenuItem::R1))
        return;
    if (!AskEndOfGame())
        return;
    StartGame(FGameNumber);
}

void TGame::T1Click()
{
    if (!ItemEnabled(TMenuItem::T1))
        return;
    // The score dialog's No answer is the one that erases the results.
    if (FWindow.RunScoreDialog(ScoreTexts(*FScore)) == mrNo)
        EraseScore(FScore, FileToSave());
}

void TGame::U1Click()
{
    if (!ItemEnabled(TMenuItem::U1))
        return;
    ASSERT_PLAIN(FUndoBoard != nullptr);
    // The selection belongs to the board being replaced, so it goes with it.
    FSelected.reset();
    FSelecting = 0;
    // Moving leaves FUndoBoard empty, so one removal can be undone and no more.
    FBoard = std::move(FUndoBoard);
    FUndoable = false;
    // Greys U1 again now that FUndoable is false.
    ShowItem(TMenuItem::U1);
    DrawBoard();
}

bool TGame::ItemEnabled(TMenuItem Item) const
{
    // The state is the menu table's rule read against this game's flags; the return after the
    // switch covers a value outside the enumeration.
    switch (MenuEntry(Item).Enabled) {
    case TWhenEnabled::Always:
        return true;
    case TWhenEnabled::Never:
        return false;
    case TWhenEnabled::AfterFirstGame:
        return FGameDealt;
    case TWhenEnabled::WhileUndoable:
        return FUndoable;
    }
    return false;
}

void TGame::ShowItem(TMenuItem Item)
{
    FWindow.SetItemEnabled(Item, ItemEnabled(Item));
}

void TGame::X1Click()
{
    if (!ItemEnabled(TMenuItem::X1))
        return;
    FWindow.CloseWindow();
}

void TGame::StartGame(int32_t Number)
{
    // Play state is cleared before the layout is read, so a deal that raises leaves no selection,
    // hover preview or undo copy of the previous game.
    FGameNumber = Number;
    FHoverKind = 0;
    FHoverKind2 = 0;
    FSelected.reset();
    FUndoBoard.reset();
    FSelecting = 0;
    FPlayed = false;
    FBoard = std::make_unique<TBoard>();
    FBoard->LoadFromFile(LayoutFileName);
    try {
        FBoard->Deal(FGameNumber);
    } catch (const EDealRefused&) {
        // A refused deal leaves the board as loaded, and a tile the layout held would be picked
        // with no free list to test it against. Leave no tiles, as a layout that won't load does.
        FBoard = std::make_unique<TBoard>();
        // FGameDealt, FUndoable, the menu and the caption stay as they were, since the rethrow
        // skips the lines that change them.
        throw;
    }
    // From the first successful deal on, R1 stays enabled.
    FGameDealt = true;
    FUndoable = false;
    ShowItem(TMenuItem::R1);
    ShowItem(TMenuItem::U1);
    FWindow.SetCaption(GameCaption(FGameNumber));
    DrawBoard();
}

void TGame::AreaImageMouseMove(int32_t X, int32_t Y)
{
    // The cursor drops back to the arrow on each move and becomes the hand only over a free tile.
    FWindow.SetAreaCursor(TCursor::Arrow);
    if (!FBoard)
        return;
    std::optional<TXYZ> picked;
    PickTile(picked, X, Y);
    // A point over no tile leaves the preview and the picture as they were.
    if (!picked)
        return;
    // Hovering fills the first preview slot before a tile is selected and the second while one is.
    int32_t& preview = FSelecting == 0 ? FHoverKind : FHoverKind2;
    if (FBoard->IsFree(picked->X, picked->Y, picked->Z)) {
        FWindow.SetAreaCursor(TCursor::Hand);
        preview = FBoard->GetCell(picked->X, picked->Y, picked->Z);
    } else {
        // A tile that is not free clears that preview to 0.
        preview = 0;
    }
    DrawBoard();
}

void TGame::AreaImageMouseDown(TMouseButton Button, int32_t X, int32_t Y)
{
    if (!FBoard)
        return;
    // FLeftDown ignores a second left press with no release between them.
    if (Button == TMouseButton::Left && !FLeftDown) {
        if (FSelecting == 0) {
            // PickTile leaves FSelected untouched on a miss, so it must start empty for a miss to
            // select nothing.
            ASSERT_PLAIN(!FSelected);
            PickTile(FSelected, X, Y);
            if (FSelected && FBoard->IsFree(FSelected->X, FSelected->Y, FSelected->Z)) {
                FSelecting = 1;
                DrawBoard();
            } else {
                FSelected.reset();
            }
        } else {
            std::optional<TXYZ> picked;
            PickTile(picked, X, Y);
            // A miss or a tile that is not free keeps the first tile selected.
            if (picked && FBoard->IsFree(picked->X, picked->Y, picked->Z))
                TakeSelectedPairWith(*picked);
        }
    }
    // A right press drops the selection only while a tile is selected.
    if (Button == TMouseButton::Right && !FRightDown && FSelecting == 1) {
        FSelected.reset();
        FSelecting = 0;
        DrawBoard();
    }
    if (Button == TMouseButton::Left)
        FLeftDown = true;
    if (Button == TMouseButton::Right)
        FRightDown = true;
}

void TGame::TakeSelectedPairWith(const TXYZ& Second)
{
    // The copy is taken before removing so that Undo brings back the board as it stood; if nothing
    // is removed it is dropped and the selection kept.
    auto copy = FBoard->Clone();
    const int32_t result = FBoard->RemovePair(Second, *FSelected);
    if (result == RemoveNothing)
        return;
    FSelected.reset();
    FHoverKind = 0;
    FUndoBoard = std::move(copy);
    FUndoable = true;
    ShowItem(TMenuItem::U1);
    FSelecting = 0;
    FPlayed = true;
    // Drawn before any box, so the player sees the last pair gone behind the message.
    DrawBoard();
    if (result == RemoveBoardEmpty) {
        FWindow.ShowMessageBox(WonGameBox());
        // Dropping the board after a win means the end-of-game question is not asked and no loss
        // follows.
        FBoard.reset();
        RecordWin(*FScore, FileToSave());
    } else if (result == RemoveDeadEnd) {
        FWindow.ShowMessageBox(NoPairsLeftBox());
        // The board stays for Undo, and clearing FPlayed keeps the end-of-game question from
        // recording a second loss for the same game.
        FPlayed = false;
        RecordLoss(*FScore, FileToSave());
    }
}

void TGame::AreaImageMouseUp(TMouseButton Button, int32_t, int32_t)
{
    // Clearing the flags re-arms the press handlers; the point is not needed.
    if (Button == TMouseButton::Left)
        FLeftDown = false;
    if (Button == TMouseButton::Right)
        FRightDown = false;
}

bool TGame::TileAt(int32_t X, int32_t Y, int32_t Z) const
{
    // Requires a board; the mouse handlers reach PickTile only when one exists.
    ASSERT_MSG(FBoard != nullptr, "えー。");
    return TileOfBoardAt(*FBoard, X, Y, Z);
}

void TGame::PickTile(std::optional<TXYZ>& Position, int32_t X, int32_t Y) const
{
    // The callback lets PickTileAt test positions against this game's board.
    if (const auto hit =
            PickTileAt(X, Y, [this](int32_t x, int32_t y, int32_t z) { return TileAt(x, y, z); }))
        Position = hit;
}

namespace {
void CopyDoubledFace(TPicture& Picture, const TPicture& Faces, int32_t Kind, const TRect& Target)
{
    // FaceRect is in the sheet's own pixels; doubling its corners addresses the same face in the
    // doubled sheet, e.g. {10, 0, 20, 14} becomes {20, 0, 40, 28}, copied with its top-left at
    // Target's.
    const TRect face = FaceRect(Kind);
    Picture.CopyFrom(Faces, {2 * face.Left, 2 * face.Top, 2 * face.Right, 2 * face.Bottom},
                     Target.Left, Target.Top);
}
} // namespace

void DrawTiles(TPicture& Picture, const TBoard& Board, const TPicture& Faces)
{
    Picture.Fill(Background);
    // z is outermost so tiles of higher layers are painted over those below; cells of 0 or less
    // hold no tile.
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (const int32_t kind = Board.GetCell(x, y, z); kind > 0)
                    CopyDoubledFace(Picture, Faces, kind, TileRect(x, y, z));
}

void TGame::CopyFace(TPicture& Picture, int32_t Kind, const TRect& Target) const
{
    CopyDoubledFace(Picture, FFaces, Kind, Target);
}

// The outline through the corners (L, T), (L, B - 12), (R, B - 12), (R, T) of the tile's top
// surface, drawn with a square pen of FrameWidth pixels centred on each line.
void TGame::DrawFrame(const TXYZ& Tile)
{
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    const int32_t bottom = r.Bottom - EdgeHeight;
    // With FrameWidth 4, before and after are both 2, so each line is 4 pixels thick and centred
    // on the edge; an odd width would put the extra pixel after.
    constexpr int32_t before = FrameWidth / 2, after = FrameWidth - before;
    FPicture.FillRect({r.Left - before, r.Top - before, r.Right + after, r.Top + after},
                      FrameColour);
    FPicture.FillRect({r.Left - before, bottom - before, r.Right + after, bottom + after},
                      FrameColour);
    // The side lines run only between the top and bottom lines, which already cover the corners.
    FPicture.FillRect({r.Left - before, r.Top, r.Left + after, bottom}, FrameColour);
    FPicture.FillRect({r.Right - before, r.Top, r.Right + after, bottom}, FrameColour);
}

void TGame::DrawBoard()
{
    // Unsetting FOverlays makes the next RestoreTiles copy the whole tiles picture over this
    // background; FDrawnCells is kept, so a board with the cells last drawn reuses FTilesPicture.
    if (!FBoard) {
        FPicture.Fill(Background);
        FOverlays.reset();
        FWindow.ShowPicture(FPicture);
        return;
    }
    // Most repaints follow a pointer movement over an unchanged board: the tiles are drawn again
    // only when the cells differ from those last drawn.
    const bool redraw = !FDrawnCells || *FDrawnCells != FBoard->Cells();
    if (redraw) {
        // The faces are made for the first board drawn and kept.
        MakeFaces();
        DrawTiles(FTilesPicture, *FBoard, FFaces);
        FDrawnCells = FBoard->Cells();
    }
    // The old overlays come off before the new ones go on, so a moved preview or frame leaves no
    // trace.
    RestoreTiles(redraw);
    DrawOverlays();
    FWindow.ShowPicture(FPicture);
}

void TGame::MakeFaces()
{
    // A width of 0 marks the faces as not yet made.
    if (FFaces.Width() == 0)
        FFaces = FTileSheet.Doubled();
}

// Brings the picture back to the tiles alone: a whole copy after the tiles changed, else only
// what the last overlays covered.
void TGame::RestoreTiles(bool TilesRedrawn)
{
    // Also when no overlays were noted, as after the empty area was shown.
    if (TilesRedrawn || !FOverlays) {
        FPicture = FTilesPicture;
        return;
    }
    for (size_t i = 0; i < FOverlays->Count; ++i) {
        const TRect& r = FOverlays->Rects[i];
        FPicture.CopyFrom(FTilesPicture, r, r.Left, r.Top);
    }
}

void TGame::DrawOverlays()
{
    // emplace starts a fresh list; at most three areas are noted (two previews and the frame),
    // which the array of three holds.
    FOverlays.emplace().Add(FirstPreviewSlot);
    CopyFace(FPicture, FHoverKind, FirstPreviewSlot);
    if (!FSelected)
        return;
    const TRect tile = TileRect(FSelected->X, FSelected->Y, FSelected->Z);
    // The area reaches FrameWidth beyond the tile's left, top and right, covering the frame's
    // outer half there.
    FOverlays->Add(
        {tile.Left - FrameWidth, tile.Top - FrameWidth, tile.Right + FrameWidth, tile.Bottom});
    DrawFrame(*FSelected);
    // The second preview shows only while a tile is selected.
    FOverlays->Add(SecondPreviewSlot);
    CopyFace(FPicture, FHoverKind2, SecondPreviewSlot);
}
