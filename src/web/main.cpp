// Start-up of the page's game, and the few functions the page calls: one for each kind of event.

#include "GameForm.h"

#include <emscripten.h>
#include <memory>

namespace {
std::unique_ptr<TForm1>& Form()
{
    static std::unique_ptr<TForm1> form;
    return form;
}

TMouseButton ButtonOf(int Button)
{
    return Button == 2   ? TMouseButton::Right
           : Button == 1 ? TMouseButton::Middle
                         : TMouseButton::Left;
}
} // namespace

extern "C" {
// Called once the page is ready for the game's boxes. The program has no main(): returning from
// it would end the program by an exception that the page would only have to catch.
EMSCRIPTEN_KEEPALIVE void page_start()
{
    Form() = std::make_unique<TForm1>();
    Form()->FormCreate();
}

EMSCRIPTEN_KEEPALIVE void page_menu(const char* Name)
{
    Form()->MenuClick(Name);
}

// 選択 with Entry as the game number, as a link to a game asks.
EMSCRIPTEN_KEEPALIVE void page_select(const char* Entry)
{
    Form()->SelectGame(Entry);
}

// Button: 0 left, 1 middle, 2 right, as the page's events number them.
EMSCRIPTEN_KEEPALIVE void page_mouse_move(int X, int Y)
{
    Form()->AreaImageMouseMove(X, Y);
}

EMSCRIPTEN_KEEPALIVE void page_mouse_down(int Button, int X, int Y)
{
    Form()->AreaImageMouseDown(ButtonOf(Button), X, Y);
}

EMSCRIPTEN_KEEPALIVE void page_mouse_up(int Button, int X, int Y)
{
    Form()->AreaImageMouseUp(ButtonOf(Button), X, Y);
}

// Leaving: 1 while the page is being left, 0 after. Callable while the game waits for a box.
EMSCRIPTEN_KEEPALIVE void page_leaving(int Leaving)
{
    Form()->SetLeaving(Leaving != 0);
}

EMSCRIPTEN_KEEPALIVE void page_leave()
{
    Form()->PageLeave();
}
}
