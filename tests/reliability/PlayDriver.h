#pragma once
// Playing the main window from a test as a player would: the stand-in player answers every box
// and dialog through the modal seam, and clicks land on pixels where a tile's top surface shows,
// delivered through the application object as on screen.

#include "Application.h"
#include "BoardByRules.h"
#include "GameForm.h"
#include "Modal.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "StandInPlayer.h"
#include "Texts.h"
#include "platform/ExecutableFolder.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtGlobal>

#include <string>

// The error box for a message, as the application shows what a handler raised.
inline TSeenRequest ErrorBox(const std::string& Message)
{
    return Box(Message + ".", ApplicationTitle, TButtons::Ok, TBoxIcon::Stop);
}

// The stand-in player on the Qt window: it answers through the modal seam and works the real
// dialogs' controls.
class TStandInPlayer : public TStandInAnswers
{
public:
    TStandInPlayer()
    {
        SetModalResponder([this](const TModalRequest& Request) { return Respond(Request); });
    }
    ~TStandInPlayer() { SetModalResponder({}); }
    TStandInPlayer(const TStandInPlayer&) = delete;
    TStandInPlayer& operator=(const TStandInPlayer&) = delete;

private:
    int Respond(const TModalRequest& Request)
    {
        if (Request.Kind == TModalRequest::TKind::MessageBox)
            return AnswerBox(Box(Request.Text.toStdString(), Request.Caption.toStdString(),
                                 Request.Buttons, Request.Icon));
        Note(DialogSeen(Request.Caption.toStdString()));
        if (auto* numbers = dynamic_cast<TForm2*>(Request.Dialog))
            return WorkNumberDialog(*numbers);
        if (auto* results = dynamic_cast<TForm3*>(Request.Dialog)) {
            (EraseResults ? results->ClearButton : results->OkButton)->click();
            return results->result();
        }
        Request.Dialog->reject();
        return Request.Dialog->result();
    }

    int WorkNumberDialog(TForm2& Dialog)
    {
        for (const std::string& entry : TakeNumberEntries()) {
            if (!entry.empty())
                Dialog.NumberEdit->setText(QString::fromStdString(entry));
            Dialog.OKButton->click();
            if (Dialog.result() == mrOk)
                return mrOk;
        }
        Dialog.reject();
        return Dialog.result();
    }
};

// A mouse event as the play area receives it, through the application object, which shows what
// the handler raises.
inline void SendMouse(TForm1& Form, QEvent::Type Type, Qt::MouseButton Button, TAreaPoint Point)
{
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Button) : Qt::MouseButtons();
    const QPoint local(Point.X, Point.Y);
    QMouseEvent event(Type, QPointF(local), QPointF(Form.AreaImage->mapToGlobal(local)), Button,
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
