#pragma once
// The stand-in player, apart from any toolkit: what it notes of every box and dialog a window
// brings up, and how it answers them.
// - the Yes/No question: the next of Answers, Yes when there is none;
// - OK and OK/Cancel boxes: OK;
// - the game number dialog: types each of NumberEntries in turn and presses OK after each (an
//   empty entry keeps the number the dialog offers); when the entries run out before the dialog
//   has ended, it is closed by its close box;
// - the results dialog: Clear, confirmed, when EraseResults is set, OK otherwise.
// A front end works its own dialogs by these answers and notes each request with Note or
// AnswerBox.

#include "Window.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

enum class TSeenKind { MessageBox, Dialog };

struct TSeenRequest
{
    TSeenKind Kind = TSeenKind::MessageBox;
    std::string Text;
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    bool operator==(const TSeenRequest&) const = default;
};

inline TSeenRequest Box(std::string Text, std::string Caption, TButtons Buttons = TButtons::Ok,
                        TBoxIcon Icon = TBoxIcon::None)
{
    return {TSeenKind::MessageBox, std::move(Text), std::move(Caption), Buttons, Icon};
}

inline TSeenRequest DialogSeen(std::string Caption)
{
    return {TSeenKind::Dialog, {}, std::move(Caption), TButtons::Ok, TBoxIcon::None};
}

inline const TSeenRequest EndQuestion = Box("このゲームを終了しますか？", "確認", TButtons::YesNo);
inline const TSeenRequest WinBox = Box("あなたの勝ちです！", "ゲームオーバー");
inline const TSeenRequest DeadEndBox = Box("手詰まりです", "警告");
inline const TSeenRequest EraseConfirmation = Box("成績を消去します", "警告", TButtons::OkCancel);
inline const TSeenRequest NumberDialogSeen = DialogSeen("ゲーム番号入力");
inline const TSeenRequest ResultsDialogSeen = DialogSeen("成績");

class TStandInAnswers
{
public:
    std::deque<int> Answers;
    std::vector<std::string> NumberEntries;
    bool EraseResults = false;
    std::vector<TSeenRequest> Seen;

    // What was brought up since the last call.
    std::vector<TSeenRequest> Take() { return std::exchange(Seen, {}); }

    void Note(TSeenRequest Request) { Seen.push_back(std::move(Request)); }

    // Notes a message box and returns the button pressed.
    int AnswerBox(TSeenRequest Request)
    {
        const TButtons buttons = Request.Buttons;
        Note(std::move(Request));
        if (buttons != TButtons::YesNo)
            return mrOk;
        if (Answers.empty())
            return mrYes;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    // The entries to type into the next game number dialog; they are used up by it.
    std::vector<std::string> TakeNumberEntries() { return std::exchange(NumberEntries, {}); }
};
