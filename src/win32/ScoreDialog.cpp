/*
 * Builds the results dialog from captions and right-aligned figure labels, fills the figures from
 * preformatted texts, and closes with mrOk for OK or with mrNo once erasing is confirmed.
 */
#include "ScoreDialog.h"

#include "Boxes.h"
#include "Modal.h"
#include "Texts.h"
#include "platform/win32/WinText.h"

#include <utility>

namespace {
constexpr int LabelHeight = 12;
constexpr int ValueWidth = 78;
} // namespace

TForm3::TForm3(HWND Owner) : TToolDialog(Owner, "成績", 192, 114, 240, 240)
{
    // Captions are sized to their text; the figures are right-aligned in a column, on one line
    // each, however long a value an edited results file holds.
    auto caption = [this](const char* text, int left, int top) {
        return AddLabel(text, left, top, 0, LabelHeight, TAlign::Left);
    };
    // Every figure starts at x = 120 and is ValueWidth wide, so all figures share one right edge.
    auto figure = [this](const char* text, int top) {
        return AddLabel(text, 120, top, ValueWidth, LabelHeight, TAlign::Right, true);
    };
    Label1 = caption("今回", 24, 8);
    Label2 = caption("勝ち", 48, 24);
    wLabel = figure("0", 24);
    Label3 = caption("負け", 48, 40);
    lLabel = figure("0", 40);
    Label4 = caption("勝率", 48, 56);
    wRateLabel = figure("0 %", 56);
    Label5 = caption("通算", 24, 72);
    Label6 = caption("勝ち", 48, 88);
    twLabel = figure("0", 88);
    Label7 = caption("負け", 48, 104);
    tlLabel = figure("0", 104);
    Label8 = caption("勝率", 48, 120);
    tRateLabel = figure("0 %", 120);
    Label9 = caption("最大連勝 / 連敗数", 24, 136);
    rwLabel = figure("0 連勝", 152);
    rlLabel = figure("0 連敗", 168);
    // The current-run line spans the dialog's width, centred, and stays blank until ShowScore
    // fills it.
    nLabel = AddLabel("", 24, 184, 193, LabelHeight, TAlign::Centre, true);
    OkButton = AddButton("OK", 24, 208, 81, 25, OkButtonId);
    ClearButton = AddButton("Clear", 136, 208, 81, 25, ClearButtonId);
}

void TForm3::ShowScore(const TScoreTexts& Texts)
{
    // Each pair refers to its string in Texts without copying it, which holds because Texts
    // outlives the loop.
    const std::pair<HWND, const std::string&> labels[] = {
        {wLabel, Texts.Wins},         {lLabel, Texts.Losses},         {wRateLabel, Texts.Rate},
        {twLabel, Texts.TotalWins},   {tlLabel, Texts.TotalLosses},   {tRateLabel, Texts.TotalRate},
        {rwLabel, Texts.LongestWins}, {rlLabel, Texts.LongestLosses}, {nLabel, Texts.CurrentRun}};
    for (const auto& [label, text] : labels)
        SetWindowTextW(label, Utf16(text).c_str());
}

void TForm3::Shown()
{
    SetFocus(OkButton);
}

void TForm3::OkButtonClick()
{
    SetModalResult(mrOk);
}

void TForm3::ClearButtonClick()
{
    const TBox question = EraseQuestion();
    // The question box is owned by this dialog, so it appears over it; the result is mrNo only
    // when Confirms accepts the answer, and otherwise the dialog stays open.
    if (Confirms(question, ModalBox(Handle(), question)))
        SetModalResult(mrNo);
}

void TForm3::ButtonClick(int Id)
{
    // Identifiers other than those of the two buttons are ignored.
    if (Id == OkButtonId)
        OkButtonClick();
    else if (Id == ClearButtonId)
        ClearButtonClick();
}
