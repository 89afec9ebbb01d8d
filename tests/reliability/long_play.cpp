// The long play through the Qt main window, as a shorter soak beside the long one through the
// game flow: the window's own handlers, its menu items, its cursor and caption, the real dialogs
// worked by the stand-in player through the modal seam, and the application's event queue
// drained between rounds.

#include "LongPlayTest.h"
#include "PlayDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <optional>

namespace {
constexpr int Games = 300;

class TQtFront : public TLongPlayFront
{
public:
    TQtFront() { FForm->show(); }

    const TGame& Game() const override { return FForm->Game(); }
    void Handle(TItem Item) override { CallHandler(*FForm, Item); }
    void MouseMove(int32_t X, int32_t Y) override { FForm->AreaImageMouseMove(X, Y); }
    void MouseDown(TMouseButton Button, int32_t X, int32_t Y) override
    {
        FForm->AreaImageMouseDown(Button, X, Y);
    }
    void MouseUp(TMouseButton Button, int32_t X, int32_t Y) override
    {
        FForm->AreaImageMouseUp(Button, X, Y);
    }
    bool Enabled(TItem Item) const override { return Action(Item)->isEnabled(); }
    void Trigger(TItem Item) override { Action(Item)->trigger(); }
    std::optional<TCursor> AreaCursor() const override
    {
        switch (FForm->AreaImage->cursor().shape()) {
        case Qt::ArrowCursor:
            return TCursor::Arrow;
        case Qt::PointingHandCursor:
            return TCursor::Hand;
        default:
            return std::nullopt;
        }
    }
    std::string Caption() const override { return FForm->windowTitle().toStdString(); }
    bool Close() override { return FForm->close() && !FForm->isVisible(); }
    void Settle() override
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TStandInAnswers& Player() override { return FPlayer; }

private:
    QAction* Action(TItem Item) const
    {
        QAction* const items[] = {FForm->N1, FForm->S1, FForm->R1, FForm->T1,
                                  FForm->O1, FForm->U1, FForm->X1, FForm->H1};
        return items[static_cast<int>(Item)];
    }

    TStandInPlayer FPlayer;
    std::unique_ptr<TForm1> FForm = std::make_unique<TForm1>();
};
} // namespace

TEST(LongPlay, ThroughTheQtWindow)
{
    PlayLong(Games, "the Qt window", [] { return std::make_unique<TQtFront>(); });
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
