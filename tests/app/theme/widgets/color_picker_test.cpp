/*
 * Tests the colour field and its dialog together with the square, the hue bar and the suggestion
 * swatches inside it. A click on the field opens the dialog as a descendant of the field's window;
 * inside it, clicks and drags change a working colour, and only the button that accepts it makes
 * the field emit changed() with a hex text. The field does not change its own value: its owner has
 * to pass the new one back through setValue(). Tests of the square and the bar build the dialog
 * directly and read its HSV values, which keep a hue even when the colour is grey.
 */
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/color_picker_dialog.h"
#include "app/theme/widgets/color_picker_field.h"
#include "app/theme/widgets/color_swatch_button.h"
#include "app/theme/widgets/hue_bar.h"
#include "app/theme/widgets/saturation_value_box.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Clicks the field and then looks for the dialog up to 50 times, 10 ms apart, so it gives up after
// roughly half a second. The result is null in that case, which is why callers verify it before
// use. The dialog stays owned by the widgets it was opened from, and callers must not delete it.
ColorPickerDialog *openDialog(ColorPickerField &field)
{
    // The callers size the field to 320 by 70, so this point lies inside it.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(40, 20));
    ColorPickerDialog *dialog = nullptr;
    for (int attempt = 0; attempt < 50 && !dialog; ++attempt) {
        QCoreApplication::processEvents();
        dialog = field.window()->findChild<ColorPickerDialog *>(QStringLiteral("colorPickerDialog"));
        if (!dialog)
            QTest::qWait(10);
    }
    return dialog;
}

// Turns fractions of an area into a widget position: (0, 0) is the top left and (1, 1) the bottom
// right. With an area starting at x = 10 and 200 wide, fx = 0.25 gives 60. Rounding to whole
// pixels shifts the result by up to half a pixel, so values read after such a click are compared
// with a tolerance unless they are clamped at an end.
QPoint inside(const QRectF &area, double fx, double fy)
{
    return QPointF(area.left() + fx * area.width(), area.top() + fy * area.height()).toPoint();
}

} // namespace

class ColorPickerTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyValueIsAutomatic();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row.
    void valueShowsItsNameAndClearButton_data();
    void valueShowsItsNameAndClearButton();
    void clearButtonEmitsEmptyText();
    void choosingASuggestionReportsItsHex();
    void cancellingChangesNothing();
    void escapeChangesNothing();
    void squareDragStopsAtTheEdges();
    void hueBarStopsAtTheEnds();
    void greyThenHueChangesNothingVisible();
    void currentSuggestionIsRinged();
    void helperTextIsSecondary();
};

void ColorPickerTest::emptyValueIsAutomatic()
{
    // The last argument allows a reset, yet there is nothing to reset while the value is empty, so
    // the palette button is present and the clear button is not.
    ColorPickerField field(QStringLiteral("Cor dos ícones"), QString(), true);
    field.resize(320, 70);
    field.show();
    QCOMPARE(field.shownName(), QStringLiteral("Automática"));
    QVERIFY(!field.isClearVisible());
    QVERIFY(field.findChild<QToolButton *>(QStringLiteral("colorPickerPalette")));
    QVERIFY(!field.findChild<QToolButton *>(QStringLiteral("colorPickerClear")));

    ColorPickerDialog *dialog = openDialog(field);
    QVERIFY(dialog);
    // Without a value the dialog still needs a colour to start from, and that is this blue.
    QCOMPARE(dialog->currentColor(), QColor(0x00, 0x7A, 0xFF));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Cor dos ícones"));
    dialog->reject();
}

// The clear button needs two things at once: a readable colour and permission to reset. The second
// row lacks the permission and the last one the colour. "#12" is handled like an empty value, so
// its row expects the automatic name.
void ColorPickerTest::valueShowsItsNameAndClearButton_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("resetAllowed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clear");
    QTest::newRow("named, reset allowed") << QStringLiteral("#34C759") << true << QStringLiteral("Verde") << true;
    QTest::newRow("named, no reset") << QStringLiteral("#34C759") << false << QStringLiteral("Verde") << false;
    QTest::newRow("custom colour") << QStringLiteral("#123456") << true << QStringLiteral("Personalizada") << true;
    QTest::newRow("text that is no colour") << QStringLiteral("#12") << true << QStringLiteral("Automática") << false;
}

