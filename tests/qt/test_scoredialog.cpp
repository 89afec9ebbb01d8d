// The results dialog: its design and texts, its three ways out, and through the main window's
// Results command (F4) what it shows and what erasing does to the record and to score.ini.

#include "AppTest.h"
#include "ScoreDialog.h"
#include "StageNumDialog.h"
#include "Texts.h"

#include <QFile>

namespace {
// The box as the modal script describes it: kind, text, caption, buttons, icon and a last field.
// The main window raises it on F2, and answering Yes abandons the game.
const QString QuestionBox = U("box|このゲームを終了しますか？|確認|YesNo|None|0");
// The confirmation that the Clear button raises. Answering it OK erases the record, and answering
// it Cancel leaves the dialog open.
const QString ClearBox = U("box|成績を消去します|警告|OkCancel|None|1");
// The description the script logs when the results dialog opens through F4.
const QString ResultsDialog = U("dialog|成績");

// The value labels in the order of ShowScore's table.
QStringList Figures(const TForm3& Dialog)
{
    // The figures are read label by label, so a comparison shows which label went wrong.
    QStringList texts;
    for (const QLabel* label :
         {Dialog.wLabel, Dialog.lLabel, Dialog.wRateLabel, Dialog.twLabel, Dialog.tlLabel,
          Dialog.tRateLabel, Dialog.rwLabel, Dialog.rlLabel, Dialog.nLabel})
        texts << label->text();
    return texts;
}

// The figures of an empty record. The last label, the current streak, stays blank while the streak
// is zero.
const QStringList ZeroFigures = {"0", "0", "0 %", "0", "0", "0 %", U("0 連勝"), U("0 連敗"), ""};

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    // A missing file yields a marker rather than an empty array, so it can never match an expected
    // content by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    // QVERIFY returns from this void helper on failure, and the test function then goes on; the
    // write is also checked to have stored every byte.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(Bytes), Bytes.size());
}

// A results file with more in it than the game writes.
const QByteArray StoredScore = "; kept by hand\n"
                               "[OTHER]\n"
                               "X=1\n"
                               "[SCORE]\n"
                               "WIN=5\n"
                               "EXTRA=9\n"
                               "LOSE=3\n"
                               "WSTREAK=4\n"
                               "LSTREAK=2\n"
                               "NOW=-2\n"
                               "[LAST]\n"
                               "Y=2\n";

// How nothingChanges closes the dialog. ClearThenCancel answers the confirmation Cancel and then
// leaves by OK, so its result is mrOk.
enum TWayOut { OkButton, CloseBox, ClearThenCancel };
} // namespace

class TestScoreDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppSession> S;
    // Owner is the dialog's parent. cleanup resets Dialog before Owner so that the parent never
    // deletes a dialog the unique_ptr still holds.
    std::unique_ptr<QWidget> Owner;
    std::unique_ptr<TForm3> Dialog;

    // The session's modal script answers boxes and works dialogs in the order they were queued, so
    // each answer must be queued before the action that raises it.
    TModalScript& Script() { return S->Script; }

    TForm3& Open()
    {
        // Each call replaces the earlier dialog, so a test holds only one at a time.
        Dialog = std::make_unique<TForm3>(Owner.get());
        Dialog->show();
        return *Dialog;
    }

    // F4 on the main window; the figures the dialog showed, then Work decides how it closes.
    QStringList Results(std::function<int(TForm3&)> Work)
    {
        QStringList shown;
        // The work is queued before F4 because the dialog runs modally inside the key press. The
        // figures are read on entry, before Work can click Clear and change them.
        Script().WorkDialog([&shown, Work](QDialog& dialog) {
            auto& results = dynamic_cast<TForm3&>(dialog);
            shown = Figures(results);
            // The dialog is shown so that the clicks and visibility checks in Work act on a window
            // that is on screen.
            results.show();
            return Work(results);
        });
        // A failed key press returns a marker list, so the caller's comparison fails with the
        // reason instead of comparing an empty list.
        if (!S->Press(Qt::Key_F4))
            return {"(F4 not pressed)"};
        return shown;
    }

    static int ClickOk(TForm3& Dialog)
    {
        QTest::mouseClick(Dialog.OkButton, Qt::LeftButton);
        // After a click on OK the result is expected to be mrOk; the caller compares or returns
        // it.
        return Dialog.result();
    }

    int ConfirmClear(TForm3& Dialog)
    {
        // The OK answer is queued first because the confirmation box opens modally inside the
        // click on Clear.
        Script().AnswerBox(mrOk);
        QTest::mouseClick(Dialog.ClearButton, Qt::LeftButton);
        return Dialog.result();
    }

    // Game Number with its first dealt pair removed, so that abandoning it is a loss.
    bool GameWithARemoval(int32_t Number)
    {
        TDealTrace trace;
        // The trace records the pairs dealt for this game number. The test takes the first pair
        // and clicks both of its tiles, which removes them.
        DealtBoard(Number, &trace);
        // F3 opens the number dialog; the script types Number and presses OK, so the board dealt
        // is the one the trace describes.
        Script().WorkDialog([Number](QDialog& dialog) {
            auto& numberDialog = dynamic_cast<TForm2&>(dialog);
            numberDialog.NumberEdit->setText(QString::number(Number));
            numberDialog.OKButton->click();
            return numberDialog.result();
        });
        return S->Press(Qt::Key_F3) && Click(*S->Form, trace.Pairs[0].First) &&
               Click(*S->Form, trace.Pairs[0].Second) && S->Form->Game().Played();
    }

    bool AbandonWithYes()
    {
        Script().AnswerBox(mrYes);
        // The F2 press counts only if the box it raised was the quit question, so a different box
        // makes this return false.
        return S->Press(Qt::Key_F2) && Script().LastDescribed() == QuestionBox;
    }

