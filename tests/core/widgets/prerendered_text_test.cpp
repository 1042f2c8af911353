/*
 * Holds PrerenderedText to the behaviour of a real label with the same text, font and colour. The
 * tests build both, compare their size hints and heights, then render them into equal boxes and
 * compare the pictures pixel for pixel. Calling prepare() first has the text drawn ahead for a
 * width and a pixel ratio; madeHere() then tells whether that work was enough or something had to
 * be made again on the calling thread.
 */
#include "core/widgets/measured_label.h"
#include "core/widgets/prerendered_text.h"
#include "core/widgets/wrapping_label.h"
#include "support/widget_pictures.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

// Sizes are in pixels, not points, so the screen's DPI does not change them. Letter spacing is
// absolute too: -1.6 brings neighbouring letters 1.6 pixels closer.
QFont fontOf(int pixels, int weight, double letterSpacing, bool italic)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setItalic(italic);
    return font;
}

// A label as the text stands for: plain, in `font` and `color`.
std::unique_ptr<QLabel> labelFor(const QString &text, const QFont &font, const QColor &color, bool wrap)
{
    std::unique_ptr<QLabel> label = wrap ? std::make_unique<WrappingLabel>(text) : std::make_unique<MeasuredLabel>(text);
    label->setFont(font);
    // The label's own palette is copied and one role changed, so its other colours stay as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Must stay long enough to need more lines at a width of 200 than at 478, since resizedDrawsAgain
// expects the narrow picture to be taller.
const QString subtitle =
    QStringLiteral("Uma operação mais clara para cada cliente, cada prestação e cada decisão.");

} // namespace

class PrerenderedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void measuresAndDrawsLikeALabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("width");
        // Width 0 stands for no given width: the test then takes the width the label hints at.
        QTest::newRow("name") << QStringLiteral("Orbalend") << fontOf(24, 700, 0, false) << true << 0;
        QTest::newRow("tagline") << QStringLiteral("Microcrédito · Moçambique") << fontOf(13, 500, 0, false) << true
                                 << 478;
        // The text has a line break of its own, so forced breaks and wrapping are tested together,
        // along with negative letter spacing.
        QTest::newRow("headline, two lines")
            << QStringLiteral("Crédito que faz\ncrescer possibilidades.") << fontOf(44, 700, -1.6, false) << true << 478;
        QTest::newRow("headline, narrow")
            << QStringLiteral("Crédito que faz\ncrescer possibilidades.") << fontOf(44, 700, -1.6, false) << true << 300;
        QTest::newRow("subtitle, wraps") << subtitle << fontOf(16, 400, 0, false) << true << 478;
        QTest::newRow("subtitle, narrow") << subtitle << fontOf(16, 400, 0, false) << true << 151;
        QTest::newRow("quote, italic") << QStringLiteral("“Acreditamos no potencial de cada história.”")
                                       << fontOf(13, 400, 0, true) << true << 478;
        QTest::newRow("pill, on one line") << QStringLiteral("Acesso resiliente") << fontOf(13, 500, 0, false) << false
                                           << 0;
        // Without wrapping, a box of 90 leaves room beside the text, so its horizontal place in
        // the box is compared as well.
        QTest::newRow("pill, wider box") << QStringLiteral("MZN") << fontOf(13, 500, 0, false) << false << 90;
    }

    // Sizes as a label of the same font gives them, taken from the worker
    // when prepared and made on this thread when not; and the same pixels.
    void measuresAndDrawsLikeALabel()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        QFETCH(bool, wrap);
        QFETCH(int, width);
        // The colour is partly transparent, so a difference in how the text is blended would show
        // in the pixels.
        const QColor color(255, 255, 255, 158);
        const std::unique_ptr<QLabel> label = labelFor(text, font, color, wrap);
        for (bool prepared : {true, false}) {
            // Built anew for each pass, so that the unprepared pass cannot profit from sizes or
            // pictures of the prepared one.
            PrerenderedText drawn(text, font, color, wrap);
            if (prepared)
                drawn.prepare(width, 1.0);
            QCOMPARE(drawn.sizeHint(), label->sizeHint());
            QCOMPARE(drawn.minimumSizeHint(), label->minimumSizeHint());
            const int boxWidth = width > 0 ? width : label->sizeHint().width();
            QCOMPARE(drawn.hasHeightForWidth(), wrap);
            if (wrap) {
                QCOMPARE(drawn.heightForWidth(boxWidth), label->heightForWidth(boxWidth));
                // These widths were not named in prepare(), yet after it the test still expects
                // madeHere() to be 0, so asking for them must not cause work here.
                for (int asked : {label->sizeHint().width(), label->minimumSizeHint().width()})
                    QCOMPARE(drawn.heightForWidth(asked), label->heightForWidth(asked));
            }
            const QSize box(boxWidth, wrap ? label->heightForWidth(boxWidth) : label->sizeHint().height());
            const QImage picture = renderedAlone(drawn, box);
            // Two empty pictures would compare equal, so the drawn one must first be shown to hold
            // something.
            QVERIFY(!fullyTransparent(picture));
            QCOMPARE(picture, renderedAlone(*label, box));
            // Compares two booleans: prepared needs a count of 0, unprepared needs a count other
            // than 0.
            QCOMPARE(drawn.madeHere() == 0, prepared);
        }
    }

    // In a row taller than the text, the text sits in the middle, as a
    // label's does.
    void centredInATallerBox()
    {
        const QFont font = fontOf(24, 700, 0, false);
        PrerenderedText drawn(QStringLiteral("Orbalend"), font, Qt::white);
        // The third argument is the row height, equal to the box height below. It lets the picture
        // be drawn ahead already centred, which the final count of 0 confirms.
        drawn.prepare(0, 1.0, 60);
        const std::unique_ptr<QLabel> label = labelFor(QStringLiteral("Orbalend"), font, Qt::white, true);
        const QSize box(label->sizeHint().width(), 60);
        QCOMPARE(renderedAlone(drawn, box), renderedAlone(*label, box));
        QCOMPARE(drawn.madeHere(), 0);
    }

    // Drawn ahead at one width and shown at another, the text is drawn
    // again for the box it has, and wraps there.
    void resizedDrawsAgain()
    {
        const QFont font = fontOf(16, 400, 0, false);
        PrerenderedText drawn(subtitle, font, Qt::white);
        drawn.prepare(478, 1.0);
        const QImage wide = renderedAlone(drawn, QSize(478, drawn.heightForWidth(478)));
        // Shown at the prepared width, the picture is used as it is. This check has to come before
        // the narrow rendering, which raises the count.
        QCOMPARE(drawn.madeHere(), 0);
        const int narrowHeight = drawn.heightForWidth(200);
        QVERIFY(narrowHeight > wide.height());
        const QImage narrow = renderedAlone(drawn, QSize(200, narrowHeight));
        QVERIFY(drawn.madeHere() > 0);
        const std::unique_ptr<QLabel> label = labelFor(subtitle, font, Qt::white, true);
        QCOMPARE(narrow, renderedAlone(*label, QSize(200, narrowHeight)));
    }

    // Drawn for a device pixel ratio, the picture has that ratio's pixels.
    void drawsForTheRatio()
    {
        const QFont font = fontOf(13, 500, 0, false);
        const prerendered_text::Style style{font, Qt::white, false};
        const QImage picture = prerendered_text::draw(style, QStringLiteral("MZN"), QSize(40, 18), 1.25);
        // 40 × 1.25 gives 50 and 18 × 1.25 gives 22.5, which becomes 23 whole pixels.
        QCOMPARE(picture.size(), QSize(50, 23));
        QCOMPARE(picture.devicePixelRatio(), 1.25);
        QVERIFY(!fullyTransparent(picture));
    }

    // Given another font, the text measures and draws as a label in it,
    // the picture drawn ahead in the former font set aside.
    void newFontMeasuresAndDrawsAgain()
    {
        const QFont regular = fontOf(16, 400, 0, false);
        const QFont large = fontOf(22, 700, 0.5, false);
        PrerenderedText drawn(subtitle, regular, Qt::white);
        drawn.prepare(300, 1.0);
        const QSize before = drawn.sizeHint();
        // Comes after prepare() and the first size hint on purpose, so that both a finished
        // picture and a known size are there to be outdated.
        drawn.setTextFont(large);
        const std::unique_ptr<QLabel> label = labelFor(subtitle, large, Qt::white, true);
        QVERIFY(drawn.sizeHint() != before);
        QCOMPARE(drawn.sizeHint(), label->sizeHint());
        QCOMPARE(drawn.heightForWidth(300), label->heightForWidth(300));
        const QSize box(300, label->heightForWidth(300));
        QCOMPARE(renderedAlone(drawn, box), renderedAlone(*label, box));
    }

    // Screen readers read the text; a new application font reaches the parts
    // the text's own font leaves open, and its sizes follow.
    void readableAndFollowsTheApplicationFont()
    {
        // Sets the pixel size and nothing else. The weight stays open and is therefore taken from
        // the application font, while 18 must survive the change.
        QFont partial;
        partial.setPixelSize(18);
        PrerenderedText drawn(QStringLiteral("Dados seguros"), partial, Qt::white, false);
        QCOMPARE(drawn.accessibleName(), QStringLiteral("Dados seguros"));
        const QSize before = drawn.sizeHint();
        const QFont original = QApplication::font();
        QFont bold = original;
        bold.setWeight(QFont::Black);
        QApplication::setFont(bold);
        // The font change may reach the text through the event loop, so the check is repeated
        // until it holds or times out.
        QTRY_COMPARE(drawn.textFont().weight(), QFont::Black);
        QCOMPARE(drawn.textFont().pixelSize(), 18);
        QVERIFY(drawn.sizeHint().width() > before.width());
        // The application font belongs to the whole process, so it is put back; the size returning
        // to its former value shows that the text follows a second change too.
        QApplication::setFont(original);
        QTRY_COMPARE(drawn.sizeHint(), before);
    }
};

QTEST_MAIN(PrerenderedTextTest)
#include "prerendered_text_test.moc"
