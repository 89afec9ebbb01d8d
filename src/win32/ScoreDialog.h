#pragma once
// The results dialog: wins, losses, rates and runs, since start-up and in total, with a way to
// erase them all.

#include "ToolDialog.h"

#include <cstdint>

struct TScoreTexts;

class TForm3 : public TToolDialog
{
public:
    explicit TForm3(HWND Owner);

    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Label5 = nullptr,
         Label6 = nullptr, Label7 = nullptr, Label8 = nullptr, Label9 = nullptr;
    HWND wLabel = nullptr;
    HWND lLabel = nullptr;
    HWND wRateLabel = nullptr;
    HWND twLabel = nullptr;
    HWND tlLabel = nullptr;
    HWND tRateLabel = nullptr;
    HWND rwLabel = nullptr;
    HWND rlLabel = nullptr;
    HWND nLabel = nullptr;
    HWND OkButton = nullptr;
    HWND ClearButton = nullptr;
    static constexpr int OkButtonId = FirstButtonId;
    static constexpr int ClearButtonId = FirstButtonId + 1;

    // Fills the value labels.
    void ShowScore(const TScoreTexts& Texts);
    void OkButtonClick();
    void ClearButtonClick();

protected:
    void ButtonClick(int Id) override;
    // OkButton takes the focus, so that Space presses OK.
    void Shown() override;
};
