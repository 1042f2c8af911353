/*
 * Checks a spinner widget's stroke width, colour and animation. The stroke rows run through both
 * the plain geometry function and a built spinner, so the two must agree. The colour tests change
 * a palette and read color() again: after a change to the parent's palette it is compared at once,
 * after a change to the application's the event loop has to run first. The last test ties turning
 * to visibility.
 */
#include "core/widgets/orbalend_progress_indicator.h"
#include "core/widgets/spinner_geometry.h"

#include <QApplication>
#include <QTest>
#include <cmath>

// The "given" column travels through QVariant, so std::optional<double> has to be declared as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Works on a copy, which the caller must hand back through setPalette for it to take effect. No
// colour group is named, so active, inactive and disabled all get the colour.
QPalette withRole(QPalette palette, QPalette::ColorRole role, const QColor &color)
{
    palette.setColor(role, color);
    return palette;
}

} // namespace

class OrbalendProgressIndicatorTest : public QObject
{
    Q_OBJECT

private slots:
    void strokeWidth_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<std::optional<double>>("given");
        QTest::addColumn<double>("stroke");
        // Without a given stroke the width is 0.11 of the size, held between 2 and 5: 18 gives
        // 1.98 and is raised to 2, 24 gives 2.64, and 60 gives 6.6 and is cut to 5.
        QTest::newRow("18 is held at 2") << 18.0 << std::optional<double>() << 2.0;
        QTest::newRow("24") << 24.0 << std::optional<double>() << 2.64;
        QTest::newRow("42") << 42.0 << std::optional<double>() << 4.62;
        QTest::newRow("60 is held at 5") << 60.0 << std::optional<double>() << 5.0;
        QTest::newRow("given wins") << 24.0 << std::optional<double>(2.5) << 2.5;
    }

    void strokeWidth()
    {
        QFETCH(double, size);
        QFETCH(std::optional<double>, given);
        QFETCH(double, stroke);
        QVERIFY(qFuzzyCompare(SpinnerGeometry::strokeWidth(size, given), stroke));
        const OrbalendProgressIndicator spinner(size, given);
        QVERIFY(qFuzzyCompare(spinner.strokeWidth(), stroke));
        QCOMPARE(spinner.size(), QSize(int(std::ceil(size)), int(std::ceil(size))));
        QCOMPARE(spinner.accessibleName(), QStringLiteral("A carregar"));
    }

    void followsAPaletteChange()
    {
        QWidget parent;
        parent.setPalette(withRole(parent.palette(), QPalette::Highlight, QColor(0x00, 0x7A, 0xFF)));
        auto *spinner = new OrbalendProgressIndicator(24, std::nullopt, std::nullopt, &parent);
        parent.show();
        QCOMPARE(spinner->color(), QColor(0x00, 0x7A, 0xFF));
        // A new theme reaches the spinner already on screen.
        parent.setPalette(withRole(parent.palette(), QPalette::Highlight, QColor(0x34, 0xC7, 0x59)));
        QCOMPARE(spinner->color(), QColor(0x34, 0xC7, 0x59));
        // Inside a disabled control it keeps the colour.
        parent.setEnabled(false);
        QCOMPARE(spinner->color(), QColor(0x34, 0xC7, 0x59));
    }

    void followsTheApplicationPalette()
    {
        // The application palette is shared by the whole process, so it is kept here and put back
        // for the tests that follow.
        const QPalette saved = QApplication::palette();
        OrbalendProgressIndicator spinner(24);
        // The application's palette reaches its widgets in a later turn.
        QApplication::setPalette(withRole(saved, QPalette::Highlight, QColor(0xFF, 0x95, 0x00)));
        QTRY_COMPARE(spinner.color(), QColor(0xFF, 0x95, 0x00));
        QApplication::setPalette(saved);
        QTRY_COMPARE(spinner.color(), saved.color(QPalette::Active, QPalette::Highlight));
    }

    void aRoleOrAColourOfItsOwn()
    {
        QWidget parent;
        QPalette colors = withRole(parent.palette(), QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
        colors = withRole(colors, QPalette::ToolTipText, QColor(0xF5, 0xF5, 0xF7));
        parent.setPalette(colors);
        auto *onPill = new OrbalendProgressIndicator(14, 2.0, std::nullopt, &parent);
        onPill->setColorRole(QPalette::ToolTipText);
        auto *white = new OrbalendProgressIndicator(24, 2.5, QColor(Qt::white), &parent);
        QCOMPARE(onPill->color(), QColor(0xF5, 0xF5, 0xF7));
        QCOMPARE(white->color(), QColor(Qt::white));
        // Only the ToolTipText role changes: the spinner bound to that role takes the new colour,
        // while the one built with its own white keeps it.
        parent.setPalette(withRole(colors, QPalette::ToolTipText, QColor(0x1D, 0x1D, 0x1F)));
        QCOMPARE(onPill->color(), QColor(0x1D, 0x1D, 0x1F));
        QCOMPARE(white->color(), QColor(Qt::white));
    }

    void turnsOnlyWhileShown()
    {
        OrbalendProgressIndicator spinner(24);
        QVERIFY(!spinner.isTurning());
        spinner.show();
        QVERIFY(spinner.isTurning());
        // The value moves as the event loop runs, so it is polled rather than read once.
        QTRY_VERIFY(spinner.value() > 0);
        spinner.hide();
        QVERIFY(!spinner.isTurning());
    }
};

QTEST_MAIN(OrbalendProgressIndicatorTest)
#include "orbalend_progress_indicator_test.moc"
