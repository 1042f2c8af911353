/*
 * These tests check the geometry of four layout pieces: equal-width button groups, detail fields,
 * a responsive header and a wrapping flow layout. A slot whose name ends in _data fills a table,
 * and Qt Test runs the slot of the same name once per row. The pure function layoutEqualButtons is
 * tested with plain sizes and exact rectangles. The widgets themselves are resized, shown and then
 * measured. Widths are chosen on both sides of each limit, so an off-by-one change in a breakpoint
 * fails a row.
 */
#include "core/widgets/detail_fields.h"
#include "core/widgets/equal_button_group.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/responsive_header.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Test tables carry their values through Qt's meta-type system, so the column types are declared
// to it here, at global scope.
Q_DECLARE_METATYPE(ButtonRowAlignment)
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

QList<QSize> buttons(int count, QSize size)
{
    return QList<QSize>(count, size);
}

// A widget with a fixed preferred size, for flow layouts.
class Box : public QWidget
{
public:
    explicit Box(QSize size) : m_size(size) {}
    // A plain QWidget without a layout has an invalid size hint, so the fixed one is what gives
    // the flow layout something to place.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

class LayoutWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void equalButtons_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<ButtonRowAlignment>("alignment");
        QTest::addColumn<QSize>("groupSize");
        QTest::addColumn<QList<QRect>>("cells");

