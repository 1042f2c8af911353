/*
 * Checks the help feature from its search function up to the widgets that use it. The first tests
 * cover the question list and how text and category narrow it; the next drive a real dialog
 * through its chips, search box and buttons; the last follows the floating bubble as it folds,
 * changes parent and opens the help centre through a scripted dialog service. Widgets are looked
 * up by object name, so those names are part of what the tests rely on, and renaming one leaves
 * findChild with a null pointer.
 */
#include "features/help/presentation/help_bubble.h"
#include "features/help/presentation/help_center_dialog.h"
#include "features/help/presentation/help_questions.h"

#include "support/scripted_dialog_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace testing_support;

namespace {

// Turns matches into one-based positions in the full list, so the table can name questions by
// number. Questions are recognised by their title, and the result keeps the order of the matches,
// so a wrong order fails too.
QList<int> numbersOf(const QList<HelpQuestion> &matches)
{
    QList<int> numbers;
    for (const HelpQuestion &match : matches) {
        for (qsizetype index = 0; index < helpQuestions().size(); ++index) {
            if (helpQuestions().at(index).question == match.question)
                numbers << int(index + 1);
        }
    }
    return numbers;
}

} // namespace

class HelpCenterTest : public QObject
{
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QList<int>>("questions");
        QTest::newRow("everything") << QString() << u"Todos"_qs << QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // Question 3 by its answer, question 4 by its title.
        QTest::newRow("desembolso") << u"desembolso"_qs << u"Todos"_qs << QList<int>({3, 4});
        // Blanks around the search text do not count, while those inside it remain part of the
        // phrase.
        QTest::newRow("par > 90") << u"  PAR > 90 "_qs << u"Todos"_qs << QList<int>({6});
        QTest::newRow("administration") << QString() << u"Administração"_qs << QList<int>({8, 9, 10});
        // Text and category must both match. The word finds questions 3 and 4, but this category
        // holds only 8 to 10, so nothing is left.
        QTest::newRow("word outside the category") << u"desembolso"_qs << u"Administração"_qs << QList<int>();
        // Accents count as written: every text writes "crédito".
        QTest::newRow("credito without accent") << u"credito"_qs << u"Todos"_qs << QList<int>();
        // The category's name is not searched.
        QTest::newRow("category name") << u"primeiros passos"_qs << u"Todos"_qs << QList<int>();
        // The line breaks of the first answer are part of its text.
        QTest::newRow("second step") << u"produtos de crédito"_qs << u"Todos"_qs << QList<int>({1});
    }
    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(QList<int>, questions);
        QCOMPARE(numbersOf(matchingHelpQuestions(text, category)), questions);
    }

    void theQuestionsAndCategories()
    {
        QCOMPARE(helpQuestions().size(), 10);
        QCOMPARE(helpCategories(), QStringList({u"Todos"_qs, u"Primeiros passos"_qs, u"Clientes e crédito"_qs,
                                                u"Cobranças e risco"_qs, u"Administração"_qs}));
        // Three line breaks make four lines. The search row for the second step depends on this
        // answer being kept as one text.
        QCOMPARE(helpQuestions().first().answer.count(u'\n'), 3);
        QCOMPARE(helpCountLine(1), u"1 perguntas"_qs);
    }

    void theDialogFiltersAndComesBack()
    {
        HelpCenterDialog dialog;
        QCOMPARE(dialog.shownQuestions().size(), 10);
        QCOMPARE(dialog.findChild<QLabel *>(u"helpCountLine"_qs)->text(), u"10 perguntas"_qs);

        dialog.findChild<QPushButton *>(u"helpCategory_4"_qs)->click();
        QCOMPARE(dialog.category(), u"Administração"_qs);
        QCOMPARE(dialog.findChild<QLabel *>(u"helpCountLine"_qs)->text(), u"3 perguntas"_qs);
        // Choosing the selected chip again keeps it.
        dialog.findChild<QPushButton *>(u"helpCategory_4"_qs)->click();
        QCOMPARE(dialog.category(), u"Administração"_qs);
        QVERIFY(dialog.findChild<QPushButton *>(u"helpCategory_4"_qs)->isChecked());

        // The category is still "Administração", where this word finds nothing, so this step sets
        // up the empty result checked below.
        dialog.setSearchText(u"desembolso"_qs);
        // Enter in the box presses no chip.
        dialog.show();
        // Push buttons in a QDialog are auto-default unless told otherwise, so Return in a line
        // edit could press one. The checks that follow make sure that the category stays and the
        // dialog does not close.
        QTest::keyClick(dialog.findChild<QLineEdit *>(u"helpSearchEdit"_qs), Qt::Key_Return);
        QCOMPARE(dialog.category(), u"Administração"_qs);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.shownQuestions().isEmpty());
        QVERIFY(dialog.findChild<QWidget *>(u"helpNoMatch"_qs)->isVisibleTo(&dialog));
        QVERIFY(dialog.findChild<QToolButton *>(u"helpClearButton"_qs)->isVisibleTo(&dialog));
        // One click must clear both filters. Resetting only the text or only the category would
        // not bring back all ten questions.
        dialog.findChild<QPushButton *>(u"helpShowAllButton"_qs)->click();
        QCOMPARE(dialog.category(), u"Todos"_qs);
        QCOMPARE(dialog.findChild<QLineEdit *>(u"helpSearchEdit"_qs)->text(), QString());
        QCOMPARE(dialog.shownQuestions().size(), 10);
        QVERIFY(!dialog.findChild<QWidget *>(u"helpNoMatch"_qs)->isVisibleTo(&dialog));
    }

    void anOpenQuestionStaysOpenThroughAFilter()
    {
        HelpCenterDialog dialog;
        const QString question = u"O que devo verificar antes do desembolso?"_qs;
        QVERIFY(!dialog.isOpen(question));
        // Opened before the filter is applied, because the point is that rebuilding or hiding rows
        // must not lose the open state.
        dialog.setOpen(question, true);
        dialog.setSearchText(u"desembolso"_qs);
        QVERIFY(dialog.isOpen(question));
        QCOMPARE(dialog.shownQuestions(), QStringList({u"Quais são as etapas de um crédito?"_qs, question}));
        int answers = 0;
        // Both matching questions may own an answer label, so only visible ones are counted.
        // isVisibleTo works here although the dialog is never shown, because it asks whether the
        // label would appear along with the dialog.
        for (QLabel *answer : dialog.findChildren<QLabel *>(u"helpAnswer"_qs))
            answers += answer->isVisibleTo(&dialog) ? 1 : 0;
        QCOMPARE(answers, 1);
    }

    void sizes()
    {
        // The large screen reaches the upper limit of 820 by 760. The small one gives 600 - 32 =
        // 568 and 500 - 48 = 452, so a margin is kept around the dialog.
        QCOMPARE(HelpCenterDialog::sizeFor(QSize(1440, 900)), QSize(820, 760));
        QCOMPARE(HelpCenterDialog::sizeFor(QSize(600, 500)), QSize(568, 452));
    }

    void theBubbleFoldsAndOpensTheCentre()
    {
        QCOMPARE(HelpBubble::cardWidthFor(1280), 300);
        // Twenty pixels stay free on each side: 300 - 40 = 260. The same margin gives the position
        // in the next check: 1000 - 300 - 20 = 680 and 700 - 180 - 20 = 500.
        QCOMPARE(HelpBubble::cardWidthFor(300), 260);
        QCOMPARE(HelpBubble::placement(QSize(1000, 700), QSize(300, 180)), QRect(680, 500, 300, 180));

        // Declared before the page so that it is destroyed after the page and the bubble that the
        // page owns.
        ScriptedDialogService dialogs;
        QWidget page;
        page.resize(1000, 700);
        auto *bubble = new HelpBubble(dialogs, &page);
        page.show();
        QVERIFY(bubble->expanded());
        // QRect::right() is left + width - 1, hence the extra 1: the last column of the bubble is
        // 979, which leaves 20 pixels to the edge.
        QCOMPARE(bubble->geometry().right(), 1000 - 20 - 1);
        QCOMPARE(bubble->geometry().bottom(), 700 - 20 - 1);
        QCOMPARE(bubble->width(), 300);

        bubble->findChild<QToolButton *>(u"helpBubbleFoldButton"_qs)->click();
        QVERIFY(!bubble->expanded());
        // Folded, the bubble shrinks to a 48-pixel square but keeps the same corner and margin, so
        // its top left is at 932, 632.
        QCOMPARE(bubble->geometry(), QRect(1000 - 20 - 48, 700 - 20 - 48, 48, 48));
        auto *handle = bubble->findChild<QToolButton *>(u"help-bubble-handle"_qs);
        QCOMPARE(handle->toolTip(), u"Abrir a ajuda"_qs);
        handle->click();
        QVERIFY(bubble->expanded());

        // A page that takes the bubble after it was made keeps it in its corner.
        QWidget otherPage;
        otherPage.resize(800, 600);
        otherPage.show();
        // setParent hides a widget, so show() has to follow. The resize after it shows that the
        // bubble now follows the new page and not the old one.
        bubble->setParent(&otherPage);
        bubble->show();
        otherPage.resize(900, 650);
        QTRY_COMPARE(bubble->geometry().right(), 900 - 20 - 1);
        QCOMPARE(bubble->geometry().bottom(), 650 - 20 - 1);
        bubble->setParent(&page);
        bubble->show();

        // The script and the signal spy must both be in place before the click: the script closes
        // the help centre once it opens, and a spy records only signals sent after it was created.
        dialogs.expect(u"helpCenterDialog"_qs, {dialog_steps::click(u"helpCloseButton"_qs)});
        QSignalSpy closed(bubble, &HelpBubble::helpCentreClosed);
        bubble->findChild<QPushButton *>(u"helpBubbleOpenButton"_qs)->click();
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(dialogs.failures().isEmpty());
    }
};

// Real widgets are created here, so this test needs the full application object and not the
// GUI-less one.
QTEST_MAIN(HelpCenterTest)
#include "help_center_test.moc"
