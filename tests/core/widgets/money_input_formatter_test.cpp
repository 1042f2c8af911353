/*
 * These tests check how text is rewritten while a user types: money amounts with a decimal comma
 * and thousands dots, and upper-case text. The formatters are pure functions from the old and new
 * text with cursor to the value shown, so the table tests call them directly. Other tests attach
 * them to a real QLineEdit and send keys, where each result becomes the old value of the next key.
 * The cursor matters as much as the text, since a wrong position would send the next digit to the
 * wrong place.
 */
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/upper_case_formatter.h"

#include <QLineEdit>
#include <QtTest>

class MoneyInputFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one edit: the text before it, the text and cursor right
    // after it as the input holds them, and what the formatter shows.
    void edits_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("newCursor");
        QTest::addColumn<QString>("shown");
        // Here -1 means that the edit is refused; in newCursor it means an invalid selection.
        QTest::addColumn<int>("cursor");

        QTest::newRow("1 into an empty field") << "" << "1" << 1 << "1,00" << 1;
        QTest::newRow("then 2 before the comma") << "1,00" << "12,00" << 2 << "12,00" << 2;
        QTest::newRow("9 after the first digit of 1.234,00") << "1.234,00" << "19.234,00" << 2 << "19.234,00" << 2;
        // The new thousands dot stands before the cursor, so the cursor moves from 4 to 5 and
        // stays behind the digit just typed.
        QTest::newRow("grouping moves the cursor with its digit") << "123,00" << "1234,00" << 4 << "1.234,00" << 5;
        QTest::newRow("5 just after the comma") << "12,00" << "12,500" << 4 << "12,50" << 4;
        QTest::newRow("then 7") << "12,50" << "12,570" << 5 << "12,57" << 5;
        // With the cursor after three decimals the oldest one drops out: 5, 7, 9 becomes 79. Two
        // rows up, the cursor follows the first decimal and the surplus zero at the end goes
        // instead.
        QTest::newRow("9 at the end shifts the decimals") << "12,57" << "12,579" << 6 << "12,79" << 5;
        QTest::newRow("deleting the last decimal") << "12,57" << "12,5" << 4 << "12,50" << 4;
        // The cursor right after the comma shows that the first decimal is gone, so the zero is
        // filled in on the left. In the row above it is filled in on the right.
        QTest::newRow("deleting the first decimal") << "12,57" << "12,7" << 3 << "12,07" << 3;
        // The comma can't be removed, so the deletion takes the digit before it: 12,50 becomes
        // 1,50.
        QTest::newRow("deleting the comma takes a digit") << "12,50" << "1250" << 2 << "1,50" << 1;
        // The extra comma is dropped, but the cursor jumps past the real one, so typing a comma
        // moves on to the decimals.
        QTest::newRow("a second comma is refused") << "12,50" << "1,2,50" << 2 << "12,50" << 3;
        QTest::newRow("clearing gives 0,00") << "12,50" << "" << 0 << "0,00" << 1;
        QTest::newRow("blank gives 0,00") << "12,50" << "  " << 1 << "0,00" << 1;
        QTest::newRow("pasting a whole amount") << "" << "1.234,56" << 8 << "1.234,56" << 8;
        QTest::newRow("ten integer digits") << "123.456.789,00" << "1234.567.890,00" << 4 << "1.234.567.890,00" << 5;
        // Ten integer digits are the limit. An eleventh isn't trimmed: the whole edit is refused.
        QTest::newRow("an eleventh digit is refused") << "1.234.567.890,00" << "91.234.567.890,00" << 1
                                                       << "1.234.567.890,00" << -1;
        QTest::newRow("leading zeros go") << "0,00" << "00,00" << 2 << "0,00" << 1;
        QTest::newRow("7 after zeros") << "0,00" << "07,00" << 2 << "7,00" << 1;
        // Removing a dot leaves the digits unchanged, so the grouping puts it back and the cursor
        // stays at 1.
        QTest::newRow("deleting a thousands dot") << "1.234,00" << "1234,00" << 1 << "1.234,00" << 1;
        QTest::newRow("letters are dropped") << "1,00" << "1a,00" << 2 << "1,00" << 1;
        QTest::newRow("an invalid selection puts the cursor at the end") << "" << "5" << -1 << "5,00" << 1;
    }

    void edits()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, newCursor);
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        // The old cursor is always 3, a value the refused row can recognise when it compares the
        // whole value and not just the text.
        const TextEditValue before = TextEditValue::withCursor(oldText, 3);
        const TextEditValue result
            = MoneyInputFormatter().formatEditUpdate(before, TextEditValue::withCursor(newText, newCursor));
        QCOMPARE(result.text, shown);
        if (cursor < 0) {
            QCOMPARE(result, before); // refused: the old value, selection and all
        } else {
            QCOMPARE(result.selectionBase, cursor);
            QCOMPARE(result.selectionExtent, cursor);
        }
    }

    void typingIntoALineEdit_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // Each zero collapses into 0,00 with the cursor at 1, so 7 then gives 07,00, which is
        // shown as 7,00.
        QTest::newRow("0, 0, 7") << "007" << "7,00";
        // After four digits the field shows 1.234,00 with the cursor before the comma. The typed
        // comma steps over it, and 5 becomes the first decimal.
        QTest::newRow("digits then decimals") << "1234,5" << "1.234,50";
        QTest::newRow("decimals replace from the left") << "12,579" << "12,79";
    }

    void typingIntoALineEdit()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QLineEdit edit;
        attachFormatter(&edit, editFormatter(MoneyInputFormatter()));
        edit.show();
        QTest::keyClicks(&edit, keys);
        QCOMPARE(edit.text(), shown);
    }

    void backspaceOverTheCommaInALineEdit()
    {
        QLineEdit edit;
        attachFormatter(&edit, editFormatter(MoneyInputFormatter()));
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QCOMPARE(edit.text(), QStringLiteral("12,00"));
        // The cursor must stand right before the comma, or the Delete key below would remove
        // something else.
        QCOMPARE(edit.cursorPosition(), 2);
        QTest::keyClick(&edit, Qt::Key_Delete); // the comma
        QCOMPARE(edit.text(), QStringLiteral("1,00"));
    }

    void programTextIsLeftAsItIs()
    {
        QLineEdit edit;
        attachFormatter(&edit, editFormatter(MoneyInputFormatter()));
        // Text set by the program is not a user edit, so it stays even if the formatter would
        // never produce it.
        edit.setText(QStringLiteral("abc"));
        QCOMPARE(edit.text(), QStringLiteral("abc"));
    }

    void moneyFieldTextOfCents()
    {
        // No amount gives an empty field, which is different from an amount of zero. Amounts are
        // whole cents, so 123456 is 1.234,56.
        QCOMPARE(moneyFieldText(std::nullopt), QString());
        QCOMPARE(moneyFieldText(123456), QStringLiteral("1.234,56"));
        QCOMPARE(moneyFieldText(0), QStringLiteral("0,00"));
    }

    void upperCaseKeepsTheSelection()
    {
        const TextEditValue result
            = UpperCaseFormatter().formatEditUpdate({}, TextEditValue{QStringLiteral("maria joão"), 2, 5});
        // The letters change but their number doesn't, so the selection from 2 to 5 still covers
        // the same characters.
        QCOMPARE(result, (TextEditValue{QStringLiteral("MARIA JOÃO"), 2, 5}));
        QLineEdit edit;
        attachFormatter(&edit, editFormatter(UpperCaseFormatter()));
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("lda"));
        QCOMPARE(edit.text(), QStringLiteral("LDA"));
        QCOMPARE(edit.cursorPosition(), 3);
    }
};

QTEST_MAIN(MoneyInputFormatterTest)
#include "money_input_formatter_test.moc"
