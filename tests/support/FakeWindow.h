#pragma once
// A window for the game flow without any toolkit: it notes what the flow shows and asks, and
// answers boxes and dialogs from queues that a test fills beforehand. A request with nothing
// queued for it is noted as unexpected and dismissed (No, Cancel or OK; a dialog is closed).

#include "Game.h"
#include "Picture.h"
#include "ShippedTileSheet.h"
#include "Texts.h"
#include "Window.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TFakeWindow : public TWindow
{
public:
    // What the window shows.
    std::string Caption = "ポラミナ";
    bool R1Enabled = false;
    bool U1Enabled = false;
    TCursor Cursor = TCursor::Arrow;
    int PicturesShown = 0;
    const TPicture* Shown = nullptr;
    // Set when the flow closed the window and its close query let it go.
    bool Closed = false;

    // Every request, one line each: "box|text|caption|buttons|icon|default", "numbers",
    // "results".
    std::vector<std::string> Requests;
    std::vector<std::string> Unexpected;

    // Answers, taken in turn.
    std::deque<int> BoxAnswers;
    std::deque<std::optional<int32_t>> NumberAnswers;
    std::deque<int> ScoreAnswers;
    // Runs while a box is up, before it is answered.
    std::function<void(const std::string& Text)> WhileBoxUp;
    // What the last results dialog showed.
    std::optional<TScoreTexts> ScoreShown;

    TGame* Game = nullptr; // for the close query

    void ShowPicture(const TPicture& Picture) override
    {
        Shown = &Picture;
        ++PicturesShown;
    }
    void SetCaption(const std::string& Text) override { Caption = Text; }
    void SetItemEnabled(TMenuItem Item, bool Enabled) override
    {
        (Item == TMenuItem::R1 ? R1Enabled : U1Enabled) = Enabled;
    }
    void SetAreaCursor(TCursor C) override { Cursor = C; }

    int ShowMessageBox(const TBox& Box) override
    {
        Requests.push_back(DescribeBox(Box));
        if (WhileBoxUp)
            WhileBoxUp(Box.Text);
        if (BoxAnswers.empty()) {
            Unexpected.push_back(Requests.back());
            return Box.Buttons == TButtons::YesNo      ? mrNo
                   : Box.Buttons == TButtons::OkCancel ? mrCancel
                                                       : mrOk;
        }
        const int answer = BoxAnswers.front();
        BoxAnswers.pop_front();
        return answer;
    }

    // Stands in for the dialog: takes the queued answer as the number chosen, whatever Entry
    // offers.
    std::optional<int32_t> RunGameNumberDialog(TGameNumberEntry&) override
    {
        Requests.push_back("numbers");
        if (NumberAnswers.empty()) {
            Unexpected.push_back(Requests.back());
            return std::nullopt;
        }
        const auto answer = NumberAnswers.front();
        NumberAnswers.pop_front();
        return answer;
    }

    int RunScoreDialog(const TScoreTexts& Texts) override
    {
        Requests.push_back("results");
        ScoreShown = Texts;
        if (ScoreAnswers.empty()) {
            Unexpected.push_back(Requests.back());
            return mrCancel;
        }
        const int answer = ScoreAnswers.front();
        ScoreAnswers.pop_front();
        return answer;
    }

    void CloseWindow() override
    {
        bool canClose = true;
        Game->FormCloseQuery(canClose);
        Closed = canClose;
    }

    static std::string DescribeBox(const TBox& Box)
    {
        const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
        const char* icons[] = {"None", "Stop"};
        return "box|" + Box.Text + "|" + Box.Caption + "|" +
               buttons[static_cast<int>(Box.Buttons)] + "|" + icons[static_cast<int>(Box.Icon)] +
               "|" + std::to_string(Box.DefaultButton);
    }
};

// The boxes as the player sees them, written out here rather than taken from the flow.
inline const std::string EndQuestion =
    TFakeWindow::DescribeBox({"このゲームを終了しますか？", "確認", TButtons::YesNo});
inline const std::string WinBox =
    TFakeWindow::DescribeBox({"あなたの勝ちです！", "ゲームオーバー", TButtons::Ok});
inline const std::string DeadEndBox =
    TFakeWindow::DescribeBox({"手詰まりです", "警告", TButtons::Ok});
