#pragma once
// Stands in for the player at every message box and modal dialog. Each request is logged; the
// answer comes from a queue that the test fills beforehand. A request with nothing queued for it
// is noted as unexpected and dismissed (No, Cancel or OK for a box, Cancel for a dialog), so that
// the test can fail on it once the handler has returned.

#include "Modal.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

struct TModalLogEntry
{
    TModalRequest::TKind Kind = TModalRequest::TKind::MessageBox;
    QString Text;
    QString Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    int DefaultButton = mrNone;
};

// One line for a logged request, for comparing with QCOMPARE:
// "box|text|caption|buttons|icon|default" or "dialog|caption".
inline QString Describe(const TModalLogEntry& Entry)
{
    if (Entry.Kind == TModalRequest::TKind::Dialog)
        return "dialog|" + Entry.Caption;
    const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
    const char* icons[] = {"None", "Stop"};
    return QString("box|%1|%2|%3|%4|%5")
        .arg(Entry.Text, Entry.Caption, buttons[static_cast<int>(Entry.Buttons)],
             icons[static_cast<int>(Entry.Icon)])
        .arg(Entry.DefaultButton);
}

class TModalScript
{
public:
    // Works a dialog as the player would and returns its modal result.
    using TDialogWork = std::function<int(QDialog&)>;

    TModalScript()
    {
        SetModalResponder([this](const TModalRequest& request) { return Respond(request); });
    }
    ~TModalScript() { SetModalResponder({}); }
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    // The next request must be a message box; it is answered with Result.
    void AnswerBox(int Result)
    {
        FQueue.push_back({TModalRequest::TKind::MessageBox, {}, [Result] { return Result; }});
    }
    // The same, with a look at the program while the box is up: Answer returns the button.
    void AnswerBox(std::function<int()> Answer)
    {
        FQueue.push_back({TModalRequest::TKind::MessageBox, {}, std::move(Answer)});
    }
    // The next request must be a dialog; Work runs it.
    void WorkDialog(TDialogWork Work)
    {
        FQueue.push_back({TModalRequest::TKind::Dialog, std::move(Work), {}});
    }

    const std::vector<TModalLogEntry>& Log() const { return FLog; }
    // The log as Describe gives it, one line per request.
    QStringList Described() const
    {
        QStringList lines;
        for (const TModalLogEntry& entry : FLog)
            lines << Describe(entry);
        return lines;
    }
    QString LastDescribed() const { return FLog.empty() ? "(nothing)" : Describe(FLog.back()); }
    const QStringList& Unexpected() const { return FUnexpected; }
    int Pending() const { return static_cast<int>(FQueue.size()); }
    void ClearLog() { FLog.clear(); }

private:
    struct TAnswer
    {
        TModalRequest::TKind Kind;
        TDialogWork Work;           // for a dialog
        std::function<int()> Press; // for a box
    };

    static QString DescribeRequest(const TModalRequest& request)
    {
        return request.Kind == TModalRequest::TKind::Dialog
                   ? QString("dialog \"%1\"").arg(request.Caption)
                   : QString("box \"%1\" / \"%2\"").arg(request.Text, request.Caption);
    }

    static int Dismissal(const TModalRequest& request)
    {
        if (request.Kind == TModalRequest::TKind::Dialog)
            return mrCancel;
        switch (request.Buttons) {
        case TButtons::YesNo:
            return mrNo;
        case TButtons::OkCancel:
            return mrCancel;
        case TButtons::Ok:
            break;
        }
        return mrOk;
    }

    int Respond(const TModalRequest& request)
    {
        FLog.push_back({request.Kind, request.Text, request.Caption, request.Buttons, request.Icon,
                        request.DefaultButton});
        if (FQueue.empty() || FQueue.front().Kind != request.Kind) {
            FUnexpected << DescribeRequest(request);
            return Dismissal(request);
        }
        // Taken off the queue before it runs: working a dialog may raise a box of its own.
        TAnswer answer = std::move(FQueue.front());
        FQueue.pop_front();
        if (request.Kind == TModalRequest::TKind::Dialog)
            return answer.Work(*request.Dialog);
        return answer.Press();
    }

    std::deque<TAnswer> FQueue;
    std::vector<TModalLogEntry> FLog;
    QStringList FUnexpected;
};
