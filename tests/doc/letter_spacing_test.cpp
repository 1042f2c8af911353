#include "doc/page_list.h"

#include <QTest>

using namespace doc;

namespace {

// The natural width of `text` in a table cell without inner space.
qreal naturalWidth(const QString &text, qreal letterSpacing)
{
    TextStyle style{6.5};
    style.letterSpacing = letterSpacing;
    Table cell;
    cell.columns = {TableColumn{}};
    cell.rows = {TableRow{textCells({text}, style), std::nullopt}};
    cell.cellPadding = Edges{};
    cell.fillWidth = false;
    Flow flow;
    flow.blocks = {table(std::move(cell))};
    return layOut(Document{{}, {flow}}).pages.front().items.front().box.width();
}

} // namespace

class LetterSpacingTest : public QObject
{
    Q_OBJECT

private slots:
    // Spacing is in points, like every size: eight letters spaced 0.4 pt grow
    // by about 3 pt, not by the tens of points a pixel reading would give.
    void spacingIsInPoints_data()
    {
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("0.4 pt") << qreal(0.4);
        QTest::newRow("2 pt") << qreal(2);
    }
    void spacingIsInPoints()
    {
        QFETCH(qreal, spacing);
        const QString text = QStringLiteral("MUTUANTE");
        const qreal growth = naturalWidth(text, spacing) - naturalWidth(text, 0);
        QVERIFY2(growth >= 7 * spacing - 0.1 && growth <= 8 * spacing + 0.1, qPrintable(QString::number(growth)));
    }
};

QTEST_MAIN(LetterSpacingTest)
#include "letter_spacing_test.moc"
