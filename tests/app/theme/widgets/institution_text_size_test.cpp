/*
 * Measures the font of labels inside shared widgets, applies a theme with another scale and
 * family, and checks that each label changed in proportion. The widgets are built and shown under
 * the default theme first, since the point is that text already on screen follows. Expected sizes
 * come from the first measurement and are not written down, so a widget may change its base size
 * without breaking the test.
 */
#include "app/theme/app_theme.h"
#include "app/theme/widgets/active_theme.h"

#include "core/widgets/detail_fields.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/page_title_row.h"
#include "core/widgets/widget_fonts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The institution's font size and family, applied through the theme, reach
// the text of the shared widgets already on screen.
class InstitutionTextSizeTest : public QObject
{
    Q_OBJECT

private slots:
    // The theme belongs to the application, so a scale left in place would alter the starting
    // sizes of the next row.
    void cleanup() { activeTheme().apply(appTheme(false)); }

    void sharedWidgetsFollowTheFontSetting_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("family");
        QTest::newRow("larger, another family") << 1.3 << QStringLiteral("Manrope");
        QTest::newRow("smaller") << 0.85 << QStringLiteral("System");
    }

    void sharedWidgetsFollowTheFontSetting()
    {
        QFETCH(double, scale);
        QFETCH(QString, family);
        // Built with the same function as the second theme, so that scale and family are the only
        // differences between the two measurements.
        activeTheme().apply(buildAppTheme(false, BrandPalette{}, BrandVisuals{}));
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new PageTitleRow({}, QStringLiteral("Clientes"), QStringLiteral("Pessoas"), nullptr));
        column->addWidget(new MetricTile(QStringLiteral("Carteira"), QStringLiteral("1.234 MT")));
        column->addWidget(new FloatingLabelField(QStringLiteral("Nome *"), new QLineEdit, false));
        column->addWidget(new DetailFields({{QStringLiteral("Prazo"), QStringLiteral("12 meses")}}));
        window.show();
        // The starting sizes are valid only once the widgets have been polished with the first
        // theme.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList names = {QStringLiteral("pageTitleLabel"), QStringLiteral("metricValue"),
                                   QStringLiteral("metricLabel"), QStringLiteral("detailValue")};
        QList<QLabel *> labels;
        for (const QString &name : names)
            labels.append(window.findChild<QLabel *>(name));
        labels.append(window.findChild<FloatingLabelField *>()->label());
        QMap<QLabel *, qreal> before;
        for (QLabel *label : labels) {
            // A lookup by name gives null when a widget renames its label, so this has to come
            // before the font is read.
            QVERIFY(label);
            before.insert(label, fontPixels(label->font()));
        }

        BrandVisuals visuals;
        visuals.fontScale = scale;
        visuals.fontFamily = family;
        activeTheme().apply(buildAppTheme(false, BrandPalette{}, visuals));
        // Delivers events still queued after the theme change before the labels are measured
        // again.
        QCoreApplication::processEvents();
        // The theme may settle on another family name than the one requested, so the labels are
        // compared with the name it holds.
        const QString resolved = activeTheme().current().fontFamily;
        for (QLabel *label : labels) {
            // A label of 14 pixels should become 18.2 at scale 1.3 and 11.9 at 0.85. The tolerance
            // of 0.05 is tight enough to reject sizes rounded to whole pixels, such as 18.
            const qreal expected = before.value(label) * scale;
            QVERIFY2(qAbs(fontPixels(label->font()) - expected) < 0.05,
                     qPrintable(label->objectName() + QStringLiteral(": ")
                                + QString::number(fontPixels(label->font())) + QStringLiteral(" for ")
                                + QString::number(expected)));
            QCOMPARE(label->font().family(), resolved);
        }
    }
};

QTEST_MAIN(InstitutionTextSizeTest)
#include "institution_text_size_test.moc"
