/*
 * Tests a field label that rests inside its input box and floats above it when the field has
 * focus, a value or a hint. The geometry and the rule for floating are plain functions and are
 * tested from tables without a window. The widget tests then check that focus, typing and choices
 * drive the same behaviour. In the widget, isFloating tells at once where the label is heading,
 * while progress runs from 0 to 1 as it moves.
 */
#include "core/widgets/floating_label_field.h"
#include "core/widgets/floating_label_geometry.h"
#include "core/widgets/record_form.h"
#include "core/widgets/widget_fonts.h"

#include "fake_repository.h"
#include "support/scripted_dialog_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using testing_support::ScriptedDialogService;

namespace {

// A box 200 wide and 48 high whose top is 12 down, text starting 40 in, and a
// label line 20 high at rest.
floating_label::Frame frame()
{
    // The box runs from y 12 to 60, so its middle is at 36. The table rows below are worked out
    // from these numbers.
    floating_label::Frame result;
    result.box = QRectF(0, 12, 200, 48);
    result.restingLeft = 40;
    result.restingRight = 30;
    result.restingHeight = 20;
    return result;
}

} // namespace

class FloatingLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<QRectF>("rect");
        // The resting width is 200 - 40 - 30 = 130. Floated, the label is inset by 14 on both
        // sides, 200 - 28 = 172, and its top is 12 - 2 - 15 = -5.
        QTest::addColumn<qreal>("scale");
        // At rest: where the text starts, centred in the box (36 - 10), up to
        // the suffix icon (200 - 30).
        QTest::newRow("resting") << 0.0 << QRectF(40, 26, 130, 20) << 1.0;
        // Floated: 14 in, three quarters high (15), 2 above the box's top.
        QTest::newRow("floated") << 1.0 << QRectF(14, -5, 172, 15) << 0.75;
        // Position, size and scale are interpolated together: left (40 + 14) / 2 = 27, top (26 -
        // 5) / 2 = 10.5, width (130 + 172) / 2 = 151, height (20 + 15) / 2 = 17.5.
        QTest::newRow("half way") << 0.5 << QRectF(27, 10.5, 151, 17.5) << 0.875;
        // Progress is clamped to 0..1, so a value outside that range cannot push the label past
        // either end.
        QTest::newRow("beyond the end stays floated") << 1.5 << QRectF(14, -5, 172, 15) << 0.75;
        QTest::newRow("before the start stays resting") << -1.0 << QRectF(40, 26, 130, 20) << 1.0;
    }

    void placement()
    {
        QFETCH(qreal, progress);
        QFETCH(QRectF, rect);
        QFETCH(qreal, scale);
        const floating_label::Placement placement = floating_label::place(frame(), progress);
        QCOMPARE(placement.rect, rect);
        QCOMPARE(placement.scale, scale);
    }

    void roomAbove_data()
    {
        QTest::addColumn<qreal>("restingHeight");
        QTest::addColumn<int>("room");
        // Three quarters of 20 is 15, plus the gap of 2 makes 17.
        QTest::newRow("20 high") << 20.0 << 17;
        // 17 * 0.75 + 2 = 14.75. Rounding down would cut off part of the label, so the room is 15.
        QTest::newRow("17 high rounds up") << 17.0 << 15;
        QTest::newRow("no label") << 0.0 << 2;
    }

    void roomAbove()
    {
        QFETCH(qreal, restingHeight);
        QFETCH(int, room);
        QCOMPARE(floating_label::roomAbove(restingHeight), room);
        // The floated label fits in that room above the box.
        floating_label::Frame f = frame();
        f.restingHeight = restingHeight;
        // Ties the two functions together. For height 17 the label's top is 12 - 2 - 12.75 =
        // -2.75, inside the room that ends at 12 - 15 = -3.
        QVERIFY(floating_label::place(f, 1).rect.top() >= f.box.top() - room);
    }

    void floats_data()
    {
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("floats");
        // The label rests in this one case. The other rows show that a single reason is enough to
        // float it.
        QTest::newRow("empty, no focus") << false << false << false << false;
        QTest::newRow("focused") << false << true << false << true;
        QTest::newRow("with a value") << false << false << true << true;
        QTest::newRow("with a hint") << true << false << false << true;
    }

    void floats()
    {
        QFETCH(bool, hint);
        QFETCH(bool, focus);
        QFETCH(bool, value);
        QFETCH(bool, floats);
        QCOMPARE(floating_label::floats(hint, focus, value), floats);
    }

    void theLabelRestsInTheBoxAndFloatsWhenTyping()
    {
        QWidget window;
        auto *edit = new QLineEdit;
        // A second input is needed to take the focus away from the field under test.
        auto *other = new QLineEdit(&window);
        auto *field = new FloatingLabelField(QStringLiteral("Nome *"), edit, false, &window);
        field->setGeometry(0, 40, 300, field->sizeHint().height());
        other->setGeometry(0, 0, 100, 30);
        window.resize(320, 140);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes take effect in an active window, so the test waits for it before relying
        // on setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!field->isFloating());
        QCOMPARE(field->label()->text(), QStringLiteral("Nome *"));
        QCOMPARE(field->label()->textFormat(), Qt::PlainText);
        // Retried because the layout may place the label after the window is shown.
        QTRY_VERIFY(edit->geometry().contains(field->label()->geometry()));
        // Measured before the label moves, as the floated size is checked against it.
        const qreal resting = fontPixels(field->label()->font());
        QCOMPARE(field->label()->foregroundRole(), QPalette::PlaceholderText);

        // Focus lifts it above the box; losing the focus while empty lets it down.
        edit->setFocus();
        QVERIFY(field->isFloating());
        // The target changes at once but the movement takes time, so the end position is waited
        // for before geometry and font are checked.
        QTRY_COMPARE(field->progress(), 1.0);
        QVERIFY(field->label()->geometry().bottom() < edit->geometry().top());
        // Three quarters of its size, medium weight, in the brand's text colour.
        QVERIFY(qAbs(fontPixels(field->label()->font()) - resting * 0.75) < 0.01);
        QCOMPARE(field->label()->font().weight(), QFont::Medium);
        QCOMPARE(field->label()->foregroundRole(), QPalette::Link);
        other->setFocus();
        QVERIFY(!field->isFloating());
        QTRY_COMPARE(field->progress(), 0.0);

        // A value keeps it up without the focus.
        QTest::keyClicks(edit, QStringLiteral("Ana"));
        other->setFocus();
        QVERIFY(field->isFloating());
        QTRY_COMPARE(field->progress(), 1.0);
        // Clearing removes the last reason to float, as the focus is elsewhere.
        edit->clear();
        QVERIFY(!field->isFloating());
    }

    void aHintKeepsTheLabelUpAndAComboFloatsWithAChoice()
    {
        QWidget window;
        auto *hinted = new QLineEdit;
        hinted->setPlaceholderText(QStringLiteral("nome@exemplo.co.mz"));
        FloatingLabelField withHint(QStringLiteral("Email"), hinted, true, &window);
        QVERIFY(withHint.isFloating());
        // No events have been processed yet, so a label with a hint starts at the end position
        // instead of moving there.
        QCOMPARE(withHint.progress(), 1.0);

        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("Solteiro"), QStringLiteral("Casado")});
        // Adding items to an empty combo selects the first one, so the choice has to be cleared to
        // start without a value.
        combo->setCurrentIndex(-1);
        FloatingLabelField choice(QStringLiteral("Estado civil"), combo, false, &window);
        QVERIFY(!choice.isFloating());
        combo->setCurrentIndex(1);
        QVERIFY(choice.isFloating());
    }

    void recordFormLabelsFloat()
    {
        QWidget window;
        window.resize(1000, 800);
        Field name;
        name.key = QStringLiteral("name");
        name.label = QStringLiteral("Nome");
        Field email;
        email.key = QStringLiteral("email");
        email.label = QStringLiteral("Email");
        email.optional = true;
        email.hint = QStringLiteral("nome@exemplo.co.mz");
        Field dependents;
        dependents.key = QStringLiteral("dependents");
        dependents.label = QStringLiteral("Dependentes");
        dependents.initialValue = QStringLiteral("2");
        FakeRepository repository;
        ScriptedDialogService dialogs;
        RecordFormDialog form(dialogs, repository, QStringLiteral("Cliente"), {name, email, dependents}, &window);
        // Goes from the label, named after the field's key, up to its parent. The cast gives null
        // if the form did not wrap the input in a floating field, which the check below catches.
        const auto fieldOf = [&form](const char *key) {
            return qobject_cast<FloatingLabelField *>(
                form.findChild<QLabel *>(QString::fromLatin1(key) + QStringLiteral("Label"))->parentWidget());
        };
        QVERIFY(fieldOf("name") && fieldOf("email") && fieldOf("dependents"));
        // The form is never shown, so no focus plays a part: the three states follow from the
        // field definitions alone.
        QVERIFY(!fieldOf("name")->isFloating());
        QCOMPARE(fieldOf("name")->input(), form.findChild<QWidget *>(QStringLiteral("nameInput")));
        QVERIFY(fieldOf("email")->isFloating());       // the hint shows under it
        QVERIFY(fieldOf("dependents")->isFloating());  // it holds a value
    }
};

QTEST_MAIN(FloatingLabelTest)
#include "floating_label_test.moc"
