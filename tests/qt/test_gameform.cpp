// The main window on the offscreen platform: start-up, the menu keys, the painted play area, and
// games played with the mouse to a win, to a dead end and to abandonment.

#include "AppTest.h"
#include "LayoutCheck.h"
#include "LayoutFile.h"
#include "Layouts.h"
#include "StageNumDialog.h"
#include "platform/Errors.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
// The expected log lines in Describe's form: box, text, caption, buttons, icon and default button.
// Every box below logs a default of 0. QuestionBox is the YesNo box that F2, F3, retry and closing
// the window put up in the tests below.
const QString QuestionBox = U("box|このゲームを終了しますか？|確認|YesNo|None|0");
const QString WinBox = U("box|あなたの勝ちです！|ゲームオーバー|Ok|None|0");
const QString DeadEndBox = U("box|手詰まりです|警告|Ok|None|0");
const QString NumberDialog = U("dialog|ゲーム番号入力");
// ResultsDialog is the dialog that F4 brings up. greyedShortcut uses it to show that an enabled
// item's key still arrives.
const QString ResultsDialog = U("dialog|成績");
// The window title while no game has been chosen; Caption adds the game number to it.
const QString BareCaption = U("ポラミナ");

QString Text(const std::optional<TXYZ>& P)
{
    // A position is shown as "(X,Y,Z)", or as "none" when nothing is held. For example {3,4,1}
    // gives "(3,4,1)". Selections are then compared as strings, and a failing QCOMPARE prints them
    // readably.
    return P ? QString("(%1,%2,%3)").arg(P->X).arg(P->Y).arg(P->Z) : QString("none");
}

QString Caption(int32_t Number)
{
    // For example, Caption(777) is BareCaption followed by " #777", the form startKey matches with
    // its regular expression.
    return BareCaption + " #" + QString::number(Number);
}

// The tiles on a board, or -1 for none.
int32_t CountOf(const TBoard* Board)
{
    // -1 keeps "no board" apart from an empty board, whose count is 0. missingLayout expects a
    // board with a count of 0.
    return Board ? Board->Count() : -1;
}

bool SameCells(const TBoard* A, const TBoard* B)
{
    // Both boards must exist. A null on either side gives false, so a missing board never matches
    // a dealt one, even when both are null.
    return A && B && A->Cells() == B->Cells() && A->Count() == B->Count();
}

// The number dialog worked as the player would: a number typed in and OK clicked.
TModalScript::TDialogWork TypeNumber(const QString& Entry)
{
    // Entry is captured by value, because the work runs later, when the dialog comes up.
    // dynamic_cast on a reference throws std::bad_cast if the dialog is not a TForm2. The returned
    // result is what the dialog holds after OK; selectTakesTheOfferedNumber checks it against
    // mrNone to tell a rejected entry.
    return [Entry](QDialog& dialog) {
        auto& numberDialog = dynamic_cast<TForm2&>(dialog);
        numberDialog.NumberEdit->setText(Entry);
        numberDialog.OKButton->click();
        return numberDialog.result();
    };
}

// A dialog closed by its close box.
int CloseBox(QDialog& Dialog)
{
    // The dialog is shown first, so close() acts on an open window. The result afterwards is not
    // the one OK gives, and the tests expect no new game from it.
    Dialog.show();
    Dialog.close();
    return Dialog.result();
}

// Everything the player could notice, and the flags behind it.
struct TState
{
    // Board and Undo are compared as pointers, by identity. Their cells are copied beside them, so
    // a change made in place to the same board is still caught.
    const TBoard* Board;
    std::optional<TCells> Cells;
    const TBoard* Undo;
    std::optional<TCells> UndoCells;
    QString Selected;
    int32_t Selecting;
    // Played, U1 and R1 record the played flag and whether the undo and retry items are enabled.
    // Hover and Hover2 are the two preview kinds.
    bool Played;
    int32_t GameNumber;
    QString Caption;
    bool U1, R1;
    int32_t Hover, Hover2;
    // The picture is copied, so later painting of the live image cannot alter the snapshot.
    QImage Picture;
};

TState StateOf(const TForm1& Form)
{
    // A missing board gives nullopt. Two missing boards then compare equal, and a missing board
    // differs from any present one.
    auto cells = [](const TBoard* b) { return b ? std::optional(b->Cells()) : std::nullopt; };
    return {Form.Game().Board(),          cells(Form.Game().Board()),
            Form.Game().UndoBoard(),      cells(Form.Game().UndoBoard()),
            Text(Form.Game().Selected()), Form.Game().Selecting(),
            Form.Game().Played(),         Form.Game().GameNumber(),
            Form.windowTitle(),           Form.U1->isEnabled(),
            Form.R1->isEnabled(),         Form.Game().HoverKind(),
            Form.Game().HoverKind2(),     Form.AreaImage->Picture().copy()};
}

// The first difference between two states, or "" when there is none.
QString Difference(const TState& A, const TState& B)
{
    // The parts are checked in a fixed order and the first one that differs is named. A failed
    // QCOMPARE against "" then says what changed, for example "menu state".
    if (A.Board != B.Board || A.Cells != B.Cells)
        return "board";
    if (A.Undo != B.Undo || A.UndoCells != B.UndoCells)
        return "undo copy";
    // Both selection texts go into the message, for example "selection none -> (3,4,1)".
    if (A.Selected != B.Selected || A.Selecting != B.Selecting)
        return "selection " + A.Selected + " -> " + B.Selected;
    if (A.Played != B.Played)
        return "FPlayed";
    if (A.GameNumber != B.GameNumber || A.Caption != B.Caption)
        return "game number or caption";
    if (A.U1 != B.U1 || A.R1 != B.R1)
        return "menu state";
    if (A.Hover != B.Hover || A.Hover2 != B.Hover2)
        return "preview kinds";
    // QImage equality compares size, format and every pixel, so even one repainted pixel counts as
    // a change.
    if (A.Picture != B.Picture)
        return "picture";
    return {};
}

// TTarget says where ignoredClick clicks, and THeld says which button heldButton leaves down, and
// when. Both travel through int data columns.
enum TTarget { SelectedTile, OtherKind, Blocked, Blank };
enum THeld { LeftOnFirstClick, LeftOnSecondClick, RightWithSelection };
} // namespace

