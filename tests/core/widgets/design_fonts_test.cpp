/*
 * Checks that text sizes scale with the application font, where 14 pixels is the base at which a
 * design size is used unchanged. One test calls the font helpers directly with bases in pixels and
 * in points. The other builds real widgets, changes the application font while they exist and
 * measures their labels again. Both change application-wide state, which cleanup puts back.
 */
#include "core/widgets/detail_fields.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/page_title_row.h"
#include "core/widgets/record_form.h"
#include "core/widgets/widget_fonts.h"

#include "fake_repository.h"
#include "support/scripted_dialog_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testing_support::ScriptedDialogService;

namespace {

// Gives the application font at a pixel size, set either way a QFont can hold it. Points are
// converted at 96 dots per inch, so 14 pixels become 14 * 72 / 96 = 10.5 points.
QFont baseFont(qreal pixels, bool inPoints)
{
    QFont font = QApplication::font();
    // Points keep fractions, while setPixelSize takes whole pixels and would cut 16.8 down to 16.
    // Fractional bases in the table therefore use points.
    if (inPoints)
        font.setPointSizeF(pixels * 72.0 / 96.0);
    else
        font.setPixelSize(int(pixels));
    return font;
}

qreal pixelsOf(const QWidget *widget)
{
    return fontPixels(widget->font());
}

} // namespace

