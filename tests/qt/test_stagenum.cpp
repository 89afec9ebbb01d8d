// The game number dialog on its own: its design, that it shows the entry's offers and hands OK to
// the entry, and the only two ways out of it.

#include "AppTest.h"
#include "GameNumberEntry.h"
#include "StageNumDialog.h"

#include <QRegularExpression>

namespace {
// A number the dialog may offer: plain decimal from 1 to 1,000,000.
bool IsOfferedNumber(const QString& Text)
{
    // Accepts one to seven digits with no leading zero. Seven digits allow up to 9,999,999, so the
    // cap is checked next; "1000001" passes the pattern but fails the cap.
    if (!QRegularExpression("^[1-9][0-9]{0,6}$").match(Text).hasMatch())
        return false;
    return Text.toInt() <= 1000000;
}

QWidget* NextTabStop(QWidget* Widget)
{
    QWidget* next = Widget->nextInFocusChain();
    // The walk stops at the starting widget, so it ends even when no other widget takes tab focus.
    while (next != Widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}
} // namespace

class TestStageNum : public QObject
{
    Q_OBJECT

    std::unique_ptr<TModalScript> Script;
    std::unique_ptr<QWidget> Owner;
    // The dialog is built on a reference to the entry, so cleanup destroys Dialog before Entry.
    std::unique_ptr<TGameNumberEntry> Entry;
    std::unique_ptr<TForm2> Dialog;

    TForm2& Open()
    {
        // A fresh entry for each dialog means its offer and its accepted number never carry over
        // from an earlier test.
        Entry = std::make_unique<TGameNumberEntry>();
        Dialog = std::make_unique<TForm2>(Owner.get(), *Entry);
        Dialog->show();
        return *Dialog;
    }

    // Types Entry and clicks OK with the mouse.
    void Enter(const QString& Entry)
    {
        Dialog->NumberEdit->setText(Entry);
        QTest::mouseClick(Dialog->OKButton, Qt::LeftButton);
    }

private slots:
    void initTestCase() { QuietenPlatformWarnings(); }

    void init()
    {
        // Unexpected is checked in cleanup, so any box the dialog raised would fail the test.
        Script = std::make_unique<TModalScript>(); // the dialog raises no box at all
        Owner = std::make_unique<QWidget>();
    }

    void cleanup()
    {
        Dialog.reset();
        Entry.reset();
        Owner.reset();
        // The findings are read before the script is destroyed.
        const QStringList unexpected = Script->Unexpected();
        Script.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected: " + unexpected.join("; ")));
    }

