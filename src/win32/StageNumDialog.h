#pragma once
// The game number dialog: asks for the number of the game to play, offering a random one.

#include "ToolDialog.h"

#include <cstdint>

// The number last checked; it holds the chosen game once the dialog has closed with OK.
extern int32_t GameNumber;

class TForm2 : public TToolDialog
{
public:
    explicit TForm2(HWND Owner);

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
    void OfferRandomNumber();
};