void ColorPickerTest::valueShowsItsNameAndClearButton()
{
    QFETCH(QString, value);
    QFETCH(bool, resetAllowed);
    QFETCH(QString, name);
    QFETCH(bool, clear);
    ColorPickerField field(QStringLiteral("Cor"), value, resetAllowed);
    QCOMPARE(field.shownName(), name);
    QCOMPARE(field.isClearVisible(), clear);
    QToolButton *button = field.findChild<QToolButton *>(QStringLiteral("colorPickerClear"));
    // The button is absent from the field when it is not wanted, not merely hidden, so finding it
    // has to agree with isClearVisible().
    QCOMPARE(button != nullptr, clear);
    if (button)
        QCOMPARE(button->toolTip(), QStringLiteral("Voltar à cor automática"));
    auto *label = field.findChild<QLabel *>(QStringLiteral("colorPickerName"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void ColorPickerTest::clearButtonEmitsEmptyText()
{
    ColorPickerField field(QStringLiteral("Cor dos ícones"), QStringLiteral("#FF3B30"), true);
    field.resize(320, 70);
    field.show();
    QSignalSpy changed(&field, &ColorPickerField::changed);
    QTest::mouseClick(field.findChild<QToolButton *>(QStringLiteral("colorPickerClear")), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    // An empty text is how the field asks its owner to go back to the automatic colour.
    QCOMPARE(changed.first().first().toString(), QString());
    // The field keeps showing what its owner gives it.
    QCOMPARE(field.value(), QStringLiteral("#FF3B30"));
    // The test plays the owner here; this call is what makes the field show the automatic name.
    field.setValue(QString());
    QCOMPARE(field.shownName(), QStringLiteral("Automática"));
}

void ColorPickerTest::choosingASuggestionReportsItsHex()
{
    ColorPickerField field(QStringLiteral("Cor principal"), QStringLiteral("#007AFF"));
    field.resize(320, 70);
    field.show();
    QSignalSpy changed(&field, &ColorPickerField::changed);
    ColorPickerDialog *dialog = openDialog(field);
    QVERIFY(dialog);
    // A swatch's object name ends in the six capital hex digits of its colour, so a test can pick
    // one by colour.
    auto *green = dialog->findChild<ColorSwatchButton *>(QStringLiteral("colorSuggestion34C759"));
    QVERIFY(green);
    QCOMPARE(green->toolTip(), QStringLiteral("Verde"));
    QTest::mouseClick(green, Qt::LeftButton);
    // The click on a swatch reaches the preview only. The field hears of it after the use button,
    // and cancellingChangesNothing() covers the other way out.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("colorPreviewName"))->text(), QStringLiteral("Verde"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("colorPickerUse")), Qt::LeftButton);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("#34C759"));
    // A finished dialog has to leave the window's children, or the next openDialog() could find
    // the old one.
    QTRY_VERIFY(!field.window()->findChild<ColorPickerDialog *>());
}

void ColorPickerTest::cancellingChangesNothing()
{
    ColorPickerField field(QStringLiteral("Cor principal"), QStringLiteral("#007AFF"));
    field.resize(320, 70);
    field.show();
    QSignalSpy changed(&field, &ColorPickerField::changed);
    ColorPickerDialog *dialog = openDialog(field);
    QVERIFY(dialog);
    // A different colour is picked first, so that cancelling has something to discard.
    QTest::mouseClick(dialog->findChild<ColorSwatchButton *>(QStringLiteral("colorSuggestionFF2D55")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("colorPickerCancel")), Qt::LeftButton);
    QTRY_VERIFY(!field.window()->findChild<ColorPickerDialog *>());
    // A count of zero is true from the start, so the test gives a late signal 20 ms to arrive
    // before it checks.
    QTest::qWait(20);
    QCOMPARE(changed.count(), 0);
    // It can be opened again afterwards.
    ColorPickerDialog *again = openDialog(field);
    QVERIFY(again);
    again->reject();
}

void ColorPickerTest::escapeChangesNothing()
{
    ColorPickerField field(QStringLiteral("Cor"), QStringLiteral("#AF52DE"));
    field.resize(320, 70);
    field.show();
    QSignalSpy changed(&field, &ColorPickerField::changed);
    ColorPickerDialog *dialog = openDialog(field);
    QVERIFY(dialog);
    QCOMPARE(dialog->currentColor(), QColor(0xAF, 0x52, 0xDE));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!field.window()->findChild<ColorPickerDialog *>());
    // As after cancelling, a signal that came late would be missed without this wait.
    QTest::qWait(20);
    QCOMPARE(changed.count(), 0);
}

void ColorPickerTest::squareDragStopsAtTheEdges()
{
    // Pure red is hue 0 with saturation and value 1, so a press in the middle has to move both of
    // the others.
    ColorPickerDialog dialog(QStringLiteral("Cor"), QColor(0xFF, 0x00, 0x00));
    dialog.show();
    auto *square = dialog.findChild<SaturationValueBox *>(QStringLiteral("saturationValueBox"));
    QVERIFY(square);
    const QRectF area = square->area();
    QTest::mousePress(square, Qt::LeftButton, {}, inside(area, 0.5, 0.5));
    // Saturation grows from left to right and value falls from top to bottom. The middle gives 0.5
    // for each, and the 0.02 allows for rounding to a whole pixel.
    QVERIFY(qAbs(dialog.currentHsv().saturation - 0.5) < 0.02);
    QVERIFY(qAbs(dialog.currentHsv().value - 0.5) < 0.02);
    // Dragging far beyond the bottom right corner.
    QMouseEvent beyond(QEvent::MouseMove, QPointF(area.right() + 200, area.bottom() + 200),
                       square->mapToGlobal(QPointF(area.right() + 200, area.bottom() + 200)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    // The move is built by hand with the left button held and no button as its cause, which is how
    // Qt describes a drag. The point lies 200 pixels outside the area on both axes, so both values
    // must be clamped; that is why they are compared exactly, at full saturation and zero value.
    QCoreApplication::sendEvent(square, &beyond);
    QCOMPARE(dialog.currentHsv().saturation, 1.0);
    QCOMPARE(dialog.currentHsv().value, 0.0);
    QMouseEvent before(QEvent::MouseMove, QPointF(area.left() - 200, area.top() - 200),
                       square->mapToGlobal(QPointF(area.left() - 200, area.top() - 200)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    // The opposite corner follows within the same drag, so having reached black must not keep the
    // value from rising to 1 again.
    QCoreApplication::sendEvent(square, &before);
    QCOMPARE(dialog.currentHsv().saturation, 0.0);
    QCOMPARE(dialog.currentHsv().value, 1.0);
    QCOMPARE(dialog.currentHsv().hue, 0.0);   // the hue never moves with the square
    QTest::mouseRelease(square, Qt::LeftButton, {}, inside(area, 0, 0));
}

void ColorPickerTest::hueBarStopsAtTheEnds()
{
    ColorPickerDialog dialog(QStringLiteral("Cor"), QColor(0x00, 0x7A, 0xFF));
    dialog.show();
    auto *bar = dialog.findChild<HueBar *>(QStringLiteral("hueBar"));
    QVERIFY(bar);
    const QRectF area = bar->bar();
    QTest::mousePress(bar, Qt::LeftButton, {}, inside(area, 0.25, 0.5));
    // A quarter of the 360 degrees is 90; the 2 degrees cover the pixel rounding.
    QVERIFY(qAbs(dialog.currentHsv().hue - 90) < 2);
    QMouseEvent beyond(QEvent::MouseMove, QPointF(area.right() + 300, area.center().y()),
                       bar->mapToGlobal(QPointF(area.right() + 300, area.center().y())), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &beyond);
    // The right end stays 360 and does not wrap to 0, although both mean the same red. Otherwise
    // the position would jump to the left end of the bar.
    QCOMPARE(dialog.currentHsv().hue, 360.0);
    QMouseEvent before(QEvent::MouseMove, QPointF(area.left() - 300, area.center().y()),
                       bar->mapToGlobal(QPointF(area.left() - 300, area.center().y())), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &before);
    QCOMPARE(dialog.currentHsv().hue, 0.0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, inside(area, 0, 0.5));
}

// A grey has no hue of its own, so a hue chosen while the colour is grey has to be kept in the
// dialog's HSV values. Working it out again from the RGB colour would lose it.
void ColorPickerTest::greyThenHueChangesNothingVisible()
{
    ColorPickerDialog dialog(QStringLiteral("Cor"), QColor(0x00, 0x7A, 0xFF));
    dialog.show();
    QTest::mouseClick(dialog.findChild<ColorSwatchButton *>(QStringLiteral("colorSuggestion8E8E93")), Qt::LeftButton);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("colorPreviewName"))->text(), QStringLiteral("Cinzento"));

    ColorPickerDialog pure(QStringLiteral("Cor"), QColor(0x80, 0x80, 0x80));
    pure.show();
    auto *pureBar = pure.findChild<HueBar *>(QStringLiteral("hueBar"));
    // 0.4 of the bar is a hue of about 144 degrees, a green.
    QTest::mouseClick(pureBar, Qt::LeftButton, {}, inside(pureBar->bar(), 0.4, 0.5));
    // With saturation 0 the red, green and blue parts all equal the value, whatever the hue. The
    // rgba() numbers are compared because QColor equality also takes the colour model into
    // account, and an HSV colour would differ from the same grey in RGB.
    QCOMPARE(pure.currentColor().rgba(), QColor(0x80, 0x80, 0x80).rgba());
    // Raising the saturation shows the hue that was chosen.
    auto *square = pure.findChild<SaturationValueBox *>(QStringLiteral("saturationValueBox"));
    // The top right corner is full saturation and full value, which at 144 degrees gives about (0,
    // 255, 102). Had the hue been lost and gone back to 0, the result would be red and the check
    // below would fail.
    QTest::mouseClick(square, Qt::LeftButton, {}, inside(square->area(), 1.0, 0.0));
    QVERIFY(pure.currentColor().green() > pure.currentColor().red());
}

void ColorPickerTest::currentSuggestionIsRinged()
{
    ColorPickerDialog dialog(QStringLiteral("Cor"), QColor(0xFF, 0x95, 0x00));
    const QList<ColorSwatchButton *> swatches = dialog.findChildren<ColorSwatchButton *>();
    QCOMPARE(swatches.size(), qsizetype(14));
    // The count is needed besides the name check in the loop, since that check never runs when no
    // swatch is ringed.
    int ringed = 0;
    for (ColorSwatchButton *swatch : swatches) {
        if (swatch->isCurrent()) {
            ++ringed;
            QCOMPARE(swatch->objectName(), QStringLiteral("colorSuggestionFF9500"));
        }
    }
    QCOMPARE(ringed, 1);
}

void ColorPickerTest::helperTextIsSecondary()
{
    activeTheme().apply(appTheme(false));   // with the application's style sheet in force
    QWidget page;
    auto *onPage = new ColorPickerField(QStringLiteral("Cor principal"), QStringLiteral("#007AFF"), false,
                                       QStringLiteral("Usada em botões."));
    // The field is built without a parent and joins the page before the page is shown, so from
    // here on the page deletes it.
    onPage->setParent(&page);
    page.show();
    // Lets the first polish finish, because the application's sheet could replace the label's
    // colour and size at that point.
    QCoreApplication::processEvents();
    auto *pageHelper = onPage->findChild<QLabel *>(QStringLiteral("colorPickerHelper"));
    QCOMPARE(pageHelper->palette().color(QPalette::WindowText), activeTheme().current().tokens.muted);
    QCOMPARE(pageHelper->font().pixelSize(), 12);
    // A later polish (a theme change re-applies the application's sheet) keeps it.
    activeTheme().apply(appTheme(true));
    // The theme is read again here, so the expected colour is the dark one. A label that kept the
    // colour it was built with would fail.
    QCOMPARE(pageHelper->palette().color(QPalette::WindowText), activeTheme().current().tokens.muted);

    // This field is a window of its own and is built while the dark theme is in force, unlike the
    // one on the page, which lived through the change.
    ColorPickerField field(QStringLiteral("Cor principal"), QStringLiteral("#007AFF"), false,
                           QStringLiteral("Usada em botões."));
    field.show();
    auto *helper = field.findChild<QLabel *>(QStringLiteral("colorPickerHelper"));
    QVERIFY(helper);
    QCOMPARE(helper->text(), QStringLiteral("Usada em botões."));
    QCOMPARE(helper->textFormat(), Qt::PlainText);
    QCOMPARE(helper->palette().color(QPalette::WindowText), activeTheme().current().tokens.muted);
    QCOMPARE(helper->font().pixelSize(), 12);
    // This class has no cleanup(), so the light theme is put back here.
    activeTheme().apply(appTheme(false));
    QVERIFY(!ColorPickerField(QStringLiteral("Cor"), QString()).findChild<QLabel *>(
                                                                  QStringLiteral("colorPickerHelper"))->isVisibleTo(nullptr));
}

QTEST_MAIN(ColorPickerTest)
#include "color_picker_test.moc"
