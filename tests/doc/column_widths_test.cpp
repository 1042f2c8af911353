/*
 * Checks how resolveColumnWidths() divides an available width among fixed, natural and
 * proportional columns. Qt Test calls resolves() once for every row of resolves_data(), and it
 * compares the computed widths with the expected ones. The rows show an order of claim: fixed
 * columns first, then natural ones, then proportional ones from whatever is left.
 */
#include "doc/column_widths.h"

#include <QTest>

using namespace doc;

// Values pass from addColumn() to QFETCH through Qt's meta type system, which has to know both
// vector types. The macro must stand at global scope.
Q_DECLARE_METATYPE(std::vector<ColumnWidth>)
Q_DECLARE_METATYPE(std::vector<qreal>)

namespace {

const ColumnWidth N = ColumnWidth::natural();
ColumnWidth F(qreal points) { return ColumnWidth::fixed(points); }
ColumnWidth P(qreal share) { return ColumnWidth::proportional(share); }

QString listed(const std::vector<qreal> &values)
{
    QStringList parts;
    for (qreal value : values)
        parts.append(QString::number(value, 'f', 2));
    return parts.join(u", ");
}

} // namespace

class ColumnWidthsTest : public QObject
{
    Q_OBJECT

private slots:
    void resolves_data()
    {
        QTest::addColumn<std::vector<ColumnWidth>>("columns");
        QTest::addColumn<std::vector<qreal>>("natural");
        QTest::addColumn<std::vector<qreal>>("minimum");
        // Rows stream their values in this column order and with exactly these types. That is why
        // they write qreal(500): a plain 500 is an int and would fail Qt Test's type check.
        QTest::addColumn<qreal>("available");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<std::vector<qreal>>("expected");

        QTest::newRow("natural columns that fit keep their widths without fill")
            << std::vector{N, N} << std::vector<qreal>{100, 50} << std::vector<qreal>{40, 20} << qreal(500) << false
            << std::vector<qreal>{100, 50};
        QTest::newRow("with fill they grow in proportion to span the width")
            << std::vector{N, N} << std::vector<qreal>{100, 50} << std::vector<qreal>{40, 20} << qreal(300) << true
            << std::vector<qreal>{200, 100};
        // The columns are 100 too wide together. The first can give 300 - 100 = 200 and the second
        // nothing, so the first loses the whole 100.
        QTest::newRow("too wide: shrink towards the minimum by the room each can give")
            << std::vector{N, N} << std::vector<qreal>{300, 100} << std::vector<qreal>{100, 100} << qreal(300) << true
            << std::vector<qreal>{200, 100};
        // The minimums add up to 200 and only 100 is available, so each column gets half its
        // minimum.
        QTest::newRow("narrower than the minimums: shrink in proportion to them")
            << std::vector{N, N} << std::vector<qreal>{300, 100} << std::vector<qreal>{150, 50} << qreal(100) << true
            << std::vector<qreal>{75, 25};
        QTest::newRow("fixed columns keep their value, even with fill")
            << std::vector{F(34), F(66)} << std::vector<qreal>{0, 0} << std::vector<qreal>{0, 0} << qreal(500) << true
            << std::vector<qreal>{34, 66};
        // 519.28 - 34 = 485.28 over 5.3 shares is 91.5623 a share; 1.2 shares make 109.8747.
        QTest::newRow("proportional columns share what fixed ones leave (1.2 : 1 : 1 : 1 : 1.1)")
            << std::vector{F(34), P(1.2), P(1), P(1), P(1), P(1.1)} << std::vector<qreal>(6, 0)
            << std::vector<qreal>(6, 0) << qreal(519.28) << true  // the text width of A4 upright
            << std::vector<qreal>{34, 109.8747, 91.5623, 91.5623, 91.5623, 100.7185};
        QTest::newRow("natural before proportional; proportional takes the rest, fill or not")
            << std::vector{N, P(1), P(3)} << std::vector<qreal>{60, 0, 0} << std::vector<qreal>{30, 0, 0} << qreal(460)
            << false << std::vector<qreal>{60, 100, 300};
        // The fixed 200 leaves 50, which the natural column takes by shrinking to its minimum.
        QTest::newRow("no room left: proportional columns get nothing")
            << std::vector{F(200), N, P(1)} << std::vector<qreal>{0, 150, 0} << std::vector<qreal>{0, 50, 0}
            << qreal(250) << true << std::vector<qreal>{200, 50, 0};
        // The first minimum is cut from 80 to 50, so that column has nothing to give and the
        // second yields all 40 of the excess.
        QTest::newRow("a minimum above the natural width counts as the natural width")
            << std::vector{N, N} << std::vector<qreal>{50, 50} << std::vector<qreal>{80, 10} << qreal(60) << false
            << std::vector<qreal>{50, 10};
    }

    void resolves()
    {
        QFETCH(std::vector<ColumnWidth>, columns);
        QFETCH(std::vector<qreal>, natural);
        QFETCH(std::vector<qreal>, minimum);
        QFETCH(qreal, available);
        QFETCH(bool, fill);
        QFETCH(std::vector<qreal>, expected);
        const std::vector<qreal> widths = resolveColumnWidths(columns, natural, minimum, available, fill);
        // A failed QCOMPARE leaves the function, so the loop cannot index past the end of a
        // shorter expected list.
        QCOMPARE(widths.size(), expected.size());
        for (size_t i = 0; i < widths.size(); ++i)
            QVERIFY2(qAbs(widths[i] - expected[i]) < 0.01, qPrintable(listed(widths) + u" ≠ " + listed(expected)));
    }
};

QTEST_GUILESS_MAIN(ColumnWidthsTest)
#include "column_widths_test.moc"
