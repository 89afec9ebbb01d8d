/*
 * Builds the play's message boxes as text, title and buttons, some with an icon, and reads the
 * answer a box closed with against the buttons it offered.
 */
#include "Boxes.h"

#include "Texts.h"

TBox EndOfGameQuestion()
{
    return {"このゲームを終了しますか？", "確認", TButtons::YesNo};
}

TBox WonGameBox()
{
    return {"あなたの勝ちです！", "ゲームオーバー", TButtons::Ok};
}

TBox NoPairsLeftBox()
{
    return {"手詰まりです", "警告", TButtons::Ok};
}

TBox EraseQuestion()
{
    return {"成績を消去します", "警告", TButtons::OkCancel, TBoxIcon::None, mrOk};
}

TBox ErrorMessageBox(std::string_view Message)
{
    return {ErrorBoxText(Message), ApplicationTitle, TButtons::Ok, TBoxIcon::Stop};
}

bool Confirms(const TBox& Box, int Answer)
{
    switch (Box.Buttons) {
    case TButtons::YesNo:
        return Answer == mrYes;
    case TButtons::OkCancel:
        return Answer == mrOk;
    // An OK-only box asks nothing, so any answer goes ahead.
    case TButtons::Ok:
        break;
    }
    return true;
}