        // "Cancelar" and "Continuar" take the wider width, 48 high at least.
        QTest::newRow("two side by side") << QList<QSize>{{90, 34}, {104, 36}} << 600 << 0 << ButtonRowAlignment::End
                                          << QSize(220, 48) << QList<QRect>{{0, 0, 104, 48}, {116, 0, 104, 48}};
        // Two columns need 2 * 104 + 12 = 220, so 219 is one too narrow. The second button moves
        // down by 48 + 12 = 60, and the height becomes 60 + 48 = 108.
        QTest::newRow("two stacked below 2w + 12")
            << QList<QSize>{{90, 34}, {104, 36}} << 219 << 0 << ButtonRowAlignment::End << QSize(104, 108)
            << QList<QRect>{{0, 0, 104, 48}, {0, 60, 104, 48}};
        // Three columns take 3 * 100 + 2 * 12 = 324 and a fourth would need 436. The last row
        // holds two buttons, 212 wide, so end alignment starts it at 324 - 212 = 112.
        QTest::newRow("five of 100 in 340, end aligned")
            << buttons(5, {100, 40}) << 340 << 0 << ButtonRowAlignment::End << QSize(324, 108)
            << QList<QRect>{{0, 0, 100, 48}, {112, 0, 100, 48}, {224, 0, 100, 48}, {112, 60, 100, 48},
                            {224, 60, 100, 48}};
        // Equal minimum and maximum widths force the group to 400. All the spare width goes
        // between the buttons, so the second one ends at the right edge: 400 - 100 = 300.
        QTest::newRow("space between in a group forced to 400")
            << buttons(2, {100, 40}) << 400 << 400 << ButtonRowAlignment::SpaceBetween << QSize(400, 48)
            << QList<QRect>{{0, 0, 100, 48}, {300, 0, 100, 48}};
        // The row takes 212 of 400. Half of the remaining 188 is 94, and the second button follows
        // at 94 + 100 + 12 = 206.
        QTest::newRow("center") << buttons(2, {100, 40}) << 400 << 400 << ButtonRowAlignment::Center << QSize(400, 48)
                                << QList<QRect>{{94, 0, 100, 48}, {206, 0, 100, 48}};
        // Each button gets 188 / 4 = 47 on either side, on top of the fixed gap: 47 + 100 + 47 +
        // 12 + 47 = 253.
        QTest::newRow("space around") << buttons(2, {100, 40}) << 400 << 400 << ButtonRowAlignment::SpaceAround
                                      << QSize(400, 48) << QList<QRect>{{47, 0, 100, 48}, {253, 0, 100, 48}};
        // The spare 188 is split in three parts of about 62.67, giving 62.67 and 237.33. They
        // round to 63 and 237, so rounding must come after the sum, not before it.
        QTest::newRow("space evenly") << buttons(2, {100, 40}) << 400 << 400 << ButtonRowAlignment::SpaceEvenly
                                      << QSize(400, 48) << QList<QRect>{{63, 0, 100, 48}, {237, 0, 100, 48}};
        // 48 is only a lower limit: the tallest button, 60, sets the height of both cells. The
        // width is 2 * 80 + 12 = 172.
        QTest::newRow("a tall button sets the height")
            << QList<QSize>{{80, 60}, {60, 20}} << 600 << 0 << ButtonRowAlignment::Start << QSize(172, 60)
            << QList<QRect>{{0, 0, 80, 60}, {92, 0, 80, 60}};
        QTest::newRow("no buttons take the smallest size allowed")
            << QList<QSize>{} << 600 << 37 << ButtonRowAlignment::Start << QSize(37, 0) << QList<QRect>{};
        // Even when one button is wider than the limit there is still one column, and its cells
        // shrink from 300 to 200.
        QTest::newRow("one column at least, cut to the width")
            << buttons(2, {300, 40}) << 200 << 0 << ButtonRowAlignment::Start << QSize(200, 108)
            << QList<QRect>{{0, 0, 200, 48}, {0, 60, 200, 48}};
    }

    void equalButtons()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, maxWidth);
        QFETCH(int, minWidth);
        QFETCH(ButtonRowAlignment, alignment);
        QFETCH(QSize, groupSize);
        QFETCH(QList<QRect>, cells);
        // The maximum width comes before the minimum in the braces; swapping them would still
        // compile.
        const EqualButtonsGeometry geometry = layoutEqualButtons(sizes, {maxWidth, minWidth, 0}, alignment);
        QCOMPARE(geometry.size, groupSize);
        QCOMPARE(geometry.cells, cells);
    }

    void equalButtonsUnboundedStandInOneRow()
    {
        // Default limits set no maximum width, so there are as many columns as buttons.
        const EqualButtonsGeometry geometry = layoutEqualButtons(buttons(4, {50, 30}), {}, ButtonRowAlignment::Start);
        QCOMPARE(geometry.columns, 4);
        QCOMPARE(geometry.size, QSize(4 * 50 + 3 * 12, 48));
    }

    void rightToLeftPutsTheFirstButtonAtTheRight()
    {
        // Positions are mirrored within the 212 the two buttons use, not within the 400 available,
        // so the first button lands at 100 + 12 = 112.
        const EqualButtonsGeometry geometry
            = layoutEqualButtons(buttons(2, {100, 40}), {400, 0, 0}, ButtonRowAlignment::Start, Qt::RightToLeft);
        QCOMPARE(geometry.cells.first(), QRect(112, 0, 100, 48));
        QCOMPARE(geometry.cells.last(), QRect(0, 0, 100, 48));
    }

    void equalButtonGroupWidgetGivesEveryButtonTheSameWidth()
    {
        EqualButtonGroup group(ButtonRowAlignment::End);
        auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
        auto *go = new QPushButton(QStringLiteral("Continuar com o registo"));
        group.addButton(cancel);
        group.addButton(go);
        group.resize(group.sizeHint());
        group.show();
        QCOMPARE(cancel->width(), go->width());
        // The common height too: at least 48, whatever the buttons' own.
        QCOMPARE(cancel->height(), go->height());
        QCOMPARE(cancel->height(), group.geometryFor(group.width()).buttonSize.height());
        QVERIFY(cancel->height() >= 48);
        QVERIFY(cancel->x() < go->x());
        QCOMPARE(go->x() - cancel->x(), cancel->width() + 12);
        // Narrower than two buttons: they stack.
        const int oneColumn = cancel->width() + 11;
        // Two columns would need twice the button width plus 12, so one button plus 11 leaves a
        // single column of two rows.
        QCOMPARE(group.heightForWidth(oneColumn), 2 * 48 + 12);
    }

    void detailFieldsColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("499 is one column") << 499 << 1;
        QTest::newRow("500 is two") << 500 << 2;
    }

    void detailFieldsColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The second field has an empty value on purpose: it must still take a cell and show a
        // dash.
        DetailFields fields({{QStringLiteral("Nome"), QStringLiteral("Ana")}, {QStringLiteral("Telefone"), QString()}});
        fields.resize(width, fields.heightForWidth(width));
        fields.show();
        QCOMPARE(fields.columns(), columns);
        const QList<QLabel *> values = fields.findChildren<QLabel *>(QStringLiteral("detailValue"));
        QCOMPARE(values.size(), 2);
        // Each label's position is relative to its own parent, so the rows are compared through
        // the parents.
        const bool sameRow = values[0]->parentWidget()->y() == values[1]->parentWidget()->y();
        QCOMPARE(sameRow, columns == 2);
        QCOMPARE(fields.shownValues(), (QStringList{QStringLiteral("Ana"), QStringLiteral("—")}));
        // Plain text keeps characters such as < in a customer's data from being read as markup.
        QCOMPARE(values[0]->textFormat(), Qt::PlainText);
    }

    void responsiveHeaderMovesActionsBelow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inRow");
        QTest::newRow("at the breakpoint") << 560 << true;
        QTest::newRow("one below") << 559 << false;
    }

    void responsiveHeaderMovesActionsBelow()
    {
        QFETCH(int, width);
        QFETCH(bool, inRow);
        auto *title = new QLabel(QStringLiteral("Clientes"));
        auto *action = new QPushButton(QStringLiteral("Novo cliente"));
        ResponsiveHeader header(nullptr, title, {action}, 560);
        header.resize(width, header.heightForWidth(width));
        header.show();
        QCOMPARE(header.actionsInRow(), inRow);
        // Both positions are mapped to the header because the two widgets may have different
        // parents. Subtracting 1 lets an action that starts exactly at the title's lower edge
        // count as below it.
        QCOMPARE(action->mapTo(&header, QPoint()).y() > title->mapTo(&header, QPoint()).y() + title->height() - 1,
                 !inRow);
    }

    void flowLayoutWraps()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 10);
        for (int i = 0; i < 3; ++i)
            flow->addWidget(new Box(QSize(100, 30)));
        // Three boxes and two gaps take 3 * 100 + 2 * 10 = 320. One pixel less wraps the third
        // box: 30 + 10 + 30 = 70.
        QCOMPARE(flow->heightForWidth(320), 30);
        QCOMPARE(flow->heightForWidth(319), 70);
        // 215 holds two boxes, 210 wide, and the third starts the next row at y = 30 + 10 = 40.
        host.resize(215, flow->heightForWidth(215));
        host.show();
        const QList<Box *> boxes = host.findChildren<Box *>();
        QCOMPARE(boxes[1]->geometry(), QRect(110, 0, 100, 30));
        QCOMPARE(boxes[2]->geometry(), QRect(0, 40, 100, 30));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc must be included after
// it.
QTEST_MAIN(LayoutWidgetsTest)
#include "layout_widgets_test.moc"