// Each test gets a fresh session in init. cleanup then fails the test if a box or dialog came up
// with no answer queued for it, or if a queued answer was never used.
class TestGameForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppSession> S;

    // Valid only after S->OpenForm() in the current test. Before that the session's Form pointer
    // is null.
    TForm1& Form() { return *S->Form; }
    TModalScript& Script() { return S->Script; }

    // F3 with Number typed into the dialog; true when that game runs.
    bool SelectGame(int32_t Number)
    {
        // The number is queued before F3, so the script has an answer when the dialog comes up.
        // The result is true only when a board is present and carries Number. It is false if the
        // window could not be made active, or if the typed number did not start that game.
        Script().WorkDialog(TypeNumber(QString::number(Number)));
        return S->Press(Qt::Key_F3) && Form().Game().Board() &&
               Form().Game().GameNumber() == Number;
    }

    bool RemoveByClicks(const TXYZ& First, const TXYZ& Second)
    {
        // The second click is skipped when the first tile has no pickable point. Callers pass a
        // pair from a deal trace, so both tiles are free and of one kind.
        return Click(Form(), First) && Click(Form(), Second);
    }

    // The design's menu is the table's: its items in order with their captions and keys, and
    // each item's state the flow's rule after every change.
    void CheckMenuAgainstTable(const char* When)
    {
        // The menu as it is shown: G1's own action, then its items including separators, then H1.
        // The MainMenu() table must list them in this same order.
        TForm1& form = Form();
        QList<QAction*> shown{form.G1->menuAction()};
        shown << form.G1->actions() << form.H1;
        QCOMPARE(form.MainMenu1->actions(), QList<QAction*>({form.G1->menuAction(), form.H1}));
        const auto table = MainMenu();
        // A size mismatch stops the helper before the loop, which indexes table with the shown
        // list's positions.
        QCOMPARE(size_t(shown.size()), table.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const TMenuEntry& entry = table[size_t(i)];
            const QString name = QString::fromUtf8(entry.Name);
            // where names the moment and the entry, so a failure reads like "after an undo, U1".
            const QByteArray where =
                QByteArray(When) + ", " + QByteArray(entry.Name.data(), entry.Name.size());
            QAction* action = shown[i];
            QVERIFY2(action->isSeparator() == IsSeparator(entry), where.constData());
            if (IsSeparator(entry))
                continue;
            // For G1 the name is read from the menu itself, not from its menu action. The other
            // items carry their own object names.
            const QString objectName =
                entry.Item == TMenuItem::G1 ? form.G1->objectName() : action->objectName();
            QVERIFY2(objectName == name, where.constData());
            QVERIFY2(action->text() == QString::fromUtf8(entry.Caption), where.constData());
            QVERIFY2(action->shortcut().toString() == QString::fromUtf8(entry.Shortcut),
                     where.constData());
            // An item's enabled state must match the game's ItemEnabled rule at this moment, so
            // the helper is called again after each step that changes the game.
            QVERIFY2(action->isEnabled() == form.Game().ItemEnabled(entry.Item), where.constData());
        }
    }

    // Plays game Number to a win through the deal's own order, the win box answered. While the
    // box is up the emptied board is still there and the win not yet counted.
    bool PlayToWin(int32_t Number, TDealTrace& Trace)
    {
        // The count of wins taken beforehand lets the box's answer check that the win has not yet
        // been counted while the box is up.
        const int32_t winsBefore = Form().Game().Score().Wins;
        bool boxCameFirst = false;
        // DealtBoard fills Trace with the deal's pairs in the deal's own order. The loop removes
        // them in that order, relying on each pair being free by its turn.
        DealtBoard(Number, &Trace);
        // A full trace holds TileCount / 2 pairs, one per removal.
        if (!SelectGame(Number) || Trace.Pairs.size() != TileCount / 2)
            return false;
        for (size_t i = 0; i < Trace.Pairs.size(); ++i) {
            // The answer is queued only before the last pair. An earlier win box would find
            // nothing queued and would be logged as unexpected.
            if (i + 1 == Trace.Pairs.size())
                Script().AnswerBox([&] {
                    // This runs while the box is up. The board must still exist with no tiles
                    // left, and Wins must still equal winsBefore.
                    boxCameFirst = Form().Game().Board() && Form().Game().Board()->Count() == 0 &&
                                   Form().Game().Score().Wins == winsBefore;
                    return int(mrOk);
                });
            if (!RemoveByClicks(Trace.Pairs[i].First, Trace.Pairs[i].Second))
                return false;
            // After each removal but the last, the board must hold two fewer tiles; after the
            // third pair that is TileCount - 6. After the last pair the board is gone, so that
            // step is left to the final check.
            if (i + 1 < Trace.Pairs.size() &&
                (!Form().Game().Board() ||
                 Form().Game().Board()->Count() != TileCount - 2 * int32_t(i + 1)))
                return false;
        }
        // Once the box is answered the board is dropped, and the script's queue must be empty.
        return boxCameFirst && !Form().Game().Board() && Script().Pending() == 0;
    }

