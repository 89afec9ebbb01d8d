#pragma once
// Stands in for the player at every message box and modal dialog of a front end. Each request is
// logged; the answer comes from a queue that the test fills beforehand. A request with nothing
// queued for it is noted as unexpected and dismissed (No, Cancel or OK for a box, Cancel for a
// dialog), so that the test can fail on it once the handler has returned.
//
// A front end's tests use it over their toolkit's Modal.h (TModalRequest with its kind, box fields
// and dialog, and SetModalResponder), with the text and list types of their checks.

#include "Window.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <typename TRequest, typename TDialog, typename TText, typename TTextList>
class TModalScriptOf
{
public:
    // Works a dialog as the player would and returns its modal result.
    using TDialogWork = std::function<int(TDialog&)>;
    using TKind = typename TRequest::TKind;

    TModalScriptOf()
    {
        SetModalResponder([this](const TRequest& request) { return Respond(request); });
    }
    ~TModalScriptOf() { SetModalResponder({}); }
    TModalScriptOf(const TModalScriptOf&) = delete;
    TModalScriptOf& operator=(const TModalScriptOf&) = delete;

    // The next request must be a message box; it is answered with Result.
    void AnswerBox(int Result)
    {
        FQueue.push_back({TKind::MessageBox, {}, [Result] { return Result; }});
    }
    // The same, with a look at the program while the box is up: Answer returns the button.
    void AnswerBox(std::function<int()> Answer)
    {
        FQueue.push_back({TKind::MessageBox, {}, std::move(Answer)});
    }
    // The next request must be a dialog; Work runs it.
    void WorkDialog(TDialogWork Work) { FQueue.push_back({TKind::Dialog, std::move(Work), {}}); }

    // Every request so far; the dialog of a logged one is gone by now.
    const std::vector<TRequest>& Log() const { return FLog; }
    // One line for a request: "box|text|caption|buttons|icon|default" or "dialog|caption".
    static TText Describe(const TRequest& Request)
    {
        if (Request.Kind == TKind::Dialog)
            return TText("dialog|") + Request.Caption;
        const char* buttons[] = {"Ok", "OkCancel", "YesNo"};
        const char* icons[] = {"None", "Stop"};
        return TText("box|") + Request.Text + "|" + Request.Caption + "|" +
               buttons[static_cast<int>(Request.Buttons)] + "|" +
               icons[static_cast<int>(Request.Icon)] + "|" +
               std::to_string(Request.DefaultButton).c_str();
    }

    // The log as Describe gives it, one line per request.
    TTextList Described() const
    {
        TTextList lines;
        for (const TRequest& entry : FLog)
            lines.push_back(Describe(entry));
        return lines;
    }
    TText LastDescribed() const
    {
        return FLog.empty() ? TText("(nothing)") : Describe(FLog.back());
    }
    const TTextList& Unexpected() const { return FUnexpected; }
    size_t Pending() const { return FQueue.size(); }
    void ClearLog() { FLog.clear(); }

private:
    struct TAnswer
    {
        TKind Kind;
        TDialogWork Work;           // for a dialog
        std::function<int()> Press; // for a box
    };

    static int Dismissal(const TRequest& request)
    {
        if (request.Kind == TKind::Dialog)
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

    int Respond(const TRequest& request)
    {
        FLog.push_back(request);
        FLog.back().Dialog = nullptr;
        if (FQueue.empty() || FQueue.front().Kind != request.Kind) {
            FUnexpected.push_back(Describe(request));
            return Dismissal(request);
        }
        // Taken off the queue before it runs: working a dialog may raise a box of its own.
        TAnswer answer = std::move(FQueue.front());
        FQueue.pop_front();
        if (request.Kind == TKind::Dialog)
            return answer.Work(*request.Dialog);
        return answer.Press();
    }

    std::deque<TAnswer> FQueue;
    std::vector<TRequest> FLog;
    TTextList FUnexpected;
};
