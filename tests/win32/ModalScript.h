#pragma once
// Stands in for the player at every message box and modal dialog. Each request is logged; the
// answer comes from a queue that the test fills beforehand. A request with nothing queued for it
// is noted as unexpected and dismissed (No, Cancel or OK for a box, Cancel for a dialog), so that
// the test can fail on it once the handler has returned.

#include "Modal.h"
#include "ToolDialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct TModalLogEntry
{
    TModalRequest::TKind Kind = TModalRequest::TKind::MessageBox;
    std::string Text;
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    TBoxIcon Icon = TBoxIcon::None;
    int DefaultButton = mrNone;
    HWND Owner = nullptr;
};

// One line for a logged request: "box|text|caption|buttons|icon|default" or "dialog|caption".
inline std::string Describe(const TModalLogEntry& Entry)
{
    if (Entry.Kind == TModalRequest::TKind::Dialog)
        return "dialog|" + Entry.Caption;
    const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
    const char* icons[] = {"None", "Stop"};
    return "box|" + Entry.Text + "|" + Entry.Caption + "|" +
           buttons[static_cast<int>(Entry.Buttons)] + "|" + icons[static_cast<int>(Entry.Icon)] +
           "|" + std::to_string(Entry.DefaultButton);
}

class TModalScript
{
public:
    // Works a dialog as the player would and returns its modal result.
    using TDialogWork = std::function<int(TToolDialog&)>;

    TModalScript()
    {
        SetModalResponder([this](const TModalRequest& request) { return Respond(request); });
    }
    ~TModalScript() { SetModalResponder({}); }
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    // The next request must be a message box; Answer gives the button, and may look around first.
    void AnswerBox(int Result)
    {
        FQueue.push_back({TModalRequest::TKind::MessageBox, {}, [Result] { return Result; }});
    }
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
    std::vector<std::string> Described() const
    {
        std::vector<std::string> lines;
        for (const TModalLogEntry& entry : FLog)
            lines.push_back(Describe(entry));
        return lines;
    }
    std::string LastDescribed() const { return FLog.empty() ? "(nothing)" : Describe(FLog.back()); }
    const std::vector<std::string>& Unexpected() const { return FUnexpected; }
    size_t Pending() const { return FQueue.size(); }
    void ClearLog() { FLog.clear(); }

private:
    struct TAnswer
    {
        TModalRequest::TKind Kind;
        TDialogWork Work;
        std::function<int()> Press;
    };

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
                        request.DefaultButton, request.Owner});
        if (FQueue.empty() || FQueue.front().Kind != request.Kind) {
            FUnexpected.push_back(Describe(FLog.back()));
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
    std::vector<std::string> FUnexpected;
};
