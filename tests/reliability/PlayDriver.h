#pragma once
// Playing the main window from a test as a player would: a stand-in player answers every box and
// dialog through the modal seam, and clicks land on pixels where a tile's top surface shows.
// The board is judged from its cells alone, by the rules of the game, not by asking the board.

#include "Application.h"
#include "platform/ExecutableFolder.h"
#include "GameForm.h"
#include "Geometry.h"
#include "Modal.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "poramina.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// --- the stand-in player ---------------------------------------------------------------------

struct TSeenRequest
{
    TModalRequest::TKind Kind = TModalRequest::TKind::MessageBox;
    QString Text;
    QString Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    bool operator==(const TSeenRequest&) const = default;
};

inline TSeenRequest Box(const char* Text, const char* Caption, TButtons Buttons = TButtons::Ok,
                        TBoxIcon Icon = TBoxIcon::None)
{
    return {TModalRequest::TKind::MessageBox, QString::fromUtf8(Text), QString::fromUtf8(Caption),
            Buttons, Icon};
}

inline TSeenRequest DialogSeen(const QString& Caption)
{
    return {TModalRequest::TKind::Dialog, {}, Caption, TButtons::Ok, TBoxIcon::None};
}

inline const TSeenRequest EndQuestion = Box("このゲームを終了しますか？", "確認", TButtons::YesNo);
inline const TSeenRequest WinBox = Box("あなたの勝ちです！", "ゲームオーバー");
inline const TSeenRequest DeadEndBox = Box("手詰まりです", "警告");
inline const TSeenRequest EraseConfirmation = Box("成績を消去します", "警告", TButtons::OkCancel);

// The error box for a message, as the application shows what a handler raised.
inline TSeenRequest ErrorBox(const std::string& Message)
{
    return {TModalRequest::TKind::MessageBox, QString::fromStdString(Message) + ".",
            QString::fromUtf8(ApplicationTitle), TButtons::Ok, TBoxIcon::Stop};
}

// Answers for the player:
// - the Yes/No question: the next of Answers, Yes when there is none;
// - OK and OK/Cancel boxes: OK;
// - the game number dialog: types each of NumberEntries in turn and presses OK after each (an
//   empty entry keeps the number the dialog offers); when the entries run out before the dialog
//   has ended, it is closed by its close box;
// - the results dialog: Clear, confirmed, when EraseResults is set, OK otherwise.
// Every request is noted in Seen.
class TStandInPlayer
{
public:
    TStandInPlayer()
    {
        SetModalResponder([this](const TModalRequest& Request) { return Respond(Request); });
    }
    ~TStandInPlayer() { SetModalResponder({}); }
    TStandInPlayer(const TStandInPlayer&) = delete;
    TStandInPlayer& operator=(const TStandInPlayer&) = delete;

    std::deque<int> Answers;
    std::vector<QString> NumberEntries;
    bool EraseResults = false;
    std::vector<TSeenRequest> Seen;

