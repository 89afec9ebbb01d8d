#pragma once
// What the window tests share: their main, a session with a scratch folder for score.ini and a
// scripted player, reading the results file, the deals of the model, and working the play area
// with the mouse and the keyboard.

#include "Application.h"
#include "DealCheck.h"
#include "Deals.h"
#include "GameForm.h"
#include "Geometry.h"
#include "Modal.h"
#include "ModalScript.h"
#include "platform/ExecutableFolder.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The offscreen platform warns on every tool window it shows that it cannot raise it. Called from
// initTestCase, so that it filters in front of Qt Test's own handler.
inline void QuietenPlatformWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (previous && message != "This plugin does not support raise()")
                previous(type, context, message);
        });
}

// The real application object, so that what a handler throws reaches ShowException.
#define PORAMINA_APP_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

inline const QRgb Green = qRgb(0, 128, 0);
inline const QRgb Blue = qRgb(0, 0, 255);

inline QString U(const char* text)
{
    return QString::fromUtf8(text);
}

using TModalScript = TModalScriptOf<TModalRequest, QDialog, QString, QStringList>;
using TModalLogEntry = TModalRequest;

// One test's world: score.ini goes to a fresh folder, every box and dialog to the script.
class TAppSession
{
public:
    TAppSession() : FHome(QDir::currentPath())
    {
        SetExecutableFolder(Folder().toStdString() + "/");
    }
    ~TAppSession()
    {
        Form.reset();
        QDir::setCurrent(FHome);
        SetExecutableFolder({});
    }
    TAppSession(const TAppSession&) = delete;
    TAppSession& operator=(const TAppSession&) = delete;

    QString Folder() const { return FFolder.path(); }
    QString ScorePath() const { return Folder() + "/score.ini"; }
    QString Home() const { return FHome; }

    // A new main window, shown and active, reading score.ini from the session's folder.
    TForm1& OpenForm()
    {
        Form = std::make_unique<TForm1>();
        Form->show();
        Activate();
        return *Form;
    }

    bool Activate()
    {
        Form->activateWindow();
        return QTest::qWaitForWindowActive(Form.get());
    }

    // A key as the player presses it on the main window.
    bool Press(Qt::Key Key)
    {
        if (!Activate())
            return false;
        QTest::keyClick(Form.get(), Key);
        return true;
    }

    TModalScript Script;
    std::unique_ptr<TForm1> Form;

private:
    QTemporaryDir FFolder;
    QString FHome;
};

// The five keys of the results file; a key that is missing reads as Missing.
struct TScoreKeys
{
    static constexpr int32_t Missing = INT32_MIN;
    int32_t Win, Lose, WStreak, LStreak, Now;
};

inline TScoreKeys ReadScoreKeys(const QString& Path)
{
    const TIniFile ini(Path.toStdString());
    auto key = [&](const char* name) {
        return ini.ReadInteger("SCORE", name, TScoreKeys::Missing);
    };
    return {key("WIN"), key("LOSE"), key("WSTREAK"), key("LSTREAK"), key("NOW")};
}

inline bool PointInArea(int X, int Y)
{
    // QTest takes the point (0, 0) for "the middle of the widget".
    return X >= 0 && X < AreaWidth && Y >= 0 && Y < AreaHeight && !(X == 0 && Y == 0);
}

// A point of the tile's top surface that the window picks as that tile, the middle preferred;
// parts of the surface may lie under tiles of higher layers.
inline std::optional<QPoint> PointOnTile(const TForm1& Form, const TXYZ& Tile)
{
    if (!Form.Game().Board())
        return std::nullopt; // picking needs a board
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    auto picks = [&](int x, int y) {
        std::optional<TXYZ> hit;
        Form.Game().PickTile(hit, x, y);
        return PointInArea(x, y) && hit && *hit == Tile;
    };
    const int midX = r.Left + r.Width() / 2, midY = r.Top + (r.Height() - EdgeHeight) / 2;
    if (picks(midX, midY))
        return QPoint(midX, midY);
    for (int y = r.Top; y < r.Bottom - EdgeHeight; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (picks(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

// A point of the play area under which the window finds no tile.
inline QPoint BlankPoint(const TForm1& Form)
{
    if (!Form.Game().Board())
        return QPoint(-1, -1);
    for (int y = AreaHeight - 1; y > 0; --y) {
        std::optional<TXYZ> hit;
        Form.Game().PickTile(hit, 5, y);
        if (!hit)
            return QPoint(5, y);
    }
    return QPoint(-1, -1);
}

inline bool Click(TForm1& Form, const TXYZ& Tile, Qt::MouseButton Button = Qt::LeftButton)
{
    const auto point = PointOnTile(Form, Tile);
    if (!point)
        return false;
    QTest::mouseClick(Form.AreaImage, Button, {}, *point);
    return true;
}

inline bool Press(TForm1& Form, const TXYZ& Tile, Qt::MouseButton Button = Qt::LeftButton)
{
    const auto point = PointOnTile(Form, Tile);
    if (!point)
        return false;
    QTest::mousePress(Form.AreaImage, Button, {}, *point);
    return true;
}

// A pointer movement with no button held. QTest would move the system cursor instead, which the
// offscreen platform does not turn into events for the widget reliably.
inline void MoveTo(QWidget* Widget, QPoint Point)
{
    QMouseEvent move(QEvent::MouseMove, Point, Widget->mapToGlobal(Point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &move);
}

inline bool MoveOnto(TForm1& Form, const TXYZ& Tile)
{
    const auto point = PointOnTile(Form, Tile);
    if (!point)
        return false;
    MoveTo(Form.AreaImage, *point);
    return true;
}

// The face of a kind as it should appear on screen: every pixel of the sheet a 2 x 2 block.
inline QImage DoubledFace(int32_t Kind)
{
    const QImage sheet = QImage(":/tiles.bmp").convertToFormat(QImage::Format_RGB32);
    const TRect face = FaceRect(Kind);
    QImage doubled(2 * face.Width(), 2 * face.Height(), QImage::Format_RGB32);
    for (int y = 0; y < doubled.height(); ++y)
        for (int x = 0; x < doubled.width(); ++x)
            doubled.setPixel(x, y, sheet.pixel(face.Left + x / 2, face.Top + y / 2));
    return doubled;
}

inline QImage Block(const QImage& Picture, const TRect& Rect)
{
    return Picture.copy(Rect.Left, Rect.Top, Rect.Width(), Rect.Height())
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the rectangle differ from Colour.
inline int PixelsOtherThan(const QImage& Picture, const QRect& Rect, QRgb Colour)
{
    int others = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            if ((Picture.pixel(x, y) | 0xff000000u) != Colour)
                ++others;
    return others;
}

inline QRect Whole(const TRect& Rect)
{
    return QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}
