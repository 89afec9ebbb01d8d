#pragma once
// The game number dialog: asks for the number of the game to play, offering a random one. What it
// offers and which entry it accepts are the entry's, of the game flow.

#include "ToolDialog.h"

#include <cstdint>

class TGameNumberEntry;

class TForm2 : public TToolDialog
{
public:
    TForm2(HWND Owner, TGameNumberEntry& Entry);

    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND NumberEdit = nullptr;
    HWND OKButton = nullptr;
    static constexpr int OKButtonId = FirstButtonId;

    void FormCreate();
    void OKButtonClick();

protected:
    void ButtonClick(int Id) override;
    void Shown() override;

private:
    void ShowOffer();

    TGameNumberEntry& FEntry;
};
