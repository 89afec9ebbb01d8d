#pragma once
// The look and behaviour every dialog of the program shares: a small-caption tool window with only
// a close box, fixed in size and screen position, on the button-face colour, in the program's
// font, owned by the window that opened it. Neither Enter nor Esc closes it (no default and no
// cancel button); its close box and the system's close command give Cancel.

#include "NativeWindow.h"
#include "Window.h"

#include <string>
#include <vector>

class TToolDialog : public TNativeWindow
{
public:
    // Left, Top: the window's corner on the screen; the client area is ClientWidth x ClientHeight;
    // all in pixels at 96 dots per inch, scaled to the owner's monitor.
    TToolDialog(HWND Owner, const std::string& Caption, int Left, int Top, int ClientWidth,
                int ClientHeight);

    int ModalResult() const { return FModalResult; }
    // Ends the modal loop with this result (mrOk, mrCancel, mrNo).
    void SetModalResult(int Result) { FModalResult = Result; }

    // Shows the dialog with its owner disabled and runs the dialog's message loop until a modal
    // result is set; returns it.
    int RunModal();
    // RunModal in its three steps: showing, one message of the loop (the dialog keys Tab, Enter,
    // Esc and Space first), and hiding with the owner enabled again.
    void BeginModal();
    void ProcessMessage(const MSG& Message);
    void EndModal();

    HWND Owner() const { return FOwner; }
    std::string Caption() const { return FCaption; }

protected:
    enum class TAlign { Left, Centre, Right };
    // A label; Width 0 sizes it to its text. A label of OneLine shows one line and cuts off what
    // does not fit in its width.
    HWND AddLabel(const std::string& Text, int Left, int Top, int Width, int Height, TAlign Align,
                  bool OneLine = false);
    HWND AddEdit(int Left, int Top, int Width, int Height);
    // Identifiers from FirstButtonId on: IDOK and IDCANCEL are what the dialog keys send.
    HWND AddButton(const std::string& Text, int Left, int Top, int Width, int Height, int Id);
    static constexpr int FirstButtonId = 100;

    virtual void ButtonClick(int Id) = 0;
    // Runs when the dialog is shown, before its loop.
    virtual void Shown() {}

    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    // A control, placed by its design at 96 dots per inch.
    struct TDesigned
    {
        HWND Control;
        TPlacement Placement;
    };
    HWND AddControl(const wchar_t* ClassName, const std::string& Text, DWORD Style, DWORD ExStyle,
                    const TPlacement& Placement, int Id);
    void PlaceControl(const TDesigned& Control);
    SIZE FrameSize() const;
    void ChangeDpi(int Dpi, const RECT& Suggested);
    void Command(int Id, int Code, HWND Control);

    HWND FOwner;
    std::string FCaption;
    TPlacement FDesign; // the screen position and the client area's size, at 96 dots per inch
    int FDpi;
    std::vector<TDesigned> FControls;
    int FModalResult = mrNone;
    HWND FFocus = nullptr;       // the control that had the focus when the dialog was last left
    bool FOwnerDisabled = false; // by BeginModal
    int FLevel = 0;              // the boxes and dialogs up when it was shown, itself among them
};
