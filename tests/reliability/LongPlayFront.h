#pragma once
// What the long play needs of a window: its handlers, its menu, its cursor and caption, closing
// it, and the stand-in player who answers its boxes and dialogs. One front plays the game flow
// directly, another the Qt window.

#include "Game.h"
#include "StandInPlayer.h"
#include "Window.h"

#include <cstdint>
#include <optional>
#include <string>

enum class TItem { N1, S1, R1, T1, O1, U1, X1, H1 };

class TLongPlayFront
{
public:
    virtual ~TLongPlayFront() = default;

    virtual const TGame& Game() const = 0;

    // The handlers, called as the window's events call them.
    virtual void Handle(TItem Item) = 0;
    virtual void MouseMove(int32_t X, int32_t Y) = 0;
    virtual void MouseDown(TMouseButton Button, int32_t X, int32_t Y) = 0;
    virtual void MouseUp(TMouseButton Button, int32_t X, int32_t Y) = 0;

    // The menu as the player finds it; choosing a greyed item does nothing.
    virtual bool Enabled(TItem Item) const = 0;
    virtual void Trigger(TItem Item) = 0;

    // The play area's cursor; none when it is neither the arrow nor the hand.
    virtual std::optional<TCursor> AreaCursor() const = 0;
    virtual std::string Caption() const = 0;

    // Closes the window as its close box does; true when it closed and is gone from the screen.
    virtual bool Close() = 0;

    // Lets the window finish what it has queued between rounds.
    virtual void Settle() {}

    // The player's answers, and the boxes and dialogs it has seen since it was last asked.
    virtual TStandInAnswers& Player() = 0;
};

// Calls the handler of an item on anything that has the window's handlers.
template <class THandlers> void CallHandler(THandlers& Target, TItem Item)
{
    switch (Item) {
    case TItem::N1:
        return Target.N1Click();
    case TItem::S1:
        return Target.S1Click();
    case TItem::R1:
        return Target.R1Click();
    case TItem::T1:
        return Target.T1Click();
    case TItem::O1:
        return Target.O1Click();
    case TItem::U1:
        return Target.U1Click();
    case TItem::X1:
        return Target.X1Click();
    case TItem::H1:
        return Target.H1Click();
    }
}