private slots:
    void initTestCase() { QuietenPlatformWarnings(); }

    void init()
    {
        S = std::make_unique<TAppSession>();
        Owner = std::make_unique<QWidget>();
    }

    void cleanup()
    {
        Dialog.reset();
        Owner.reset();
        // The script's findings are read before the session is destroyed. Pending must be zero, so
        // every queued answer has been used.
        const QStringList unexpected = S->Script.Unexpected();
        const int pending = S->Script.Pending();
        S.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected: " + unexpected.join("; ")));
        QCOMPARE(pending, 0);
    }

    // --- The dialog on its own -------------------------------------------------------------

    void design()
    {
        TForm3& dialog = Open();
        QCOMPARE(dialog.windowTitle(), U("成績"));
        QCOMPARE(dialog.size(), QSize(240, 240));
        // A minimum size equal to the maximum means the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.pos(), QPoint(192, 114));
        const Qt::WindowFlags flags = dialog.windowFlags();
        // The window type must be exactly Tool, and only the close button is allowed in its title
        // bar.
        QVERIFY((flags & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QCOMPARE(dialog.font().pixelSize(), 12);
        // No button is default, so Enter cannot click OK or Clear; keysDoNotClose checks this
        // through the keyboard.
        for (QPushButton* button : {dialog.OkButton, dialog.ClearButton})
            QVERIFY(!button->isDefault() && !button->autoDefault());
        QCOMPARE(Figures(dialog), ZeroFigures);
    }

    void controls_data()
    {
        // Width -1: sized to its text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        auto row = [](const char* name, QPoint at, int width, const QString& text, int align) {
            QTest::newRow(name) << name << at << width << text << align;
        };
        row("Label1", {24, 8}, -1, U("今回"), left);
        row("Label2", {48, 24}, -1, U("勝ち"), left);
        row("wLabel", {120, 24}, 78, "0", right);
        row("Label3", {48, 40}, -1, U("負け"), left);
        row("lLabel", {120, 40}, 78, "0", right);
        row("Label4", {48, 56}, -1, U("勝率"), left);
        row("wRateLabel", {120, 56}, 78, "0 %", right);
        row("Label5", {24, 72}, -1, U("通算"), left);
        row("Label6", {48, 88}, -1, U("勝ち"), left);
        row("twLabel", {120, 88}, 78, "0", right);
        row("Label7", {48, 104}, -1, U("負け"), left);
        row("tlLabel", {120, 104}, 78, "0", right);
        row("Label8", {48, 120}, -1, U("勝率"), left);
        row("tRateLabel", {120, 120}, 78, "0 %", right);
        row("Label9", {24, 136}, -1, U("最大連勝 / 連敗数"), left);
        row("rwLabel", {120, 152}, 78, U("0 連勝"), right);
        row("rlLabel", {120, 168}, 78, U("0 連敗"), right);
        row("nLabel", {24, 184}, 193, "", centre);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        TForm3& dialog = Open();
        auto* label = dialog.findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // Width -1 marks labels sized to their text, which are compared with their size hint. The
        // value labels are fixed at 12 pixels high.
        if (width < 0) {
            QCOMPARE(label->size(), label->sizeHint());
        } else {
            QCOMPARE(label->width(), width);
            QCOMPARE(label->height(), 12);
        }
    }

    void buttons()
    {
        TForm3& dialog = Open();
        QCOMPARE(dialog.OkButton->geometry(), QRect(24, 208, 81, 25));
        QCOMPARE(dialog.OkButton->text(), QString("OK"));
        QCOMPARE(dialog.ClearButton->geometry(), QRect(136, 208, 81, 25));
        QCOMPARE(dialog.ClearButton->text(), QString("Clear"));
        // Labels take no tab focus, so the walk skips them to find the next tab stop after OK.
        QWidget* next = dialog.OkButton->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, dialog.ClearButton);
    }

    // Each text goes to its label; the texts themselves are the game flow's, tested there.
    void showScore()
    {
        TForm3& dialog = Open();
        TScore record;
        record.SinceStartWins = 2;
        record.SinceStartLosses = 1;
        record.Wins = 10;
        record.Losses = 7;
        record.MaxWinStreak = 4;
        record.MaxLoseStreak = 3;
        record.Streak = -1;
        // Rates are truncated. Since start-up, 2 wins of 3 games is 66.7, shown as 66 %. In total,
        // 10 wins of 17 games is 58.8, shown as 58 %. A Streak of -1 shows as a losing streak of
        // 1.
        dialog.ShowScore(ScoreTexts(record));
        QCOMPARE(Figures(dialog), (QStringList{"2", "1", "66 %", "10", "7", "58 %", U("4 連勝"),
                                               U("3 連敗"), U("1 連敗中")}));
    }

    void okButton()
    {
        TForm3& dialog = Open();
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        // OK closes the dialog with mrOk and raises no box, since the script's log stays empty.
        QCOMPARE(dialog.result(), int(mrOk));
        QVERIFY(!dialog.isVisible());
        QVERIFY(Script().Log().empty());
    }

    void clearConfirmed()
    {
        TForm3& dialog = Open();
        // A confirmed erase closes the dialog with mrNo, which sets it apart from OK's mrOk.
        QCOMPARE(ConfirmClear(dialog), int(mrNo));
        QCOMPARE(Script().Described(), QStringList{ClearBox});
        QVERIFY(!dialog.isVisible());
    }

    void clearCancelled()
    {
        TForm3& dialog = Open();
        TScore record;
        record.Wins = record.SinceStartWins = 2;
        record.Streak = -1;
        dialog.ShowScore(ScoreTexts(record));
        const QStringList figures = Figures(dialog);
        // After a Cancel the dialog stays open with no result, and the figures it showed are
        // unchanged.
        Script().AnswerBox(mrCancel);
        QTest::mouseClick(dialog.ClearButton, Qt::LeftButton);
        QCOMPARE(Script().Described(), QStringList{ClearBox});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(mrNone));
        QCOMPARE(Figures(dialog), figures);
    }

    void closeBox()
    {
        TForm3& dialog = Open();
        // close() reports that the window closed, and the close box sets the result to mrCancel.
        QVERIFY(dialog.close());
        QCOMPARE(dialog.result(), int(mrCancel));
    }

    void keysDoNotClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void keysDoNotClose()
    {
        QFETCH(int, key);
        TForm3& dialog = Open();
        // The dialog must be active before keys are sent, or the key events would not reach the
        // focused button.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        for (QPushButton* button : {dialog.OkButton, dialog.ClearButton}) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key(key));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(mrNone));
        }
        QVERIFY(Script().Log().empty()); // Clear was not pressed either
    }

    // --- Through the main window -----------------------------------------------------------

    void firstStart()
    {
        TForm1& form = S->OpenForm();
        // On a first start there is no score.ini, so F4 shows the empty record.
        QCOMPARE(Results(ClickOk), ZeroFigures);
        QCOMPARE(Script().Described(), QStringList{ResultsDialog});
        QVERIFY(!QFile::exists(S->ScorePath())); // viewing writes nothing
        // Viewing the results deals no board.
        QVERIFY(!form.Game().Board());
    }

    void storedAndSinceStart()
    {
        // Three losses in a row: two stored, one abandoned now.
        WriteFile(S->ScorePath(), StoredScore);
        TForm1& form = S->OpenForm();
        // The stored keys give 5 wins of 8 games, 62.5, shown as 62 %. NOW=-2 is a losing streak
        // of 2. The EXTRA key and the other sections do not affect the figures.
        QCOMPARE(Results(ClickOk), QStringList({"0", "0", "0 %", "5", "3", "62 %", U("4 連勝"),
                                                U("2 連敗"), U("2 連敗中")}));
        QVERIFY(GameWithARemoval(11));
        QVERIFY(AbandonWithYes());
        // The abandon adds one loss: 5 wins of 9 games, 55.5, shown as 55 %. NOW becomes -3, which
        // exceeds the stored LSTREAK of 2, so the largest losing streak becomes 3.
        QCOMPARE(Results(ClickOk), QStringList({"0", "1", "0 %", "5", "4", "55 %", U("4 連勝"),
                                                U("3 連敗"), U("3 連敗中")}));
        QCOMPARE(form.Game().Score().Losses, 4);
    }

    void eraseConfirmed()
    {
        WriteFile(S->ScorePath(), StoredScore);
        TForm1& form = S->OpenForm();
        QVERIFY(GameWithARemoval(12));
        QVERIFY(AbandonWithYes()); // a loss since start-up, to be erased too
        QCOMPARE(form.Game().Score().SinceStartLosses, 1);
        int result = mrNone;
        Results([&](TForm3& dialog) { return result = ConfirmClear(dialog); });
        QCOMPARE(result, int(mrNo));
        QCOMPARE(Script().LastDescribed(), ClearBox);

        const TScore& score = form.Game().Score();
        // The erase zeroes the record in memory, both the stored figures and the ones since
        // start-up.
        QCOMPARE(std::tuple(score.SinceStartWins, score.SinceStartLosses, score.Wins, score.Losses,
                            score.MaxWinStreak, score.MaxLoseStreak, score.Streak),
                 std::tuple(0, 0, 0, 0, 0, 0, 0));
        // Only the five game keys are zeroed, each in its place. The hand comment, the other
        // sections and the EXTRA key stay byte for byte.
        const QByteArray erased = "; kept by hand\n"
                                  "[OTHER]\n"
                                  "X=1\n"
                                  "[SCORE]\n"
                                  "WIN=0\n"
                                  "EXTRA=9\n"
                                  "LOSE=0\n"
                                  "WSTREAK=0\n"
                                  "LSTREAK=0\n"
                                  "NOW=0\n"
                                  "[LAST]\n"
                                  "Y=2\n";
        QCOMPARE(ReadFile(S->ScorePath()), erased);
        // A second F4 shows the empty record, including the blank streak label.
        QCOMPARE(Results(ClickOk), ZeroFigures);
    }

    void eraseWithoutFile()
    {
        TForm1& form = S->OpenForm();
        Results([this](TForm3& dialog) { return ConfirmClear(dialog); });
        // With no file beforehand, the game keys read back as zero after the erase.
        const auto keys = ReadScoreKeys(S->ScorePath());
        QCOMPARE(std::tuple(keys.Win, keys.Lose, keys.WStreak, keys.LStreak, keys.Now),
                 std::tuple(0, 0, 0, 0, 0));
        QCOMPARE(form.Game().Score().Wins, 0);
    }

    void nothingChanges_data()
    {
        QTest::addColumn<int>("wayOut");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << int(OkButton) << int(mrOk);
        QTest::newRow("close box") << int(CloseBox) << int(mrCancel);
        QTest::newRow("Clear, then Cancel, then OK") << int(ClearThenCancel) << int(mrOk);
    }

    void nothingChanges()
    {
        QFETCH(int, wayOut);
        QFETCH(int, result);
        WriteFile(S->ScorePath(), StoredScore);
        TForm1& form = S->OpenForm();
        QVERIFY(GameWithARemoval(13));
        // The board's address is kept to prove that leaving the dialog neither deals a new game
        // nor ends this one.
        const TBoard* board = form.Game().Board();
        int ended = mrNone;
        bool stayedOpen = false;
        const QStringList shown = Results([&](TForm3& dialog) {
            switch (wayOut) {
            case OkButton:
                return ended = ClickOk(dialog);
            case CloseBox:
                dialog.close();
                return ended = dialog.result();
            default:
                Script().AnswerBox(mrCancel);
                QTest::mouseClick(dialog.ClearButton, Qt::LeftButton);
                // Whether the dialog stayed open is recorded inside Work, because after the OK
                // click it is closed.
                stayedOpen = dialog.isVisible() && dialog.result() == mrNone;
                return ended = ClickOk(dialog);
            }
        });
        QCOMPARE(ended, result);
        QCOMPARE(stayedOpen, wayOut == ClearThenCancel);
        // None of the three ways out writes the file or changes the record: WIN=5 and NOW=-2 are
        // still in force.
        QCOMPARE(ReadFile(S->ScorePath()), StoredScore);
        QCOMPARE(form.Game().Score().Wins, 5);
        QCOMPARE(form.Game().Score().Streak, -2);
        QCOMPARE(form.Game().Board(), board);
        // A second F4 shows exactly the figures of the first.
        QCOMPARE(Results(ClickOk), shown);
    }

    void gameSurvivesErase()
    {
        WriteFile(S->ScorePath(), StoredScore);
        TForm1& form = S->OpenForm();
        QVERIFY(GameWithARemoval(14));
        const TBoard* board = form.Game().Board();
        // The cells are copied so that the test can show the erase leaves the board itself
        // untouched.
        const TCells cells = board->Cells();
        Results([this](TForm3& dialog) { return ConfirmClear(dialog); });
        QCOMPARE(form.Game().Board(), board);
        QVERIFY(form.Game().Board()->Cells() == cells);
        QVERIFY(form.Game().Played());
        // U1 is still enabled after the erase, as it was before.
        QVERIFY(form.U1->isEnabled());
        QVERIFY(AbandonWithYes()); // counts toward the new record
        const auto keys = ReadScoreKeys(S->ScorePath());
        // The abandon after the erase starts the new record: LOSE=1 and LSTREAK=1, and NOW=-1 for
        // one loss in a row.
        QCOMPARE(std::tuple(keys.Win, keys.Lose, keys.WStreak, keys.LStreak, keys.Now),
                 std::tuple(0, 1, 0, 1, -1));
        QCOMPARE(Results(ClickOk), QStringList({"0", "1", "0 %", "0", "1", "0 %", U("0 連勝"),
                                                U("1 連敗"), U("1 連敗中")}));
    }

    void eraseWriteFails()
    {
        // The folder of score.ini vanishes while the game runs: the erase cannot be written, the
        // error box says so, and the record in memory is already the empty one.
        const QString folder = S->Folder() + "/game/";
        // The executable folder points at a folder of the test's own, so score.ini is read from
        // there at start-up.
        QVERIFY(QDir().mkpath(folder));
        WriteFile(folder + "score.ini", StoredScore);
        SetExecutableFolder(folder.toStdString());
        TForm1& form = S->OpenForm();
        QCOMPARE(form.Game().Score().Wins, 5);
        // The folder is removed after loading, so only the erase's write can fail.
        QVERIFY(QDir(folder).removeRecursively());
        Results([this](TForm3& dialog) {
            const int result = ConfirmClear(dialog);
            // This answer is queued after the confirmation, because the error box opens only once
            // the dialog has closed.
            Script().AnswerBox(mrOk); // the error box, once the dialog has closed
            return result;
        });
        // The error box names the full path it could not write.
        QCOMPARE(Script().LastDescribed(),
                 "box|" + folder + U("score.ini に書き込めません.|poramina|Ok|Stop|0"));
        // Even though the write failed, the record in memory is already zero, and F4 shows it
        // empty.
        QCOMPARE(form.Game().Score().Wins, 0);
        QCOMPARE(form.Game().Score().Streak, 0);
        QCOMPARE(Results(ClickOk), ZeroFigures);
    }
};

PORAMINA_APP_TEST_MAIN(TestScoreDialog)
#include "test_scoredialog.moc"
