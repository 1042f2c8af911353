/*
 * Checks the texts shown for a user: the role in Portuguese, the initials, and the name with a
 * substitute when it is blank. The functions under test take plain strings, so no session or
 * profile is needed.
 */
#include "features/auth/domain/user_display.h"

#include <QTest>

class UserDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server code manager") << u"manager"_qs << u"Gestor de Crédito"_qs;
        QTest::newRow("Portuguese synonym, any case and blanks") << u"  Gestor "_qs << u"Gestor de Crédito"_qs;
        QTest::newRow("full Portuguese name") << u"gestor de crédito"_qs << u"Gestor de Crédito"_qs;
        QTest::newRow("analyst") << u"analyst"_qs << u"Avalista de Crédito"_qs;
        QTest::newRow("avalista") << u"Avalista"_qs << u"Avalista de Crédito"_qs;
        QTest::newRow("analista") << u"analista"_qs << u"Avalista de Crédito"_qs;
        QTest::newRow("operator") << u"operator"_qs << u"Operador de Crédito"_qs;
        QTest::newRow("operador de crédito") << u"Operador de Crédito"_qs << u"Operador de Crédito"_qs;
        // A role without a Portuguese title of its own falls through: it is trimmed and otherwise
        // shown unchanged.
        QTest::newRow("guarantor is shown as received") << u" guarantor "_qs << u"guarantor"_qs;
        // An absent role gets a title too, so the display is not left empty.
        QTest::newRow("empty reads as operator") << QString() << u"Operador de Crédito"_qs;
        QTest::newRow("blank reads as operator") << u"   "_qs << u"Operador de Crédito"_qs;
    }
    void roles()
    {
        QFETCH(QString, role);
        QFETCH(QString, shown);
        QCOMPARE(displayRole(role), shown);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letters");
        QTest::newRow("empty gives the product's initials") << QString() << u"OB"_qs;
        QTest::newRow("blank gives the product's initials") << u" \t "_qs << u"OB"_qs;
        QTest::newRow("one lower-case word") << u"ana"_qs << u"A"_qs;
        QTest::newRow("two words") << u"ana macuácua"_qs << u"AM"_qs;
        // Words in the middle are skipped: of A, M, d and S only the first and the last remain.
        QTest::newRow("four words: first and last") << u"Ana Maria dos Santos"_qs << u"AS"_qs;
        QTest::newRow("runs of blanks") << u"  João   \n Cossa "_qs << u"JC"_qs;
        // The capital is formed by Unicode rules, so é becomes É and does not lose its accent.
        QTest::newRow("accented initial") << u"élia nhantumbo"_qs << u"ÉN"_qs;
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, letters);
        // The leading colons are required: inside this class the plain name means the test slot,
        // which hides the function under test.
        QCOMPARE(::initials(name), letters);
    }

    void userNames()
    {
        QCOMPARE(displayUserName(u"  Ana Cossa "_qs), u"Ana Cossa"_qs);
        QCOMPARE(displayUserName(u"   "_qs), u"Utilizador"_qs);
        QCOMPARE(displayUserName(QString()), u"Utilizador"_qs);
    }
};

QTEST_GUILESS_MAIN(UserDisplayTest)
#include "user_display_test.moc"
