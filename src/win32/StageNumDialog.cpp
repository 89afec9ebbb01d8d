/*
 * Asks for a game number in one edit field, and leaves checking the text and choosing the text to
 * show to the entry object it was given.
 */
#include "StageNumDialog.h"

#include "Application.h"
#include "GameNumberEntry.h"
#include "platform/win32/WinText.h"

#include <imm.h>

TForm2::TForm2(HWND Owner, TGameNumberEntry& Entry)
    : TToolDialog(Owner, "ゲーム番号入力", 379, 275, 240, 120), FEntry(Entry)
{
    Label1 = AddLabel("ゲーム番号を入力してください", 16, 16, 209, 17, TAlign::Centre);
    Label2 = AddLabel("[1 - 1,000,000]", 16, 40, 217, 12, TAlign::Centre);
    NumberEdit = AddEdit(16, 64, 209, 20);
    // A number field takes its digits from the keyboard as they are: no input method, which would
    // type full-width ones.
    ImmAssociateContextEx(NumberEdit, nullptr, 0);
    OKButton = AddButton("OK", 80, 88, 81, 25, OKButtonId);
    Guarded([this] { FormCreate(); });
}

void TForm2::FormCreate()
{
    ShowOffer();
}

void TForm2::ShowOffer()
{
    SetWindowTextW(NumberEdit, Utf16(FEntry.Offered()).c_str());
}

void TForm2::OKButtonClick()
{
    if (FEntry.Accept(WindowText(NumberEdit)))
        SetModalResult(mrOk);
    // The edit is refilled whether or not Accept took the text, so a rejected entry is replaced by
    // what the entry now offers.
    ShowOffer();
}

void TForm2::ButtonClick(int Id)
{
    if (Id == OKButtonId)
        OKButtonClick();
}

void TForm2::Shown()
{
    SetFocus(NumberEdit);
    // The range 0 to -1 selects all the text, so typing replaces the offer.
    SendMessageW(NumberEdit, EM_SETSEL, 0, -1);
}
