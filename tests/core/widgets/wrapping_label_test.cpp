/*
 * Compares a label and a text measure that both remember earlier answers with QLabel and
 * QFontMetrics, which serve as the reference. Answers are asked for before a change, after it and
 * once more, so that a stale or wrongly shared one shows up as a difference. Further tests count
 * the layouts made, to prove that remembering really saves work. Expected sizes come from the
 * fonts of the machine running the tests, so no pixel size is written down as a result.
 */
#include "core/widgets/wrapped_text_measure.h"
#include "core/widgets/wrapping_label.h"

#include <QApplication>
#include <QtTest>
#include <functional>

namespace {

using Change = std::function<void(QLabel &)>;

// Long enough to need several lines in a narrow box. It also holds accented letters.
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
        // A row carries a function instead of a value, so that exactly the same change can be made
        // to both labels.
        QTest::addColumn<Change>("change");
        QTest::newRow("unchanged") << Change([](QLabel &) {});
        QTest::newRow("text") << Change([](QLabel &label) { label.setText(longText + u' ' + longText); });
        // Much shorter than the starting text, so an answer kept from before would be too tall.
        QTest::newRow("shorter text") << Change([](QLabel &label) { label.setText(QStringLiteral("Entrar")); });
        QTest::newRow("font") << Change([](QLabel &label) {
            QFont font = label.font();
            font.setPixelSize(31);
            label.setFont(font);
        });
        // A style sheet font reaches the label when it is polished and not through setFont(), so
        // it is a separate way for the font to change.
        QTest::newRow("style sheet font") << Change(
            [](QLabel &label) { label.setStyleSheet(QStringLiteral("QLabel { font-size: 27px; }")); });
        // 40 px on either side leave the text 80 px less than the width asked about.
        QTest::newRow("style sheet padding") << Change(
            [](QLabel &label) { label.setStyleSheet(QStringLiteral("QLabel { padding: 0 40px; }")); });
        // Uneven sides tell a swapped or forgotten margin apart: 30 + 50 = 80 comes off the width
        // and 4 + 6 = 10 goes onto the height.
        QTest::newRow("contents margins") << Change([](QLabel &label) { label.setContentsMargins(30, 4, 50, 6); });
        QTest::newRow("margin") << Change([](QLabel &label) { label.setMargin(25); });
        QTest::newRow("indent") << Change([](QLabel &label) { label.setIndent(60); });
        QTest::newRow("no wrap") << Change([](QLabel &label) { label.setWordWrap(false); });
        QTest::newRow("right aligned") << Change([](QLabel &label) { label.setAlignment(Qt::AlignRight | Qt::AlignBottom); });
        QTest::newRow("centred") << Change([](QLabel &label) { label.setAlignment(Qt::AlignCenter); });
        QTest::newRow("frame") << Change([](QLabel &label) { label.setFrameStyle(QFrame::Box); });
        QTest::newRow("minimum width") << Change([](QLabel &label) { label.setMinimumWidth(150); });
        QTest::newRow("maximum width") << Change([](QLabel &label) { label.setMaximumWidth(120); });
        QTest::newRow("letter spacing") << Change([](QLabel &label) {
            QFont font = label.font();
            // Negative spacing draws the letters closer together, so the text gets narrower and
            // may break elsewhere.
            font.setLetterSpacing(QFont::AbsoluteSpacing, -1.6);
            label.setFont(font);
        });
        QTest::newRow("italic") << Change([](QLabel &label) {
            QFont font = label.font();
            font.setItalic(true);
            label.setFont(font);
        });
        // Rows whose layout may change with the box although the text fits.
        QTest::newRow("lines") << Change([](QLabel &label) { label.setText(QStringLiteral("Crédito que faz\ncrescer.")); });
        QTest::newRow("trailing spaces") << Change([](QLabel &label) { label.setText(QStringLiteral("Entrar    ")); });
        QTest::newRow("spaces before a line end")
            << Change([](QLabel &label) { label.setText(QStringLiteral("Entrar      \nno sistema")); });
        // A soft hyphen shows only where a line breaks at it, so the width decides whether it
        // takes up room.
        QTest::newRow("soft hyphens") << Change(
            [](QLabel &label) { label.setText(QStringLiteral("Micro\u00ADcrédito para cada\u00ADhistória")); });
        QTest::newRow("tabs") << Change([](QLabel &label) { label.setText(QStringLiteral("Prestação\t1\tpaga")); });
        // Hebrew runs from right to left, so its place in the box can depend on the box's width.
        QTest::newRow("right to left") << Change([](QLabel &label) { label.setText(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD")); });
        QTest::newRow("empty") << Change([](QLabel &label) { label.setText(QString()); });
        // The label is its own buddy, which spares the row a second widget.
        QTest::newRow("buddy") << Change([](QLabel &label) { label.setBuddy(&label); });
        // With a buddy, QLabel reads "&E" as a mnemonic and does not draw the ampersand, so the
        // same string measures narrower.
        QTest::newRow("buddy and mnemonic") << Change([](QLabel &label) {
            label.setText(QStringLiteral("&Email profissional"));
            label.setBuddy(&label);
        });
    }

    void answersLikeAPlainLabel()
    {
        QFETCH(Change, change);
        WrappingLabel remembering(longText);
        QLabel plain(longText);
        // QLabel would otherwise guess the format from the text. Plain and wrapped is the state
        // the remembering label is compared with.
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(true);
        // Covers no room at all, widths that force breaks, and the largest width a widget can
        // have.
        const QList<int> widths{0, 1, 60, 140, 333, 900, QWIDGETSIZE_MAX};
        // This pass fills whatever the label remembers. Without it, an answer surviving the change
        // could not be caught.
        for (int width : widths)
            QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
        QCOMPARE(remembering.sizeHint(), plain.sizeHint());
        QCOMPARE(remembering.minimumSizeHint(), plain.minimumSizeHint());
        change(remembering);
        change(plain);
        // QLabel keeps the hints it computed across a new minimum or maximum
        // width; made to compute them again, it answers what the label does.
        plain.setIndent(plain.indent());
        // Style sheet fonts and padding take effect on polishing, so both labels are brought to
        // that point before they are measured.
        remembering.ensurePolished();
        plain.ensurePolished();
        // The first round asks just after the change; the second repeats the questions, so
        // remembered answers are compared too.
        for (int round = 0; round < 2; ++round) {
            for (int width : widths)
                QCOMPARE(remembering.heightForWidth(width), plain.heightForWidth(width));
            QCOMPARE(remembering.sizeHint(), plain.sizeHint());
            QCOMPARE(remembering.minimumSizeHint(), plain.minimumSizeHint());
        }
    }

    // Every width from none to wider than the text, for texts that wrap and
    // texts that fit: the measure's answer is the font metrics' own.
    void measuresLikeTheFontMetrics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("pixels");
        QTest::newRow("long, wrapped") << longText << int(Qt::AlignLeft | Qt::TextWordWrap) << 14;
        QTest::newRow("short, wrapped") << QStringLiteral("Bem-vindo de volta") << int(Qt::AlignLeft | Qt::TextWordWrap) << 26;
        QTest::newRow("lines, right") << QStringLiteral("Crédito que faz\ncrescer possibilidades.")
                                      << int(Qt::AlignRight | Qt::TextWordWrap) << 44;
        QTest::newRow("not wrapped") << longText << int(Qt::AlignLeft) << 12;
        QTest::newRow("trailing spaces") << QStringLiteral("Entrar agora   ") << int(Qt::AlignLeft | Qt::TextWordWrap) << 15;
    }

    void measuresLikeTheFontMetrics()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, pixels);
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
        const QFontMetrics metrics(font);
        // The width of the text in a box far too wide to break it, used below to know where
        // wrapping ends.
        const int full = metrics.boundingRect(0, 0, 100000, 2000, flags, text).width();
        WrappedTextMeasure measure;
        // Steps through every pixel, since a break can move at any of them. It starts below zero
        // to cover impossible boxes and runs two line heights past the full width to cover the
        // change from wrapped to fitting.
        for (int width = -3; width <= full + 2 * metrics.height(); width += 1) {
            const QSize expected = metrics.boundingRect(0, 0, width, 2000, flags, text).size();
            QCOMPARE(measure.size(font, text, flags, width), expected);
        }
    }

    // Boxes wider than the text share one layout; a new font starts again.
    void widerBoxesShareOneLayout()
    {
        const QString text = QStringLiteral("Entrar");
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        WrappedTextMeasure measure;
        const QSize wide = measure.size(QApplication::font(), text, flags, 3000);
        QCOMPARE(measure.size(QApplication::font(), text, flags, 5000), wide);
        QCOMPARE(measure.size(QApplication::font(), text, flags, QWIDGETSIZE_MAX), wide);
        // Three questions were answered by one layout, because the text fits in each of the boxes.
        QCOMPARE(measure.layouts(), 1);
        QFont larger = QApplication::font();
        larger.setPixelSize(40);
        QVERIFY(measure.size(larger, text, flags, 3000).height() > wide.height());
        // The count goes on from 1 to 2: the new font needs a layout of its own and must not get
        // the old size.
        QCOMPARE(measure.layouts(), 2);
    }

    // An unwrapped text is as long in any box: one layout answers them all.
    void unwrappedTextIsLaidOutOnce()
    {
        const QString text = QStringLiteral("Acesso resiliente");
        // TextWordWrap is left out, so the box's width cannot break the line.
        const int flags = Qt::AlignLeft | Qt::TextExpandTabs;
        const QFontMetrics metrics(QApplication::font());
        WrappedTextMeasure measure;
        // 0, 1 and 30 are tried as well as wide boxes, because a text that is not wrapped runs
        // past a narrow box without changing size.
        for (int width : {0, 1, 30, 2000, QWIDGETSIZE_MAX})
            QCOMPARE(measure.size(QApplication::font(), text, flags, width),
                     metrics.boundingRect(0, 0, width, 2000, flags, text).size());
        QCOMPARE(measure.layouts(), 1);
    }

    // Narrower is taller: the remembered answers are per width, not one answer.
    void narrowerIsTaller()
    {
        WrappingLabel label(longText);
        const int wide = label.heightForWidth(2000);
        const int narrow = label.heightForWidth(80);
        QVERIFY(narrow > wide);
        // Asked again after the narrow width. A label keeping only its latest height would give
        // the narrow one here.
        QCOMPARE(label.heightForWidth(2000), wide);
        QCOMPARE(label.heightForWidth(80), narrow);
    }
};

QTEST_MAIN(WrappingLabelTest)
#include "wrapping_label_test.moc"