// The shared widgets' text sizes follow the base (application) font, which
// carries the institution's font size setting.
class DesignFontsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row, even a failed one, so a changed font or style sheet
    // does not leak into the next row.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        QApplication::setFont(m_original);
    }

    void scaledPixels_data()
    {
        QTest::addColumn<qreal>("basePixels");
        QTest::addColumn<bool>("inPoints");
        QTest::addColumn<qreal>("designPixels");
        QTest::addColumn<qreal>("pixels");
        QTest::newRow("the design base keeps the size") << 14.0 << false << 21.0 << 21.0;
        QTest::newRow("a base in points") << 14.0 << true << 24.0 << 24.0;
        // 16.8 / 14 = 1.2, and 21 * 1.2 = 25.2.
        QTest::newRow("120 % of the base") << 16.8 << true << 21.0 << 25.2;
        QTest::newRow("double base in pixels") << 28.0 << false << 12.5 << 25.0;
        // 11.9 / 14 = 0.85, and 14 * 0.85 = 11.9, so a design size equal to the base comes out as
        // the base itself.
        QTest::newRow("85 % of the base") << 11.9 << true << 14.0 << 11.9;
    }

    void scaledPixels()
    {
        QFETCH(qreal, basePixels);
        QFETCH(bool, inPoints);
        QFETCH(qreal, designPixels);
        QFETCH(qreal, pixels);
        const QFont base = baseFont(basePixels, inPoints);
        // The leading :: is needed because this test slot has the same name as the free function
        // and would hide it.
        QVERIFY(qAbs(::scaledPixels(base, designPixels) - pixels) < 0.01);
        const QFont sized = sizedFont(base, designPixels, QFont::Bold, -0.4);
        QVERIFY(qAbs(fontPixels(sized) - pixels) < 0.01);
        QCOMPARE(sized.weight(), QFont::Bold);
        // Letter spacing is kept in 1/64 pixel steps.
        QVERIFY(qAbs(sized.letterSpacing() + 0.4) < 0.02);
        QCOMPARE(sized.family(), base.family());
    }

    void textFollowsTheBaseFontSize_data()
    {
        QTest::addColumn<bool>("styleSheet");
        QTest::newRow("plain") << false;
        // As the theme applies it: the font, then the style sheet again.
        QTest::newRow("under an application style sheet") << true;
    }

    void textFollowsTheBaseFontSize()
    {
        QFETCH(bool, styleSheet);
        const QString sheet = QStringLiteral("QLineEdit { padding: 5px 14px; } QLabel { color: #1D1D1F; }");
        // Sets the base as the application would. The size is added as a style sheet comment, so
        // the sheet text differs from one base to the next while its rules stay the same.
        const auto setBase = [&](qreal pixels) {
            QApplication::setFont(baseFont(pixels, false));
            if (styleSheet)
                qApp->setStyleSheet(sheet + QStringLiteral(" /* %1 */").arg(pixels));
        };
        // The base is set before the widgets are built, so the first measurements cover
        // construction and the later ones cover a change.
        setBase(14);
        QWidget window;
        window.resize(900, 700);
        auto *tile = new MetricTile(QStringLiteral("Carteira"), QStringLiteral("1.234 MT"), {}, {}, 220, &window);
        auto *title = new PageTitleRow({}, QStringLiteral("Clientes"), QStringLiteral("Pessoas"), nullptr, {}, &window);
        auto *details = new DetailFields({{QStringLiteral("Prazo"), QStringLiteral("12 meses")}}, &window);
        window.show();
        Field name;
        name.key = QStringLiteral("name");
        name.label = QStringLiteral("Nome");
        FakeRepository repository;
        ScriptedDialogService dialogs;
        RecordFormDialog form(dialogs, repository, QStringLiteral("Cliente"), {name}, &window);

        const auto *value = tile->findChild<QLabel *>(QStringLiteral("metricValue"));
        const auto *label = tile->findChild<QLabel *>(QStringLiteral("metricLabel"));
        const auto *heading = title->findChild<QLabel *>(QStringLiteral("pageTitleLabel"));
        const auto *fieldLabel = form.findChild<QLabel *>(QStringLiteral("nameLabel"));
        const auto *formTitle = form.findChild<QLabel *>(QStringLiteral("recordFormTitle"));
        const auto *detailLabel = details->findChild<QLabel *>(QStringLiteral("detailLabel"));
        const auto *detailValue = details->findChild<QLabel *>(QStringLiteral("detailValue"));
        // The labels are found by object name. A renamed one gives null and stops the test here,
        // before the pointers are used.
        QVERIFY(value && label && heading && fieldLabel && formTitle && detailLabel && detailValue);
        // The design sizes at the 14-pixel base: large title, small body,
        // small headline, the body text of a resting label, dialog title,
        // the label and value of a detail tile.
        const QList<std::pair<const QWidget *, qreal>> expected = {
            {value, 21}, {label, 12}, {heading, 24}, {fieldLabel, 14}, {formTitle, 18}, {detailLabel, 11},
            {detailValue, 14}};
        for (const auto &[widget, pixels] : expected)
            QVERIFY2(qAbs(pixelsOf(widget) - pixels) < 0.01, qPrintable(widget->objectName()));
        QCOMPARE(value->font().weight(), QFont::Bold);
        QCOMPARE(heading->font().weight(), QFont::Bold);

        // The institution sets a text 150 % as large: every size follows.
        setBase(21);
        for (const auto &[widget, pixels] : expected) {
            // Retries while events are processed, since the widgets may take up the new font later
            // than the setBase call. 21 / 14 = 1.5, so the metric value goes from 21 to 31.5
            // pixels and its label from 12 to 18.
            QTRY_VERIFY2(qAbs(pixelsOf(widget) - pixels * 1.5) < 0.01,
                         qPrintable(widget->objectName() + QStringLiteral(": ")
                                    + QString::number(pixelsOf(widget))));
        }
        QCOMPARE(value->font().weight(), QFont::Bold);

        // And back.
        setBase(14);
        // Returning to 14 shows that sizes are worked out from the design size. Scaling the
        // current size step by step could drift or stay enlarged.
        for (const auto &[widget, pixels] : expected) {
            QTRY_VERIFY2(qAbs(pixelsOf(widget) - pixels) < 0.01,
                         qPrintable(widget->objectName() + QStringLiteral(": ")
                                    + QString::number(pixelsOf(widget))));
        }
    }

private:
    // Read when the test object is constructed, before a test changes the font. QTEST_MAIN creates
    // the application first, so the font is available by then.
    QFont m_original = QApplication::font();
};

QTEST_MAIN(DesignFontsTest)
#include "design_fonts_test.moc"
