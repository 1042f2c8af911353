/*
 * Checks that applying a theme reaches the application as a whole (palette, style sheet, style and
 * font) and the widgets that read the theme themselves. ActiveTheme is shared by the process, so
 * cleanup() goes back to the light theme after each test. Button variants and field errors are
 * stored as dynamic properties on ordinary Qt widgets, and one test grabs the painted button to
 * prove that a variant shows. Parse problems in the sheet are caught through a temporary message
 * handler.
 */
#include "app/brand/brand_notifiers.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/fluent_action_button.h"
#include "app/theme/widgets/fluent_surface.h"
#include "app/theme/widgets/orbalend_style.h"
#include "app/theme/widgets/theme_properties.h"
#include "app/theme/widgets/toggle_switch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A Qt message handler is a plain function without a context argument, so what it collects has to
// live outside the test class.
QStringList warnings;

// While this is installed it takes the place of the usual output: warnings and critical messages
// are kept in the list, and the other kinds are dropped.
void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings.append(message);
}

} // namespace

class ThemeApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void applyInstallsPaletteSheetAndStyle_data();
    void applyInstallsPaletteSheetAndStyle();
    void styleSheetParsesOnEveryControl();
    void variantsRepolish();
    void variantTakesEffect_data();
    void variantTakesEffect();
    void fieldErrorFlag();
    void surfaceFollowsTheTheme();
    void actionButtonKinds_data();
    void actionButtonKinds();
    void toggleSwitchByClickAndKey();
};

void ThemeApplicationTest::cleanup()
{
    activeTheme().apply(appTheme(false));
}

void ThemeApplicationTest::applyInstallsPaletteSheetAndStyle_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ThemeApplicationTest::applyInstallsPaletteSheetAndStyle()
{
    QFETCH(bool, dark);
    // The spy is connected before the theme is applied, so the count below proves one signal for
    // one call, not merely at least one.
    QSignalSpy changed(&activeTheme(), &ActiveTheme::changed);
    const AppTheme theme = appTheme(dark, BrandPalette{QColor(0xAF, 0x52, 0xDE), QColor(Qt::black)});
    activeTheme().apply(theme);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(activeTheme().dark(), dark);
    // The brand's primary colour ends up in the highlight role, while the window role comes from
    // the theme's own tokens.
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0xAF, 0x52, 0xDE));
    QCOMPARE(QApplication::palette().color(QPalette::Window), theme.tokens.bg);
    QCOMPARE(qApp->styleSheet(), theme.styleSheet);
    QVERIFY(activeTheme().style());
    // The sheet leaves indicators to the style of ours.
    QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), 18);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
}

// Qt reports a sheet it cannot read as a warning when a widget is polished.
void ThemeApplicationTest::styleSheetParsesOnEveryControl()
{
    // The list outlives a single test, so earlier messages are removed first.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    for (const bool dark : {false, true}) {
        activeTheme().apply(appTheme(dark));
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new QPushButton(QStringLiteral("Guardar"), &page));
        layout->addWidget(new QLineEdit(&page));
        layout->addWidget(new QComboBox(&page));
        layout->addWidget(new QCheckBox(QStringLiteral("Seguro"), &page));
        layout->addWidget(new QSlider(Qt::Horizontal, &page));
        layout->addWidget(new QTableView(&page));
        // Showing the page polishes the controls, which is when an unreadable sheet gets reported.
        // They are destroyed with the page at the end of each round, so the dark round starts with
        // new ones.
        page.show();
        QCoreApplication::processEvents();
    }
    // The old handler goes back before the check below, because a failing QVERIFY2 returns from
    // the function at once and would leave collect() installed.
    qInstallMessageHandler(previous);
    // Only messages that mention parsing count here; a warning about anything else does not fail
    // the test.
    const QStringList parseProblems = warnings.filter(QStringLiteral("parse"), Qt::CaseInsensitive);
    QVERIFY2(parseProblems.isEmpty(), qPrintable(parseProblems.join(u'\n')));
}

void ThemeApplicationTest::variantsRepolish()
{
    QPushButton button(QStringLiteral("Guardar"));
    setButtonVariant(&button, ButtonVariant::filled);
    QCOMPARE(button.property("variant").toString(), QStringLiteral("filled"));
    // Setting a second variant replaces the first, as both use the same property.
    setButtonVariant(&button, ButtonVariant::text);
    QCOMPARE(button.property("variant").toString(), QStringLiteral("text"));
}

void ThemeApplicationTest::variantTakesEffect_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("set before the first polish") << false;
    QTest::newRow("changed on a shown button") << true;
}

