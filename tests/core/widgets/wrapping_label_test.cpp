#include "core/widgets/wrapping_label.h"

#include <QApplication>
#include <QtTest>
#include <functional>

namespace {

using Change = std::function<void(QLabel &)>;

const QString longText = QStringLiteral(
    "Este computador não tem armazenamento seguro disponível: a sessão fica apenas em memória durante esta execução.");

} // namespace

class WrappingLabelTest : public QObject
{
    Q_OBJECT

private slots:
    // Asked twice for each width, before and after a change, the remembering
    // label answers what a plain word-wrapped QLabel in the same state answers.
    void answersLikeAPlainLabel_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("unchanged") << Change([](QLabel &) {});
        QTest::newRow("text") << Change([](QLabel &label) { label.setText(longText + u' ' + longText); });
        QTest::newRow("shorter text") << Change([](QLabel &label) { label.setText(QStringLiteral("Entrar")); });
        QTest::newRow("font") << Change([](QLabel &label) {
            QFont font = label.font();
            font.setPixelSize(31);
            label.setFont(font);
        });
        QTest::newRow("style sheet font") << Change(
            [](QLabel &label) { label.setStyleSheet(QStringLiteral("QLabel { font-size: 27px; }")); });
        QTest::newRow("style sheet padding") << Change(
            [](QLabel &label) { label.setStyleSheet(QStringLiteral("QLabel { padding: 0 40px; }")); });
        QTest::newRow("contents margins") << Change([](QLabel &label) { label.setContentsMargins(30, 4, 50, 6); });
        QTest::newRow("margin") << Change([](QLabel &label) { label.setMargin(25); });
        QTest::newRow("indent") << Change([](QLabel &label) { label.setIndent(60); });
        QTest::newRow("no wrap") << Change([](QLabel &label) { label.setWordWrap(false); });
    }

    void answersLikeAPlainLabel()
    {
        QFETCH(Change, change);
        WrappingLabel remembering(longText);
        QLabel plain(longText);
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(true);
        const QList<int> widths{60, 140, 333, 900};
        for (int width : widths)
            QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
        change(remembering);
        change(plain);
        remembering.ensurePolished();
        plain.ensurePolished();
        for (int round = 0; round < 2; ++round) {
            for (int width : widths)
                QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
        }
    }

    // Narrower is taller: the remembered answers are per width, not one answer.
    void narrowerIsTaller()
    {
        WrappingLabel label(longText);
        const int wide = label.heightForWidth(2000);
        const int narrow = label.heightForWidth(80);
        QVERIFY(narrow > wide);
        QCOMPARE(label.heightForWidth(2000), wide);
        QCOMPARE(label.heightForWidth(80), narrow);
    }
};

QTEST_MAIN(WrappingLabelTest)
#include "wrapping_label_test.moc"