    std::vector<TSeenRequest> Take() { return std::exchange(Seen, {}); }

private:
    int Respond(const TModalRequest& Request)
    {
        Seen.push_back(
            {Request.Kind, Request.Text, Request.Caption, Request.Buttons, Request.Icon});
        if (Request.Kind == TModalRequest::TKind::Dialog) {
            if (auto* numbers = dynamic_cast<TForm2*>(Request.Dialog))
                return WorkNumberDialog(*numbers);
            if (auto* results = dynamic_cast<TForm3*>(Request.Dialog)) {
                (EraseResults ? results->ClearButton : results->OkButton)->click();
                return results->result();
            }
            Request.Dialog->reject();
            return Request.Dialog->result();
        }
        if (Request.Buttons == TButtons::YesNo) {
            if (Answers.empty())
                return mrYes;
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return mrOk;
    }

    int WorkNumberDialog(TForm2& Dialog)
    {
        const std::vector<QString> entries = std::exchange(NumberEntries, {});
        for (const QString& entry : entries) {
            if (!entry.isEmpty())
                Dialog.NumberEdit->setText(entry);
            Dialog.OKButton->click();
            if (Dialog.result() == mrOk)
                return mrOk;
        }
        Dialog.reject();
        return Dialog.result();
    }
};

// --- the board by the rules --------------------------------------------------------------------

inline int32_t CellAt(const TCells& Cells, const TXYZ& P)
{
    return Cells[CellIndex(P.X, P.Y, P.Z)];
}

inline bool EmptyAt(const TCells& Cells, int32_t X, int32_t Y, int32_t Z)
{
    return InGrid(X, Y, Z) && Cells[CellIndex(X, Y, Z)] == 0;
}

// Free: nothing on it, and its left or its right side open; outside the grid blocks.
inline bool FreeByRule(const TCells& Cells, const TXYZ& P)
{
    if (!InGrid(P.X, P.Y, P.Z) || CellAt(Cells, P) <= 0)
        return false;
    if (P.Z < GridZ - 1)
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                if (!EmptyAt(Cells, P.X + dx, P.Y + dy, P.Z + 1))
                    return false;
    const auto sideOpen = [&](int32_t x) {
        return EmptyAt(Cells, x, P.Y - 1, P.Z) && EmptyAt(Cells, x, P.Y, P.Z) &&
               EmptyAt(Cells, x, P.Y + 1, P.Z);
    };
    return sideOpen(P.X - 2) || sideOpen(P.X + 2);
}

inline std::vector<TXYZ> TilesOf(const TCells& Cells)
{
    std::vector<TXYZ> tiles;
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (Cells[CellIndex(x, y, z)] > 0)
                    tiles.emplace_back(x, y, z);
    return tiles;
}

inline std::vector<TXYZ> FreeTilesByRule(const TCells& Cells)
{
    std::vector<TXYZ> free;
    for (const TXYZ& p : TilesOf(Cells))
        if (FreeByRule(Cells, p))
            free.push_back(p);
    return free;
}

// The free pairs of one kind, each once.
inline std::vector<std::pair<TXYZ, TXYZ>> FreePairs(const TCells& Cells)
{
    const std::vector<TXYZ> free = FreeTilesByRule(Cells);
    std::vector<std::pair<TXYZ, TXYZ>> pairs;
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (CellAt(Cells, free[i]) == CellAt(Cells, free[j]))
                pairs.emplace_back(free[i], free[j]);
    return pairs;
}

inline int32_t NonzeroCells(const TCells& Cells)
{
    int32_t n = 0;
    for (const int32_t c : Cells)
        n += c != 0 ? 1 : 0;
    return n;
}

// --- where to click ----------------------------------------------------------------------------

// The tile whose top surface shows at a pixel of the play area, as the picture is painted: lower
// layers first, then rows and columns in order, each tile covering what was painted before. None
// when the pixel shows a front edge or the background.
inline std::optional<TXYZ> VisibleTopAt(const TCells& Cells, int32_t Px, int32_t Py)
{
    if (Px < 0 || Px >= AreaWidth || Py < 0 || Py >= AreaHeight)
        return std::nullopt;
    const int32_t column = Px / StepX;
    for (int32_t z = GridZ - 1; z >= 0; --z) {
        // Rows whose drawn tile can reach the pixel, latest painted first.
        const int32_t lowest = (Py - 22 + LayerRise * z) / StepY + 1;
        for (int32_t y = lowest; y >= lowest - 3; --y)
            for (int32_t x = column; x >= column - 1; --x) {
                if (!InGrid(x, y, z) || Cells[CellIndex(x, y, z)] <= 0)
                    continue;
                const TRect r = TileRect(x, y, z);
                if (Px < r.Left || Px >= r.Right || Py < r.Top || Py >= r.Bottom)
                    continue;
                if (Py >= r.Bottom - EdgeHeight)
                    return std::nullopt;
                return TXYZ(x, y, z);
            }
    }
    return std::nullopt;
}

// A pixel where the tile's top surface shows: a random one when a few tries find it, else the
// first in a scan. None when no part of it shows.
inline std::optional<QPoint> PointOnTile(const TCells& Cells, const TXYZ& Tile,
                                         std::mt19937& Random)
{
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    std::uniform_int_distribution<int32_t> across(r.Left, r.Right - 1);
    std::uniform_int_distribution<int32_t> down(r.Top, r.Bottom - EdgeHeight - 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QPoint p(across(Random), down(Random));
        if (VisibleTopAt(Cells, p.x(), p.y()) == Tile)
            return p;
    }
    for (int32_t y = r.Top; y < r.Bottom - EdgeHeight; y += 2)
        for (int32_t x = r.Left; x < r.Right; x += 2)
            if (VisibleTopAt(Cells, x, y) == Tile)
                return QPoint(x, y);
    return std::nullopt;
}

// A pixel of the green background, where no tile is drawn at all.
inline std::optional<QPoint> PointBesideTiles(const TCells& Cells, std::mt19937& Random)
{
    std::uniform_int_distribution<int32_t> x(0, AreaWidth - 1);
    std::uniform_int_distribution<int32_t> y(0, AreaHeight - 1);
    const std::vector<TXYZ> tiles = TilesOf(Cells);
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QPoint p(x(Random), y(Random));
        bool beside = true;
        for (const TXYZ& t : tiles) {
            const TRect r = TileRect(t.X, t.Y, t.Z);
            if (p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom)
                beside = false;
        }
        if (beside)
            return p;
    }
    return std::nullopt;
}

// --- the window's input, through the application --------------------------------------------

// A mouse event as the play area receives it, through the application object, which shows what
// the handler raises.
inline void SendMouse(TForm1& Form, QEvent::Type Type, Qt::MouseButton Button, QPoint Point)
{
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Button) : Qt::MouseButtons();
    QMouseEvent event(Type, QPointF(Point), QPointF(Form.AreaImage->mapToGlobal(Point)), Button,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.AreaImage, &event);
}

// A menu command as its function key hands it over: the shortcut event, sent to the menu item
// through the application object, which the item turns into its triggered signal (a greyed
// item ignores it). Retry, which has no key, takes the same last step from the menu.
inline void SendCommand(QAction* Item)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QShortcutEvent event(Item->shortcut(), nullptr);
#else
    QShortcutEvent event(Item->shortcut(), 0);
#endif
    QCoreApplication::sendEvent(Item, &event);
}