// A variant set before the button is first polished is read at that polish;
// one changed later is put on at once. Either way the sheet's rule shows.
void ThemeApplicationTest::variantTakesEffect()
{
    QFETCH(bool, shownFirst);
    activeTheme().apply(appTheme(false));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Guardar"), &window);
    button->setFocusPolicy(Qt::NoFocus);   // the focused look has a colour of its own
    layout->addWidget(button);
    // The result is returned and verified by the caller, because QVERIFY leaves the function it
    // stands in with a plain return and cannot be used in a lambda that returns a bool.
    const auto show = [&window] {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    };
    if (shownFirst) {
        // Starting from the text variant gives the later change something to alter: the weight is
        // Medium and the fill is not the primary colour.
        setButtonVariant(button, ButtonVariant::text);
        QVERIFY(show());
        QCOMPARE(button->font().weight(), QFont::Medium);
        // The pixel lies 6 from the left edge at half height, where the button's fill is expected
        // and not its centred label.
        QVERIFY(button->grab().toImage().pixelColor(6, button->height() / 2) != activeTheme().current().tokens.primary);
    }
    setButtonVariant(button, ButtonVariant::filled);
    // In the row with a shown button the change must happen while the window is visible, or it
    // would test the other case again.
    QVERIFY(!shownFirst || window.isVisible());
    if (!shownFirst) {
        // Proves that the variant really was set before the first polish; only then does the row
        // test what its name says.
        QVERIFY(!button->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(show());
    }
    // No event loop runs between the change and this check for a button already shown, so the new
    // weight has to be in force when setButtonVariant() returns.
    QCOMPARE(button->font().weight(), QFont::DemiBold);
    const QImage picture = button->grab().toImage();
    QCOMPARE(picture.pixelColor(6, picture.height() / 2), activeTheme().current().tokens.primary);
}

void ThemeApplicationTest::fieldErrorFlag()
{
    QLineEdit input;
    // A property that was never set reads as an invalid QVariant, which converts to false, so a
    // new field counts as having no error.
    QVERIFY(!input.property("error").toBool());
    setFieldError(&input, true);
    QVERIFY(input.property("error").toBool());
    setFieldError(&input, false);
    QVERIFY(!input.property("error").toBool());
}

void ThemeApplicationTest::surfaceFollowsTheTheme()
{
    auto *content = new QLabel(QStringLiteral("Resumo"));
    FluentSurface surface(content);
    QCOMPARE(surface.child(), content);
    QCOMPARE(surface.fillColor(), QColor(Qt::white));
    // The card is narrower than the widget around it. A width of zero is let through, since
    // nothing can be narrower than that.
    QVERIFY(surface.cardRect().width() < surface.width() || surface.width() == 0);
    activeTheme().apply(appTheme(true));   // not shown: no animation
    QCOMPARE(surface.fillColor(), QColor(0x1C, 0x1C, 0x1E));
    // rgb() leaves out the transparency, so the alpha is checked separately below: 166 of 255 is
    // about 65 percent.
    QCOMPARE(surface.borderColor().rgb(), QColor(0x38, 0x38, 0x3A).rgb());
    QCOMPARE(surface.borderColor().alpha(), 166);
}

// Two kinds share their name with the variant they set; subtle is the exception and uses the text
// variant.
void ThemeApplicationTest::actionButtonKinds_data()
{
    QTest::addColumn<FluentActionKind>("kind");
    QTest::addColumn<QString>("variant");
    QTest::newRow("filled") << FluentActionKind::filled << QStringLiteral("filled");
    QTest::newRow("outlined") << FluentActionKind::outlined << QStringLiteral("outlined");
    QTest::newRow("subtle") << FluentActionKind::subtle << QStringLiteral("text");
}

void ThemeApplicationTest::actionButtonKinds()
{
    QFETCH(FluentActionKind, kind);
    QFETCH(QString, variant);
    FluentActionButton button(QStringLiteral("Limpar"), fluentRegular(0xF13E), kind);
    QCOMPARE(button.text(), QStringLiteral("Limpar"));
    QCOMPARE(button.property("variant").toString(), variant);
    QVERIFY(!button.icon().isNull());
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // The button is never shown, but QTest hands the events straight to the widget, so the click
    // still counts.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void ThemeApplicationTest::toggleSwitchByClickAndKey()
{
    ToggleSwitch toggle;
    toggle.setObjectName(QStringLiteral("watermarkToggle"));
    toggle.show();
    QSignalSpy toggled(&toggle, &ToggleSwitch::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(toggle.isChecked());
    QCOMPARE(toggled.count(), 1);
    // After a click the thumb slides, so its position is awaited, while the checked state above
    // has changed already.
    QTRY_COMPARE(toggle.thumbPosition(), 1.0);
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    QVERIFY(!toggle.isChecked());
    QTRY_COMPARE(toggle.thumbPosition(), 0.0);
    toggle.setChecked(true);   // set from code: no animation
    QCOMPARE(toggle.thumbPosition(), 1.0);
    toggle.setEnabled(false);
    // The switch is on at this point, so a disabled switch that still reacted to the click would
    // turn off.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(toggle.isChecked());
}

QTEST_MAIN(ThemeApplicationTest)
#include "theme_application_test.moc"
