/*
 * Checks that the login brand panel's texts look like the labels they are measured against and
 * that work done in advance is really used. One data-driven test builds each text twice, as a
 * PrerenderedText and as a styled QLabel, and demands equal font size, hints and pictures. The
 * other two put a whole panel in a holder window, call prepareBackground before showing it, force
 * painting with grab and then read madeHere: zero on each text at the prepared size, above zero on
 * the headline once the panel is narrowed. The order of sizing, preparing, showing and grabbing
 * gives those counts their meaning.
 */
#include "app/theme/color_rules.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/measured_label.h"
#include "core/widgets/prerendered_text.h"
#include "core/widgets/wrapping_label.h"
#include "features/auth/presentation/login_brand_panel.h"
#include "support/widget_pictures.h"

#include <QApplication>
#include <QTest>
#include <memory>

class LoginBrandPanelTest : public QObject
{
    Q_OBJECT

private slots:
    // The panel's texts measure and draw as the theme's styled labels did,
    // whose style sheets round sizes to whole pixels.
    void textsAsStyledLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("letterSpacing");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("name") << QStringLiteral("Orbalend") << 24.0 << 700 << 0.0 << true;
        QTest::newRow("tagline") << QStringLiteral("Microcrédito · Moçambique") << 13.0 << 500 << 0.0 << true;
        // The only row with a line break of its own and a letter spacing other than zero, so it
        // covers forced lines and tightened letters together.
        QTest::newRow("headline") << QStringLiteral("Crédito que faz\ncrescer possibilidades.") << 44.0 << 700 << -1.6
                                  << true;
        QTest::newRow("subtitle")
            << QStringLiteral("Uma operação mais clara para cada cliente, cada prestação e cada decisão.") << 16.0 << 400
            << 0.0 << true;
        // The one row that does not wrap, which sends it to the MeasuredLabel branch. Its 12.5 is
        // also the only fractional size, the case where rounding to whole pixels matters.
        QTest::newRow("pill") << QStringLiteral("Acesso resiliente") << 12.5 << 500 << 0.0 << false;
    }

    void textsAsStyledLabels()
    {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(double, letterSpacing);
        QFETCH(bool, wrap);
        const QColor color = atPercent(Qt::white, 78);
        // The branches give pointers to different classes, so this compiles only while one of them
        // converts to the other.
        std::unique_ptr<QLabel> label = wrap ? std::make_unique<WrappingLabel>(text) : std::make_unique<MeasuredLabel>(text);
        applyTextStyle(label.get(), TextStyle{activeTheme().current().fontFamily, size, weight, letterSpacing,
                                              std::nullopt, color});
        // A style sheet takes effect on polishing, which otherwise waits until the widget is
        // shown. Without this call the font and hints read below could still be the unstyled ones.
        label->ensurePolished();
        PrerenderedText drawn(text, LoginBrandPanel::textFont(size, weight, letterSpacing), color, wrap);
        QCOMPARE(drawn.textFont().pixelSize(), label->font().pixelSize());
        QCOMPARE(drawn.sizeHint(), label->sizeHint());
        QCOMPARE(drawn.minimumSizeHint(), label->minimumSizeHint());
        // A wrapping text can take many widths, so it gets a fixed 300 and the height its label
        // needs there; the pill gets its label's own hint. The box comes from the label for both
        // sides, so the two pictures have the same size.
        const int width = wrap ? 300 : label->sizeHint().width();
        const QSize box(width, wrap ? label->heightForWidth(width) : label->sizeHint().height());
        if (wrap)
            QCOMPARE(drawn.heightForWidth(width), box.height());
        // Equal hints could still hide a shifted or differently drawn text, so the pictures
        // themselves are compared last.
        QCOMPARE(renderedAlone(drawn, box), renderedAlone(*label, box));
    }

    // Prepared for its size, the panel lays out and paints its texts from
    // the workers' measures and pictures alone, whether its column is wide
    // enough for the headline's lines or wraps them; screen readers read
    // every text.
    void paintsWhatWasPreparedAhead_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide window") << QSize(582, 820);
        QTest::newRow("narrowest wide window") << QSize(373, 700);
        QTest::newRow("between") << QSize(455, 820);
    }

    void paintsWhatWasPreparedAhead()
    {
        QFETCH(QSize, size);
        QWidget holder;
        holder.resize(size);
        // Owned by the holder as its parent, so the panel goes when the holder leaves the scope.
        auto *panel = new LoginBrandPanel(&holder);
        panel->setGeometry(QRect(QPoint(0, 0), size));
        panel->prepareBackground(size);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // Painting is forced here. Without it, a count of zero further down could just mean that
        // nothing had been drawn yet.
        const QImage frame = holder.grab().toImage();
        QVERIFY(!frame.isNull());

        QStringList read;
        const QList<PrerenderedText *> texts = panel->findChildren<PrerenderedText *>();
        // Matches the nine texts listed below, so a text added to the panel fails here until it is
        // listed too.
        QCOMPARE(texts.size(), 9);
        for (const PrerenderedText *text : texts) {
            QVERIFY2(text->isVisible(), qPrintable(text->text()));
            QVERIFY2(text->madeHere() == 0, qPrintable(text->text()));
            read.append(text->accessibleName());
        }
        for (const char *expected : {"Orbalend", "Microcrédito · Moçambique", "Crédito que faz\ncrescer possibilidades.",
                                     "Uma operação mais clara para cada cliente, cada prestação e cada decisão.",
                                     "Dados seguros", "Acesso resiliente", "MZN",
                                     "Uma visão mais clara para decisões melhores.",
                                     "“Acreditamos no potencial de cada história.”"})
            QVERIFY2(read.contains(QString::fromUtf8(expected)), expected);
    }

    // Shown at another size than prepared, the texts are measured and drawn
    // again for the boxes they get.
    void resizedPanelDrawsItsTextsAgain()
    {
        QWidget holder;
        holder.resize(582, 820);
        auto *panel = new LoginBrandPanel(&holder);
        panel->setGeometry(0, 0, 582, 820);
        panel->prepareBackground(panel->size());
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        holder.grab();
        auto *headline = panel->findChild<PrerenderedText *>(QStringLiteral("loginHeadline"));
        QVERIFY(headline);
        const QSize wide = headline->size();
        // Only the panel narrows, from 582 to 373, and prepareBackground is not called again, so
        // what was prepared still belongs to the old width.
        panel->setGeometry(0, 0, 373, 820);
        holder.grab();
        QVERIFY(headline->size() != wide);
        QVERIFY(headline->madeHere() > 0);
    }
};

QTEST_MAIN(LoginBrandPanelTest)
#include "login_brand_panel_test.moc"