    void design()
    {
        TForm2& dialog = Open();
        QCOMPARE(dialog.windowTitle(), U("ゲーム番号入力"));
        QCOMPARE(dialog.size(), QSize(240, 120));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.pos(), QPoint(379, 275));
        // Owner is the dialog's parent, which is why cleanup resets the dialog before it.
        QCOMPARE(dialog.parentWidget(), Owner.get());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY((flags & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowContextHelpButtonHint)));
        QCOMPARE(dialog.font().pixelSize(), 12);
        QVERIFY(dialog.font().families().contains(U("ＭＳ Ｐゴシック")));
        // The window background uses the same colour as the buttons.
        QCOMPARE(dialog.palette().color(QPalette::Window),
                 dialog.palette().color(QPalette::Button));
        // OK is not default, so Enter in the edit box cannot click it; keysDoNotClose checks this.
        QVERIFY(!dialog.OKButton->isDefault());
        QVERIFY(!dialog.OKButton->autoDefault());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << "Label1" << QRect(16, 16, 209, 17)
                                << U("ゲーム番号を入力してください");
        QTest::newRow("Label2") << "Label2" << QRect(16, 40, 217, 12) << "[1 - 1,000,000]";
        QTest::newRow("NumberEdit") << "NumberEdit" << QRect(16, 64, 209, 20) << QString();
        QTest::newRow("OKButton") << "OKButton" << QRect(80, 88, 81, 25) << "OK";
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TForm2& dialog = Open();
        auto* control = dialog.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        // NumberEdit is neither a label nor a button, so only its geometry is checked, and its
        // text column is empty.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
        }
    }

    void focusAndTabOrder()
    {
        TForm2& dialog = Open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.focusWidget(), dialog.NumberEdit);
        // The offered number is selected whole, so typing replaces it.
        QCOMPARE(dialog.NumberEdit->selectedText(), dialog.NumberEdit->text());
        // Because the offer is selected whole, typing "55" replaces it rather than appending to
        // it.
        QTest::keyClicks(dialog.NumberEdit, "55");
        QCOMPARE(dialog.NumberEdit->text(), QString("55"));
        // Tab cycles between the edit box and OK and nothing else.
        QCOMPARE(NextTabStop(dialog.NumberEdit), dialog.OKButton);
        QCOMPARE(NextTabStop(dialog.OKButton), dialog.NumberEdit);
    }

    // The dialog shows what the entry offers and hands each OK to it; the entry rule itself is
    // the game flow's, tested there.
    void offeredNumber()
    {
        TForm2& dialog = Open();
        // The edit box opens with the entry's offer, whatever that offer is, so the test checks
        // only its form.
        QCOMPARE(dialog.NumberEdit->text(), QString::fromStdString(Entry->Offered()));
        QVERIFY2(IsOfferedNumber(dialog.NumberEdit->text()), qPrintable(dialog.NumberEdit->text()));
    }

    void entry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("number");
        QTest::newRow("1000000") << "1000000" << true << 1000000;
        // The entry rule accepts a $ prefix as hexadecimal: 2A is 42.
        QTest::newRow("$2A") << "$2A" << true << 42;
        // One over the top of the range is rejected, and so is an empty entry.
        QTest::newRow("1000001") << "1000001" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void entry()
    {
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        QFETCH(int, number);
        TForm2& dialog = Open();
        Enter(entry);
        if (accepted) {
            QCOMPARE(dialog.result(), int(mrOk));
            QVERIFY(!dialog.isVisible());
            // Only an accepted entry sets Accepted, which holds the parsed number.
            QCOMPARE(Entry->Accepted(), std::optional<int32_t>(number));
        } else {
            QCOMPARE(dialog.result(), int(mrNone));
            QVERIFY(dialog.isVisible());
            QCOMPARE(Entry->Accepted(), std::nullopt);
        }
        // In every case the entry's next offer is shown.
        QCOMPARE(dialog.NumberEdit->text(), QString::fromStdString(Entry->Offered()));
    }

    // A rejected "0" keeps the dialog open. Pressing OK again on the new offer accepts that offer
    // as it was shown.
    void offeredNumberAfterRejection()
    {
        TForm2& dialog = Open();
        Enter("0");
        QVERIFY(dialog.isVisible());
        const QString offered = dialog.NumberEdit->text();
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(mrOk));
        QCOMPARE(Entry->Accepted(), std::optional<int32_t>(offered.toInt()));
    }

    void closeBox_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("a valid number") << "42";
        QTest::newRow("the largest") << "1000000";
        QTest::newRow("an invalid entry") << "0";
    }

    void closeBox()
    {
        QFETCH(QString, entry);
        TForm2& dialog = Open();
        // The close box cancels whatever the edit box holds, a valid number included.
        dialog.NumberEdit->setText(entry);
        QVERIFY(dialog.close());
        QCOMPARE(dialog.result(), int(mrCancel));
        QVERIFY(!dialog.isVisible());
    }

    void keysDoNotClose_data()
    {
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in the edit box") << false << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the edit box") << false << int(Qt::Key_Enter);
        QTest::newRow("Esc in the edit box") << false << int(Qt::Key_Escape);
        QTest::newRow("Enter on OK") << true << int(Qt::Key_Return);
        QTest::newRow("Esc on OK") << true << int(Qt::Key_Escape);
    }

    void keysDoNotClose()
    {
        QFETCH(bool, onButton);
        QFETCH(int, key);
        TForm2& dialog = Open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.NumberEdit->setText("42");
        // The cast gives both branches of the conditional a common type.
        QWidget* target = onButton ? static_cast<QWidget*>(dialog.OKButton) : dialog.NumberEdit;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(mrNone));
        QCOMPARE(Entry->Accepted(), std::nullopt); // OK was not clicked either
        // Neither Enter nor Esc alters the typed text.
        QCOMPARE(dialog.NumberEdit->text(), QString("42"));
    }
};

PORAMINA_APP_TEST_MAIN(TestStageNum)
#include "test_stagenum.moc"