private slots:
    // Installed once for the whole run, so the filter sits in front of Qt Test's message handler.
    void initTestCase() { QuietenPlatformWarnings(); }

    void init()
    {
        // Each test gets a new scratch folder for score.ini and an empty script, and a previous
        // session is destroyed here.
        S = std::make_unique<TAppSession>();
        // dragon.pzl must be in the working folder. missingLayout and refusedDeal move away from
        // it, and return through Home().
        QVERIFY(QFile::exists("dragon.pzl"));
    }

    void cleanup()
    {
        // Both values are copied before the session is destroyed, since destroying it takes the
        // script with it. The window is gone before either check can fail.
        const QStringList unexpected = S->Script.Unexpected();
        const int pending = S->Script.Pending();
        S.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected: " + unexpected.join("; ")));
        QCOMPARE(pending, 0);
    }

    // --- Start-up --------------------------------------------------------------------------

    void startupWindow()
    {
        // At start-up: the bare title, a fixed play area, no board, no score.ini and nothing
        // asked.
        TForm1& form = S->OpenForm();
        QCOMPARE(form.windowTitle(), BareCaption);
        QCOMPARE(form.AreaImage->size(), QSize(AreaWidth, AreaHeight));
        QCOMPARE(form.AreaImage->Picture().size(), QSize(AreaWidth, AreaHeight));
        QCOMPARE(form.centralWidget()->size(), QSize(AreaWidth, AreaHeight));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.PaiImage->isVisible());
        QVERIFY(!form.Game().Board());
        // Opening the window must not create score.ini; only a counted result writes it.
        QVERIFY(!QFile::exists(S->ScorePath()));
        QVERIFY(Script().Log().empty());
    }

    // One row per menu item, with its caption, its shortcut ("" for none) and its enabled state at
    // start-up.
    void startupMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("G1") << "G1" << U("ゲーム(&G)") << "" << true;
        QTest::newRow("N1") << "N1" << U("スタート(&N)") << "F2" << true;
        QTest::newRow("S1") << "S1" << U("選択(&S)") << "F3" << true;
        QTest::newRow("R1") << "R1" << U("やり直し(&R)") << "" << false;
        QTest::newRow("T1") << "T1" << U("成績表(&T)") << "F4" << true;
        QTest::newRow("O1") << "O1" << U("オプション(&O)") << "F5" << false;
        QTest::newRow("U1") << "U1" << U("元に戻す(&U)") << "F10" << false;
        QTest::newRow("X1") << "X1" << U("終了(&X)") << "" << true;
        QTest::newRow("H1") << "H1" << U("ヘルプ(&H)") << "" << false;
    }

    void startupMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, enabled);
        TForm1& form = S->OpenForm();
        // G1 is a menu, so its action is its menuAction. Every other item is found by its object
        // name.
        QAction* action = item == "G1" ? form.G1->menuAction() : form.findChild<QAction*>(item);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
    }

    void menuOrder()
    {
        TForm1& form = S->OpenForm();
        QStringList game;
        for (QAction* action : form.G1->actions())
            game << (action->isSeparator() ? "-" : action->objectName());
        // "-" stands for a separator in the expected list.
        QCOMPARE(game, QStringList({"N1", "S1", "R1", "-", "T1", "O1", "-", "U1", "-", "X1"}));
        const auto top = form.MainMenu1->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0], form.G1->menuAction());
        QCOMPARE(top[1], form.H1);
        // H1 is a bare top-level action with no submenu.
        QVERIFY(!form.H1->menu());
    }

    void menuMatchesTheTable()
    {
        // The table is checked at four moments. Each step after a check is guarded by
        // currentTestFailed, because a failing QCOMPARE inside the helper returns only from the
        // helper, not from this test.
        S->OpenForm();
        CheckMenuAgainstTable("at start-up");
        TDealTrace trace;
        DealtBoard(33, &trace);
        QVERIFY(!QTest::currentTestFailed() && SelectGame(33));
        CheckMenuAgainstTable("in a fresh game");
        QVERIFY(!QTest::currentTestFailed() &&
                RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        CheckMenuAgainstTable("after a removal");
        QVERIFY(!QTest::currentTestFailed() && S->Press(Qt::Key_F10));
        CheckMenuAgainstTable("after an undo");
        // After the only undo, U1 is greyed again, since one step back is all there is.
        QVERIFY(!Form().U1->isEnabled());
    }

    void startupArea()
    {
        TForm1& form = S->OpenForm();
        const QRect area(0, 0, AreaWidth, AreaHeight);
        // Picture() is what was drawn; grab() renders the widget itself, as it shows on screen.
        QCOMPARE(PixelsOtherThan(form.AreaImage->Picture(), area, Green), 0);
        // What the control shows, not only what was drawn.
        QCOMPARE(PixelsOtherThan(form.AreaImage->grab().toImage(), area, Green), 0);
        QCOMPARE(form.AreaImage->cursor().shape(), Qt::ArrowCursor);
    }

    void startupIgnoresMouse()
    {
        TForm1& form = S->OpenForm();
        const TState before = StateOf(form);
        // Where the tiles of a game would lie, and beside them.
        const QPoint points[] = {{170, 200}, {300, 250}, {544, 468}, {5, 500}};
        // Each point gets a move, then separate presses and releases of both buttons, then a full
        // click. None of these may set a button flag or change anything while there is no board.
        for (const QPoint& point : points) {
            MoveTo(form.AreaImage, point);
            QCOMPARE(form.AreaImage->cursor().shape(), Qt::ArrowCursor);
            QTest::mousePress(form.AreaImage, Qt::LeftButton, {}, point);
            QVERIFY(!form.Game().LeftDown());
            QTest::mousePress(form.AreaImage, Qt::RightButton, {}, point);
            QVERIFY(!form.Game().RightDown());
            QTest::mouseRelease(form.AreaImage, Qt::RightButton, {}, point);
            QTest::mouseRelease(form.AreaImage, Qt::LeftButton, {}, point);
            QTest::mouseClick(form.AreaImage, Qt::LeftButton, {}, point);
        }
        // The whole state, picture included, must be unchanged.
        QCOMPARE(Difference(before, StateOf(form)), QString());
        QCOMPARE(form.AreaImage->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(Script().Log().empty());
    }

    // --- Keys ------------------------------------------------------------------------------

    void startKey()
    {
        TForm1& form = S->OpenForm();
        // The spy counts triggers of N1, showing that F2 reached the action exactly once.
        QSignalSpy triggered(form.N1, &QAction::triggered);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(triggered.count(), 1);
        QVERIFY(Script().Log().empty()); // no board yet, so nothing is asked
        // The title must read BareCaption, " #" and a number with no leading zero. The number read
        // back from the title must be the game's number, and its board the deal for that number.
        const auto match =
            QRegularExpression(U("^ポラミナ #([1-9][0-9]*)$")).match(form.windowTitle());
        QVERIFY2(match.hasMatch(), qPrintable(form.windowTitle()));
        const int32_t number = match.captured(1).toInt();
        // A started game's number lies in 1..1000000, the range whose two ends captionNumber
        // selects.
        QVERIFY(number >= 1 && number <= 1000000);
        QCOMPARE(form.Game().GameNumber(), number);
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(number).get()));
        QVERIFY(form.R1->isEnabled());
        QVERIFY(!form.U1->isEnabled());
        QVERIFY(!form.Game().Played());
        // At least one pixel is not green, so the deal was painted.
        QVERIFY(PixelsOtherThan(form.AreaImage->Picture(), QRect(0, 0, AreaWidth, AreaHeight),
                                Green) > 0);
    }

    void selectKey()
    {
        TForm1& form = S->OpenForm();
        QVERIFY(SelectGame(777));
        // Only the number dialog was asked for, since no board was there to be abandoned.
        QCOMPARE(Script().Described(), QStringList{NumberDialog});
        QCOMPARE(form.windowTitle(), Caption(777));
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(777).get()));
        QVERIFY(form.R1->isEnabled());
    }

    void selectTakesTheOfferedNumber()
    {
        // A rejected entry leaves the dialog open with a new number, which OK then takes.
        TForm1& form = S->OpenForm();
        // offered stays 0 unless the dialog rejected "0" and left a new number in the edit. A 0
        // then fails the range check below.
        int32_t offered = 0;
        Script().WorkDialog([&offered](QDialog& dialog) {
            auto& numberDialog = dynamic_cast<TForm2&>(dialog);
            numberDialog.NumberEdit->setText("0");
            numberDialog.OKButton->click();
            // A result other than mrNone means the dialog closed on "0". The work returns at once,
            // and offered stays 0.
            if (numberDialog.result() != mrNone)
                return numberDialog.result();
            offered = numberDialog.NumberEdit->text().toInt();
            numberDialog.OKButton->click();
            return numberDialog.result();
        });
        QVERIFY(S->Press(Qt::Key_F3));
        QVERIFY(offered >= 1 && offered <= 1000000);
        QCOMPARE(form.Game().GameNumber(), offered);
        QCOMPARE(form.windowTitle(), Caption(offered));
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(offered).get()));
    }

    void undoKey()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        // dealt is the board as first dealt, kept for comparing after the undo.
        const auto dealt = DealtBoard(31, &trace);
        QVERIFY(SelectGame(31));
        const TDealtPair& pair = trace.Pairs[0];
        QVERIFY(RemoveByClicks(pair.First, pair.Second));
        QCOMPARE(CountOf(form.Game().Board()), TileCount - 2);
        // A removed tile's cell reads as kind 0.
        QCOMPARE(KindAt(*form.Game().Board(), pair.First), 0);
        QVERIFY(SameCells(form.Game().UndoBoard(), dealt.get()));
        QVERIFY(form.U1->isEnabled());
        QVERIFY(form.Game().Played());

        // A selection made after the removal, to check that undo drops it.
        QVERIFY(Click(form, trace.Pairs[1].First)); // a selection, which undo drops
        QVERIFY(form.Game().Selected());
        QVERIFY(S->Press(Qt::Key_F10));
        // Undo restores the dealt cells and drops the copy, so only one step back exists.
        QVERIFY(SameCells(form.Game().Board(), dealt.get()));
        QVERIFY(!form.Game().UndoBoard());
        QVERIFY(!form.U1->isEnabled());
        QVERIFY(!form.Game().Selected());
        QCOMPARE(form.Game().Selecting(), 0);
        // Played stays set after the undo; only a new game clears it here.
        QVERIFY(form.Game().Played());
        QCOMPARE(form.windowTitle(), Caption(31));
        // The restored board is playable: the same pair goes again.
        QVERIFY(RemoveByClicks(pair.First, pair.Second));
        QCOMPARE(CountOf(form.Game().Board()), TileCount - 2);
    }

    void undoTwice()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        const auto dealt = DealtBoard(32, &trace);
        QVERIFY(SelectGame(32));
        QVERIFY(RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        // The spy is attached after the removal, so it counts only the F10 presses. The second
        // press finds U1 greyed and does not trigger it: 1 in all.
        QSignalSpy triggered(form.U1, &QAction::triggered);
        QVERIFY(S->Press(Qt::Key_F10));
        QVERIFY(S->Press(Qt::Key_F10));
        QCOMPARE(triggered.count(), 1);
        QVERIFY(SameCells(form.Game().Board(), dealt.get()));
        QVERIFY(!form.U1->isEnabled());
    }

    // Each row is a greyed item's key, pressed at start-up or in a game.
    void greyedShortcut_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inGame");
        QTest::newRow("F10 at start-up") << int(Qt::Key_F10) << "U1" << false;
        QTest::newRow("F10 in a fresh game") << int(Qt::Key_F10) << "U1" << true;
        QTest::newRow("F5 at start-up") << int(Qt::Key_F5) << "O1" << false;
        QTest::newRow("F5 in a game") << int(Qt::Key_F5) << "O1" << true;
    }

    void greyedShortcut()
    {
        QFETCH(int, key);
        QFETCH(QString, item);
        QFETCH(bool, inGame);
        TForm1& form = S->OpenForm();
        // Game 5 gives the in-game rows a board. ClearLog then drops its number dialog, so the log
        // check below sees only what the key caused.
        if (inGame)
            QVERIFY(SelectGame(5));
        Script().ClearLog();
        auto* action = form.findChild<QAction*>(item);
        QVERIFY(action && !action->isEnabled());
        QSignalSpy triggered(action, &QAction::triggered);
        const TState before = StateOf(form);
        // Press still returns true: the key reaches the window, but the disabled action does not
        // fire.
        QVERIFY(S->Press(Qt::Key(key)));
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(Difference(before, StateOf(form)), QString());
        QVERIFY(Script().Log().empty());
        // In the same state an enabled item's key does arrive.
        Script().WorkDialog(CloseBox);
        // F4 in the same state brings up ResultsDialog, which CloseBox closes, showing that keys
        // arrive there.
        QVERIFY(S->Press(Qt::Key_F4));
        QCOMPARE(Script().Described(), QStringList{ResultsDialog});
    }

    // --- The painted play area -------------------------------------------------------------

    void tilePixels()
    {
        TForm1& form = S->OpenForm();
        QVERIFY(SelectGame(123));
        const TBoard& board = *form.Game().Board();
        const QImage& picture = form.AreaImage->Picture();
        // Tiles in the order they are painted; one that nothing painted later overlaps shows its
        // whole doubled face.
        std::vector<TXYZ> order;
        // The loops run z, then y, then x, from low to high, and collect every cell whose kind is
        // above 0.
        for (int32_t z = 0; z < GridZ; ++z)
            for (int32_t y = 0; y < GridY; ++y)
                for (int32_t x = 0; x < GridX; ++x)
                    if (board.GetCell(x, y, z) > 0)
                        order.emplace_back(x, y, z);
        // A tile is checked only when no tile later in the order overlaps its rectangle, since a
        // later one would paint over part of it.
        int checked = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const QRect mine = Whole(TileRect(order[i].X, order[i].Y, order[i].Z));
            bool covered = false;
            // The inner loop stops at the first overlap found.
            for (size_t j = i + 1; j < order.size() && !covered; ++j)
                covered = mine.intersects(Whole(TileRect(order[j].X, order[j].Y, order[j].Z)));
            if (covered)
                continue;
            const TRect r = TileRect(order[i].X, order[i].Y, order[i].Z);
            QVERIFY2(Block(picture, r) == DoubledFace(KindAt(board, order[i])),
                     qPrintable(Text(order[i])));
            ++checked;
        }
        // At least one tile must be uncovered, or the loop above checked nothing.
        QVERIFY(checked > 0);
        // Around the tiles the background stays.
        QCOMPARE(PixelsOtherThan(picture, QRect(0, 0, AreaWidth, 20), Green), 0);
        QCOMPARE(PixelsOtherThan(picture, QRect(0, 496, AreaWidth, 14), Green), 0);
    }

    void frameAndPreviewSlots()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(77, &trace);
        QVERIFY(SelectGame(77));
        const QImage& picture = form.AreaImage->Picture();
        const QRect area(0, 0, AreaWidth, AreaHeight);
        // A QRect built from two corners includes both of them. Each slot is therefore 34 by 56
        // pixels: 560 - 527 + 1 and 495 - 440 + 1.
        const QRect first = Whole(FirstPreviewSlot), second = Whole(SecondPreviewSlot);
        QCOMPARE(first, QRect(QPoint(527, 440), QPoint(560, 495)));
        QCOMPARE(second, QRect(QPoint(578, 440), QPoint(611, 495)));
        // Kind 0 shows no face, and nothing on the board is the frame's blue.
        QCOMPARE(PixelsOtherThan(picture, first, Green), 0);
        QCOMPARE(PixelsOtherThan(picture, second, Green), 0);
        // Every pixel differs from Blue, so no frame is drawn yet.
        QCOMPARE(PixelsOtherThan(picture, area, Blue), AreaWidth * AreaHeight);

        // a, the first tile of the deal's first pair, is free. b ends as the last free tile found
        // whose kind differs from a's.
        const TXYZ a = trace.Pairs[0].First;
        const int32_t kindA = KindAt(*form.Game().Board(), a);
        std::optional<TXYZ> b;
        for (const TXYZ& tile : FreeTiles(*form.Game().Board()))
            if (KindAt(*form.Game().Board(), tile) != kindA)
                b = tile;
        QVERIFY(b);
        const int32_t kindB = KindAt(*form.Game().Board(), *b);

        // Hovering over a free tile with nothing selected paints its face in the first slot only.
        QVERIFY(MoveOnto(form, a));
        QCOMPARE(Block(picture, FirstPreviewSlot), DoubledFace(kindA));
        QCOMPARE(PixelsOtherThan(picture, second, Green), 0); // painted only with a selection

        QVERIFY(Click(form, a));
        const TRect r = TileRect(a.X, a.Y, a.Z);
        // midX and midY lie inside the top face, 17 and 22 pixels in from its left and top. The
        // frame is probed on all four sides: the left and right edges at midY, the top edge and
        // the line r.Bottom - EdgeHeight at midX.
        const int midX = r.Left + 17, midY = r.Top + 22, edge = r.Bottom - EdgeHeight;
        for (const QPoint& onFrame :
             {QPoint(r.Left, midY), QPoint(r.Right, midY), QPoint(midX, r.Top), QPoint(midX, edge)})
            QVERIFY2((picture.pixel(onFrame) | 0xff000000u) == Blue,
                     qPrintable(QString("(%1,%2)").arg(onFrame.x()).arg(onFrame.y())));
        // Inside the frame the face, below it the front edge: no blue there.
        QVERIFY((picture.pixel(r.Left + 8, midY) | 0xff000000u) != Blue);
        // Six pixels below the frame line lies the tile's front edge, which must not be blue.
        QVERIFY((picture.pixel(midX, edge + 6) | 0xff000000u) != Blue);
        QCOMPARE(Block(picture, FirstPreviewSlot), DoubledFace(kindA));
        QCOMPARE(PixelsOtherThan(picture, second, Green), 0); // second kind still 0

        // With a selection, the second slot shows the kind of the hovered tile, and the first slot
        // keeps kindA.
        QVERIFY(MoveOnto(form, *b));
        QCOMPARE(Block(picture, SecondPreviewSlot), DoubledFace(kindB));
        QCOMPARE(Block(picture, FirstPreviewSlot), DoubledFace(kindA));

        // A right click on a blank point drops the selection and its frame. HoverKind2 still holds
        // kindB, but the second slot is no longer painted.
        QTest::mouseClick(form.AreaImage, Qt::RightButton, {}, BlankPoint(form));
        QVERIFY(!form.Game().Selected());
        QCOMPARE(form.Game().HoverKind2(), kindB);
        QCOMPARE(PixelsOtherThan(picture, second, Green), 0);
        QCOMPARE(PixelsOtherThan(picture, area, Blue), AreaWidth * AreaHeight);
        QCOMPARE(Block(picture, FirstPreviewSlot), DoubledFace(kindA));
    }

    void pointerAndPreviewKinds()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(88, &trace);
        QVERIFY(SelectGame(88));
        const TBoard& board = *form.Game().Board();
        // a and partner are the first pair. b is another free tile. blocked is a tile that is not
        // free but still has a pickable point.
        const TXYZ a = trace.Pairs[0].First, partner = trace.Pairs[0].Second;
        std::optional<TXYZ> b, blocked;
        for (const TXYZ& tile : FreeTiles(board))
            if (!(tile == a) && !(tile == partner))
                b = tile;
        // A blocked tile may be hidden entirely under higher tiles, so PointOnTile is used to
        // filter.
        for (const TXYZ& tile : BlockedTiles(board))
            if (!blocked && PointOnTile(form, tile))
                blocked = tile;
        QVERIFY(b && blocked);
        const int32_t kindA = KindAt(board, a), kindB = KindAt(board, *b);
        auto cursor = [&] { return form.AreaImage->cursor().shape(); };

        QVERIFY(MoveOnto(form, a));
        // Over a free tile the pointer is a hand, and the tile's kind becomes the first preview
        // kind.
        QCOMPARE(cursor(), Qt::PointingHandCursor);
        QCOMPARE(form.Game().HoverKind(), kindA);
        const QImage shown = form.AreaImage->Picture().copy();
        // Moving off every tile keeps the last kind and the picture; only the cursor goes back to
        // the arrow.
        MoveTo(form.AreaImage, BlankPoint(form)); // beside all tiles: nothing changes
        QCOMPARE(cursor(), Qt::ArrowCursor);
        QCOMPARE(form.Game().HoverKind(), kindA);
        QCOMPARE(form.AreaImage->Picture(), shown);
        // A tile that is not free clears the first kind to 0 and empties the first slot.
        QVERIFY(MoveOnto(form, *blocked));
        QCOMPARE(cursor(), Qt::ArrowCursor);
        QCOMPARE(form.Game().HoverKind(), 0);
        QCOMPARE(PixelsOtherThan(form.AreaImage->Picture(), Whole(FirstPreviewSlot), Green), 0);

        QVERIFY(MoveOnto(form, a));
        QVERIFY(Click(form, a));
        QVERIFY(MoveOnto(form, *b)); // with a selection the second slot follows the pointer
        QCOMPARE(form.Game().HoverKind(), kindA);
        QCOMPARE(form.Game().HoverKind2(), kindB);
        // With a selection, moving onto a tile that is not free leaves the first kind alone and
        // clears only the second.
        QVERIFY(MoveOnto(form, *blocked));
        QCOMPARE(form.Game().HoverKind(), kindA);
        QCOMPARE(form.Game().HoverKind2(), 0);
        QVERIFY(MoveOnto(form, *b));

        // Clicking the partner removes the pair. HoverKind drops to 0, while HoverKind2 keeps
        // kindB.
        QVERIFY(Click(form, partner)); // a removal empties the first slot only
        QCOMPARE(CountOf(form.Game().Board()), TileCount - 2);
        QCOMPARE(form.Game().HoverKind(), 0);
        QCOMPARE(form.Game().HoverKind2(), kindB);
        // Selecting b paints the second slot with kindB again, and the first slot stays green.
        QVERIFY(Click(form, *b)); // the second kind shows again with the next selection
        QCOMPARE(Block(form.AreaImage->Picture(), SecondPreviewSlot), DoubledFace(kindB));
        QCOMPARE(PixelsOtherThan(form.AreaImage->Picture(), Whole(FirstPreviewSlot), Green), 0);
    }

    // --- Playing ---------------------------------------------------------------------------

    void winByMouse()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        QVERIFY(PlayToWin(4242, trace));
        // Only the number dialog and the win box were asked for in the whole game.
        QCOMPARE(Script().Described(), QStringList({NumberDialog, WinBox}));
        QVERIFY(!form.Game().Board());
        const auto keys = ReadScoreKeys(S->ScorePath());
        QCOMPARE(keys.Win, 1);
        QCOMPARE(keys.WStreak, 1);
        QCOMPARE(keys.Now, 1);
        // Keys that the win does not write read back as Missing, INT32_MIN.
        QCOMPARE(keys.Lose, TScoreKeys::Missing); // a win writes only its own keys
        QCOMPARE(keys.LStreak, TScoreKeys::Missing);
        // The counts since start-up are kept in the game's score.
        QCOMPARE(form.Game().Score().SinceStartWins, 1);
        QCOMPARE(form.Game().Score().SinceStartLosses, 0);
        // No board: plain green, whatever the preview kinds still hold.
        QCOMPARE(
            PixelsOtherThan(form.AreaImage->Picture(), QRect(0, 0, AreaWidth, AreaHeight), Green),
            0);
        QCOMPARE(form.windowTitle(), Caption(4242));
        // After a win both U1 and R1 are enabled, so undo can bring the last pair back and retry
        // can deal the same number.
        QVERIFY(form.U1->isEnabled());
        QVERIFY(form.R1->isEnabled());
    }

    void undoAfterWin_data()
    {
        QTest::addColumn<bool>("clearAgain");
        QTest::newRow("last pair cleared again") << true;
        QTest::newRow("game abandoned instead") << false;
    }

    void undoAfterWin()
    {
        QFETCH(bool, clearAgain);
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        // Each row first wins game 4243. Undo then restores a board holding just the last pair:
        // two tiles of last.Kind.
        QVERIFY(PlayToWin(4243, trace));
        QVERIFY(S->Press(Qt::Key_F10));
        const TDealtPair& last = trace.Pairs.back();
        QVERIFY(form.Game().Board());
        QCOMPARE(CountOf(form.Game().Board()), 2);
        QCOMPARE(KindAt(*form.Game().Board(), last.First), last.Kind);
        QCOMPARE(KindAt(*form.Game().Board(), last.Second), last.Kind);
        QVERIFY(form.Game().Played());
        // U1 greys after the undo, since there is one step back only.
        QVERIFY(!form.U1->isEnabled());
        if (clearAgain) {
            // Clearing the pair again counts a second win: Win 2, WStreak 2, Now 2.
            Script().AnswerBox(mrOk);
            QVERIFY(RemoveByClicks(last.First, last.Second));
            QCOMPARE(Script().LastDescribed(), WinBox);
        } else {
            // Abandoning instead counts a loss on top of the win: Lose 1, with Win staying 1. Now
            // becomes -1, negative after a loss where it was positive after wins.
            Script().AnswerBox(mrYes);
            QVERIFY(S->Press(Qt::Key_F2));
            QCOMPARE(Script().LastDescribed(), QuestionBox);
        }
        const auto keys = ReadScoreKeys(S->ScorePath());
        QCOMPARE(keys.Win, clearAgain ? 2 : 1);
        QCOMPARE(keys.WStreak, clearAgain ? 2 : 1);
        QCOMPARE(keys.Lose, clearAgain ? TScoreKeys::Missing : 1);
        QCOMPARE(keys.Now, clearAgain ? 2 : -1);
    }

    void retry()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        QVERIFY(PlayToWin(4244, trace));
        Script().ClearLog();
        // Triggered directly rather than by key. With no board, retry deals the same number at
        // once.
        form.R1->trigger(); // after a win there is no board, so nothing is asked
        QVERIFY(Script().Log().empty());
        QCOMPARE(form.windowTitle(), Caption(4244));
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(4244).get()));
        QVERIFY(!form.Game().UndoBoard());
        QVERIFY(!form.U1->isEnabled());

        QVERIFY(RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        // After a removal, retry asks QuestionBox first. Yes deals afresh and counts a loss, Lose
        // 1, while the earlier Win 1 stays.
        Script().AnswerBox(mrYes);
        form.R1->trigger();
        QCOMPARE(Script().Described(), QStringList{QuestionBox});
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(4244).get()));
        QVERIFY(!form.Game().UndoBoard());
        QVERIFY(!form.Game().Played());
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 1);
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Win, 1);
    }

    void deadEnd()
    {
        // FindDeadEnd gives a game number and a list of moves whose last removal leaves no free
        // pair. The test fails if no such game was found.
        const auto game = FindDeadEnd();
        QVERIFY2(game, "no dead end among the games tried");
        TForm1& form = S->OpenForm();
        QVERIFY(SelectGame(game->Number));
        const auto& moves = game->Moves;
        // Every move but the last is made before the box is queued, so only the last can raise it
        // without being unexpected.
        for (size_t i = 0; i + 1 < moves.size(); ++i)
            QVERIFY(RemoveByClicks(moves[i].First, moves[i].Second));
        bool boxCameFirst = false; // the loss is counted once the box has closed
        Script().AnswerBox([&] {
            // While the box is up, Played is still set and score.ini does not yet exist.
            boxCameFirst = form.Game().Played() && !QFile::exists(S->ScorePath());
            return int(mrOk);
        });
        QVERIFY(RemoveByClicks(moves.back().First, moves.back().Second));
        QCOMPARE(Script().Described(), QStringList({NumberDialog, DeadEndBox}));
        QVERIFY(boxCameFirst);
        // The tiles left after all moves, e.g. TileCount - 10 after five moves.
        const int32_t left = TileCount - 2 * int32_t(moves.size());
        QVERIFY(form.Game().Board()); // the board stays
        QCOMPARE(CountOf(form.Game().Board()), left);
        // After the loss, Played is cleared and U1 stays enabled, so undo reaches the board before
        // the last move.
        QVERIFY(!form.Game().Played());
        QVERIFY(form.U1->isEnabled());
        auto keys = ReadScoreKeys(S->ScorePath());
        QCOMPARE(keys.Lose, 1);
        QCOMPARE(keys.LStreak, 1);
        QCOMPARE(keys.Now, -1);
        QCOMPARE(keys.Win, TScoreKeys::Missing);
        QCOMPARE(form.Game().Score().SinceStartLosses, 1);

        // Undo and the same pair again: a second dead end, a second loss.
        QVERIFY(S->Press(Qt::Key_F10));
        // Undo puts the last pair back: two tiles more.
        QCOMPARE(CountOf(form.Game().Board()), left + 2);
        QVERIFY(!form.Game().Played());
        Script().AnswerBox(mrOk);
        QVERIFY(RemoveByClicks(moves.back().First, moves.back().Second));
        QCOMPARE(Script().LastDescribed(), DeadEndBox);
        keys = ReadScoreKeys(S->ScorePath());
        QCOMPARE(keys.Lose, 2);
        QCOMPARE(keys.LStreak, 2);
        // Now -2 is the second loss in a row.
        QCOMPARE(keys.Now, -2);

        // Abandoning the dead board counts nothing more.
        Script().AnswerBox(mrYes);
        // F2 on the dead board asks, and Yes deals a full new board. The loss count stays 2, both
        // in the file and in memory.
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(Script().LastDescribed(), QuestionBox);
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 2);
        QCOMPARE(form.Game().Score().Losses, 2);
        QCOMPARE(CountOf(form.Game().Board()), TileCount);
    }

    // The real box: only Yes ends the game. Esc and the close box, which the box reports as
    // Cancel, mean No, as No does. Which commands ask, and what ending a game counts, the game
    // flow's tests cover.
    void questionOnTheRealBox_data()
    {
        // The rows cross the command, F2 or closing the window, with the four answers.
        QTest::addColumn<bool>("closing");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ends");
        for (const bool closing : {false, true}) {
            const char* command = closing ? "closing the window" : "F2";
            QTest::addRow("%s, Esc", command) << closing << "Esc" << false;
            QTest::addRow("%s, close box", command) << closing << "close" << false;
            QTest::addRow("%s, No", command) << closing << "No" << false;
            QTest::addRow("%s, Yes", command) << closing << "Yes" << true;
        }
    }

    void questionOnTheRealBox()
    {
        QFETCH(bool, closing);
        QFETCH(QString, answer);
        QFETCH(bool, ends);
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(62, &trace);
        QVERIFY(SelectGame(62));
        QVERIFY(RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        // With the responder cleared, the real QMessageBox comes up, and the script is no longer
        // asked.
        SetModalResponder({}); // from here on the real box comes up
        QString seen;
        // answerBox checks every 10 ms until the modal box is visible, because it is started
        // before the command and may run before the box appears. It records caption and text, then
        // answers.
        std::function<void()> answerBox = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                QTimer::singleShot(10, answerBox);
                return;
            }
            seen = box->windowTitle() + "|" + box->text();
            if (answer == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == "close")
                box->close();
            else
                box->button(answer == "Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        // Queued before the command, so it runs inside the box's own event loop while the command
        // waits on the box.
        QTimer::singleShot(0, answerBox);
        if (closing)
            QCOMPARE(form.close(), ends);
        else
            QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(seen, U("確認|このゲームを終了しますか？"));
        // The window is hidden only after closing with Yes.
        QCOMPARE(form.isVisible(), !(closing && ends));
        if (closing && ends) {
            QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 1);
        } else if (ends) {
            QCOMPARE(CountOf(form.Game().Board()), TileCount);
            QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 1);
        } else {
            QCOMPARE(CountOf(form.Game().Board()), TileCount - 2);
            QCOMPARE(form.Game().GameNumber(), 62);
            QCOMPARE(form.windowTitle(), Caption(62));
            // When the game goes on, nothing is counted, so score.ini is still not written.
            QVERIFY(!QFile::exists(S->ScorePath()));
        }
    }

    // Each row names a click that must change nothing, with or without a selection made first.
    void ignoredClick_data()
    {
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<int>("target");
        QTest::newRow("the selected tile again") << true << int(SelectedTile);
        QTest::newRow("a free tile of another kind") << true << int(OtherKind);
        QTest::newRow("a tile that is not free, with a selection") << true << int(Blocked);
        QTest::newRow("no tile, with a selection") << true << int(Blank);
        QTest::newRow("a tile that is not free, first click") << false << int(Blocked);
        QTest::newRow("no tile, first click") << false << int(Blank);
    }

    void ignoredClick()
    {
        QFETCH(bool, selectFirst);
        QFETCH(int, target);
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(99, &trace);
        QVERIFY(SelectGame(99));
        const TBoard& board = *form.Game().Board();
        const TXYZ a = trace.Pairs[0].First;
        std::optional<QPoint> point;
        switch (target) {
        case SelectedTile:
            point = PointOnTile(form, a);
            break;
        case OtherKind:
            for (const TXYZ& tile : FreeTiles(board))
                if (!point && KindAt(board, tile) != KindAt(board, a))
                    point = PointOnTile(form, tile);
            break;
        case Blocked:
            for (const TXYZ& tile : BlockedTiles(board))
                if (!point && KindAt(board, tile) == KindAt(board, a))
                    point = PointOnTile(form, tile); // of the same kind, to be sure
            break;
        case Blank:
            point = BlankPoint(form);
            break;
        }
        // Each target must resolve to a real point inside the area, not to QTest's (0, 0) for the
        // middle.
        QVERIFY(point && PointInArea(point->x(), point->y()));
        if (selectFirst)
            QVERIFY(Click(form, a));
        // The snapshot is taken after the selection, so only the tested click is compared.
        const TState before = StateOf(form);
        QTest::mouseClick(form.AreaImage, Qt::LeftButton, {}, *point);
        QCOMPARE(Difference(before, StateOf(form)), QString());
        QCOMPARE(Text(form.Game().Selected()), selectFirst ? Text(a) : QString("none"));
        QVERIFY(!form.Game().Played());
    }

    void otherButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("onPartner");
        QTest::addColumn<bool>("dropped");
        // A right click drops the selection wherever it lands; a middle click changes nothing.
        QTest::newRow("right beside the tiles") << int(Qt::RightButton) << false << true;
        QTest::newRow("right on the partner") << int(Qt::RightButton) << true << true;
        QTest::newRow("middle beside the tiles") << int(Qt::MiddleButton) << false << false;
        QTest::newRow("middle on the partner") << int(Qt::MiddleButton) << true << false;
    }

    void otherButtons()
    {
        QFETCH(int, button);
        QFETCH(bool, onPartner);
        QFETCH(bool, dropped);
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(100, &trace);
        QVERIFY(SelectGame(100));
        const TDealtPair& pair = trace.Pairs[0];
        QVERIFY(Click(form, pair.First));
        const auto onTile = PointOnTile(form, pair.Second);
        QVERIFY(onTile);
        // BlankPoint gives a point where the window finds no tile.
        const QPoint point = onPartner ? *onTile : BlankPoint(form);
        QTest::mouseClick(form.AreaImage, Qt::MouseButton(button), {}, point);
        QCOMPARE(CountOf(form.Game().Board()), TileCount); // only the left button removes
        QCOMPARE(Text(form.Game().Selected()), dropped ? QString("none") : Text(pair.First));
        QCOMPARE(form.Game().Selecting(), dropped ? 0 : 1);
        // A click sends both press and release, so no button flag may remain set.
        QVERIFY(!form.Game().LeftDown() && !form.Game().RightDown());
        // A right click with nothing selected changes nothing.
        if (dropped) {
            const TState before = StateOf(form);
            QTest::mouseClick(form.AreaImage, Qt::RightButton, {}, point);
            QCOMPARE(Difference(before, StateOf(form)), QString());
        }
    }

    void heldButton_data()
    {
        QTest::addColumn<int>("held");
        QTest::newRow("left held, first click") << int(LeftOnFirstClick);
        QTest::newRow("left held, second click") << int(LeftOnSecondClick);
        QTest::newRow("right held, selection") << int(RightWithSelection);
    }

    void heldButton()
    {
        // A press whose release never reached the play area: the next press of that button is
        // ignored, and its release clears the flag.
        QFETCH(int, held);
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(101, &trace);
        QVERIFY(SelectGame(101));
        const TDealtPair& pair = trace.Pairs[0];
        const QPoint blank = BlankPoint(form);
        switch (held) {
        case LeftOnFirstClick:
            // The left button is pressed on a blank point, and its release is held back until
            // later.
            QTest::mousePress(form.AreaImage, Qt::LeftButton, {}, blank);
            QVERIFY(form.Game().LeftDown());
            QVERIFY(Press(form, pair.First));
            // A second left press while LeftDown is set is ignored: no selection is made.
            QVERIFY(!form.Game().Selected());
            QVERIFY(form.Game().LeftDown());
            QTest::mouseRelease(form.AreaImage, Qt::LeftButton, {}, blank);
            QVERIFY(!form.Game().LeftDown());
            QVERIFY(Click(form, pair.First));
            QCOMPARE(Text(form.Game().Selected()), Text(pair.First));
            break;
        case LeftOnSecondClick:
            // The press on pair.First selects it, and the button stays down.
            QVERIFY(Press(form, pair.First)); // selects, and stays down
            QCOMPARE(Text(form.Game().Selected()), Text(pair.First));
            // A press on the partner while the button is still down removes nothing and makes no
            // undo copy.
            QVERIFY(Press(form, pair.Second));
            QCOMPARE(CountOf(form.Game().Board()), TileCount);
            QVERIFY(!form.Game().UndoBoard());
            QTest::mouseRelease(form.AreaImage, Qt::LeftButton, {}, blank);
            // After the release, a full click on the partner removes the pair.
            QVERIFY(Click(form, pair.Second));
            QCOMPARE(CountOf(form.Game().Board()), TileCount - 2);
            break;
        case RightWithSelection:
            // The right button is pressed and not released. A left click then selects pair.First.
            QTest::mousePress(form.AreaImage, Qt::RightButton, {}, blank);
            QVERIFY(form.Game().RightDown());
            QVERIFY(Click(form, pair.First));
            // A second right press while RightDown is set is ignored, so the selection stays.
            QTest::mousePress(form.AreaImage, Qt::RightButton, {}, blank);
            QCOMPARE(Text(form.Game().Selected()), Text(pair.First));
            QTest::mouseRelease(form.AreaImage, Qt::RightButton, {}, blank);
            QVERIFY(!form.Game().RightDown());
            // After the release, a full right click drops the selection.
            QTest::mouseClick(form.AreaImage, Qt::RightButton, {}, blank);
            QVERIFY(!form.Game().Selected());
            break;
        }
    }

    void doubleClickIsAPress()
    {
        // The second press of a double click arrives as a double-click event; it must still
        // count as a press, or a quick click on the tile uncovered by a removal would be lost.
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(102, &trace);
        QVERIFY(SelectGame(102));
        const auto point = PointOnTile(form, trace.Pairs[0].First);
        QVERIFY(point);
        // After the double click the tile is selected and LeftDown is still set. The release sent
        // next must clear it.
        QTest::mouseDClick(form.AreaImage, Qt::LeftButton, {}, *point);
        QCOMPARE(Text(form.Game().Selected()), Text(trace.Pairs[0].First));
        QVERIFY(form.Game().LeftDown());
        QTest::mouseRelease(form.AreaImage, Qt::LeftButton, {}, *point);
        QVERIFY(!form.Game().LeftDown());
    }

    void selectCancelledWithoutBoard()
    {
        TForm1& form = S->OpenForm();
        // The number dialog is closed by its close box, not with OK.
        Script().WorkDialog(CloseBox);
        QVERIFY(S->Press(Qt::Key_F3));
        QCOMPARE(Script().Described(), QStringList{NumberDialog}); // nothing asked first
        QCOMPARE(form.windowTitle(), BareCaption);
        QVERIFY(!form.Game().Board());
        // R1 stays greyed, since there is no game to retry.
        QVERIFY(!form.R1->isEnabled());
        QCOMPARE(
            PixelsOtherThan(form.AreaImage->Picture(), QRect(0, 0, AreaWidth, AreaHeight), Green),
            0);
    }

    void selectCancelledAfterRemoval()
    {
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        const auto dealt = DealtBoard(70, &trace);
        QVERIFY(SelectGame(70));
        QVERIFY(RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        // ClearLog leaves only this command's requests in the log.
        Script().ClearLog();
        // Answers are queued in the order they are asked for: the box first, then the dialog.
        // Respond matches each request's kind with the front of the queue, so the reverse order
        // would be logged as unexpected.
        Script().AnswerBox(mrYes);
        Script().WorkDialog(CloseBox);
        QVERIFY(S->Press(Qt::Key_F3));
        QCOMPARE(Script().Described(), QStringList({QuestionBox, NumberDialog}));
        QCOMPARE(form.windowTitle(), BareCaption);
        QVERIFY(!form.Game().Board());
        QCOMPARE(
            PixelsOtherThan(form.AreaImage->Picture(), QRect(0, 0, AreaWidth, AreaHeight), Green),
            0);
        // Yes abandons the game and counts the loss before the dialog is cancelled, and the board
        // is dropped.
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 1);
        // The undo copy, its menu item, FPlayed and the number stay.
        QVERIFY(SameCells(form.Game().UndoBoard(), dealt.get()));
        QVERIFY(form.U1->isEnabled());
        QVERIFY(form.Game().Played());
        QCOMPARE(form.Game().GameNumber(), 70);

        // Undo brings the abandoned game back, and abandoning it again is another loss.
        QVERIFY(S->Press(Qt::Key_F10));
        QVERIFY(SameCells(form.Game().Board(), dealt.get()));
        QVERIFY(form.Game().Played());
        // The title stays bare after the undo, as the cancelled select left it.
        QCOMPARE(form.windowTitle(), BareCaption);
        Script().AnswerBox(mrYes);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Lose, 2);
        // Now -2: a second loss in a row.
        QCOMPARE(ReadScoreKeys(S->ScorePath()).Now, -2);
    }

    void captionNumber_data()
    {
        QTest::addColumn<int>("number");
        // The two ends of the number range that the dialog accepts.
        QTest::newRow("smallest") << 1;
        QTest::newRow("largest") << 1000000;
    }

    void captionNumber()
    {
        QFETCH(int, number);
        TForm1& form = S->OpenForm();
        QVERIFY(SelectGame(number));
        QCOMPARE(form.windowTitle(), Caption(number));
        QVERIFY(SameCells(form.Game().Board(), DealtBoard(number).get()));
    }

    // --- Errors ----------------------------------------------------------------------------

    void errorBoxText_data()
    {
        // Each row pairs a raw message with the box text expected for it.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rule of the text is the game flow's, tested there; here the box that shows it.
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("closing parenthesis") << "x)"
                                             << "x)";
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // ShowException is called directly, with no window open. The box is logged with the
        // caption "poramina", an Ok button and the Stop icon.
        Script().AnswerBox(mrOk);
        ShowException(EAssertionFailed(message.toStdString()));
        QCOMPARE(Script().LastDescribed(), "box|" + shown + "|poramina|Ok|Stop|0");
    }

    void missingLayout()
    {
        // StartGame raises from the layout load; the error box shows the assertion as it is,
        // since it ends in ")", and the window goes on with the empty board it had made.
        TForm1& form = S->OpenForm();
        // An empty folder is made current, so dragon.pzl is not found. QTemporaryDir removes the
        // folder when the test ends.
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        Script().AnswerBox(mrOk);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(Script().Log().size(), size_t(1));
        const TModalLogEntry& box = Script().Log()[0];
        QCOMPARE(box.Caption, QString("poramina"));
        QCOMPARE(box.Icon, TBoxIcon::Stop);
        QCOMPARE(box.Buttons, TButtons::Ok);
        // The box text must end in a bracket naming poramina.cpp and a line number.
        QVERIFY2(QRegularExpression(U("^ファイル確認してから呼び出してね \\(poramina\\.cpp, "
                                      "[0-9]+ 行\\)$"))
                     .match(box.Text)
                     .hasMatch(),
                 qPrintable(box.Text));
        // The board made before the load failed is kept, with 0 tiles.
        QVERIFY(form.Game().Board());
        QCOMPARE(CountOf(form.Game().Board()), 0);
        QVERIFY(form.Game().GameNumber() >= 1 && form.Game().GameNumber() <= 1000000);
        QCOMPARE(form.windowTitle(), BareCaption);
        QVERIFY(!form.R1->isEnabled());
        QCOMPARE(
            PixelsOtherThan(form.AreaImage->Picture(), QRect(0, 0, AreaWidth, AreaHeight), Green),
            0);
        // Clicks and moves find nothing on it.
        QTest::mouseClick(form.AreaImage, Qt::LeftButton, {}, QPoint(170, 200));
        MoveTo(form.AreaImage, QPoint(170, 200));
        QVERIFY(!form.Game().Selected());
        QCOMPARE(form.AreaImage->cursor().shape(), Qt::ArrowCursor);

        // With the layout back the next Start asks about that board and counts no loss.
        QVERIFY(QDir::setCurrent(S->Home()));
        Script().AnswerBox(mrYes);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(Script().LastDescribed(), QuestionBox);
        QCOMPARE(CountOf(form.Game().Board()), TileCount);
        QCOMPARE(form.windowTitle(), Caption(form.Game().GameNumber()));
        // The empty board counts no loss, so score.ini is still not written.
        QVERIFY(!QFile::exists(S->ScorePath()));
    }

    void refusedDeal()
    {
        // A layout that passes every check but can never be dealt in pairs: the deal gives up
        // after its bound, the error box says so with the "." rule, and the window goes on.
        TForm1& form = S->OpenForm();
        QTemporaryDir folder;
        // WriteLayoutFile puts a dragon.pzl in the scratch folder with TileCount cells laid out
        // from PairlessAnchors().
        QVERIFY(WriteLayoutFile(folder.filePath("dragon.pzl").toStdString(),
                                SlotCells(PairlessAnchors()), TileCount));
        QVERIFY(QDir::setCurrent(folder.path()));
        Script().AnswerBox(mrOk);
        QVERIFY(S->Press(Qt::Key_F2));
        // The log must hold exactly one box, with UnfinishedDealText as its text.
        QCOMPARE(Script().Described(),
                 QStringList{U("box|") + QString::fromStdString(UnfinishedDealText()) +
                             U("|poramina|Ok|Stop|0")});
        QCOMPARE(form.windowTitle(), BareCaption);
        QVERIFY(!form.R1->isEnabled());

        QVERIFY(QDir::setCurrent(S->Home()));
        Script().AnswerBox(mrYes);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(Script().LastDescribed(), QuestionBox);
        QCOMPARE(CountOf(form.Game().Board()), TileCount);
        QVERIFY(!QFile::exists(S->ScorePath()));
    }

    void failedScoreWrite()
    {
        // The results file in a folder that does not exist: the loss cannot be saved, the box
        // says so with the "." added, and the command stops after the board was dropped.
        const QString gone = S->Folder() + "/gone/";
        // Set before OpenForm, so the window reads and writes score.ini under gone.
        SetExecutableFolder(gone.toStdString());
        TForm1& form = S->OpenForm();
        TDealTrace trace;
        DealtBoard(64, &trace);
        QVERIFY(SelectGame(64));
        QVERIFY(RemoveByClicks(trace.Pairs[0].First, trace.Pairs[0].Second));
        Script().ClearLog();
        Script().AnswerBox(mrYes);
        // Two answers are queued: Yes for QuestionBox, then OK for the error box.
        Script().AnswerBox(mrOk);
        QVERIFY(S->Press(Qt::Key_F2));
        QCOMPARE(
            Script().Described(),
            QStringList({QuestionBox,
                         "box|" + gone + U("score.ini に書き込めません.|poramina|Ok|Stop|0")}));
        QVERIFY(!form.Game().Board());
        // The loss is counted in memory although the file could not be written.
        QCOMPARE(form.Game().Score().Losses, 1);
        QCOMPARE(form.windowTitle(), Caption(64));
        // The missing folder is not created by the attempt.
        QVERIFY(!QDir(gone).exists());
        // The program carries on.
        QVERIFY(S->Press(Qt::Key_F2));
        QVERIFY(form.Game().Board());
        QCOMPARE(CountOf(form.Game().Board()), TileCount);
    }

    void assertionGuards()
    {
        TForm1& form = S->OpenForm();
        // messageOf runs call and returns the assertion's text, or "nothing thrown". Exceptions of
        // other types pass on to the test.
        auto messageOf = [](auto call) -> QString {
            try {
                call();
            } catch (const EAssertionFailed& error) {
                return QString::fromUtf8(error.what());
            }
            return "nothing thrown";
        };
        const QRegularExpression tileAt(U("^えー。 \\(Game\\.cpp, [0-9]+ 行\\)$"));
        // TileAt with no board must throw, and its message must match tileAt.
        const QString noBoard = messageOf([&] { form.Game().TileAt(0, 0, 0); });
        QVERIFY2(tileAt.match(noBoard).hasMatch(), qPrintable(noBoard));
        // Undo without a copy is greyed, and the flow ignores it.
        QCOMPARE(messageOf([&] { form.U1Click(); }), QString("nothing thrown"));
    }
};

// main builds a TApplication, so exceptions thrown by handlers reach ShowException, and then runs
// this test class.
PORAMINA_APP_TEST_MAIN(TestGameForm)
#include "test_gameform.moc"
