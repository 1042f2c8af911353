/*
 * Exercises an editor for a list of guarantees, from the rules for a single draft to the text and
 * JSON made from the whole list. A draft holds the field texts, and its item holds trimmed texts
 * and the value in cents. The editor tests act on the widgets as a user would, then compare
 * drafts, items, messages and the changed signal. Widgets are found by an object name ending in
 * the card's position, counted from 1. Removing a card renumbers those after it, so a widget has
 * to be looked up again after a removal.
 */
#include "features/credit/presentation/stage_parts/guarantee_list_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// These three types travel through test data columns, which need them known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(GuaranteeDraft)
Q_DECLARE_METATYPE(GuaranteeItem)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QString number(int position)
{
    return QString::number(position);
}

// Stops the whole run with the missing name when there is no such field, since a null result would
// crash the caller with no hint of the cause. The lookup is by current position, so the same
// arguments can give another card's field after a removal.
QLineEdit *edit(GuaranteeListEditor &editor, const QString &name, int position)
{
    auto *found = editor.findChild<QLineEdit *>(name + number(position));
    if (!found)
        qFatal("no %s%d", qPrintable(name), position);
    return found;
}

// Replaces a field's text as a paste would: an edit by the user, so the
// money formatter runs.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    // The selection makes insert() replace the old text; without it the new text would be added at
    // the cursor.
    field->selectAll();
    field->insert(text);
}

// Gives null when no card has this position.
QToolButton *removeButton(GuaranteeListEditor &editor, int position)
{
    return editor.findChild<QToolButton *>(QStringLiteral("guaranteeRemove") + number(position));
}

// Whether the card's remove button would show while the editor is shown.
bool removable(GuaranteeListEditor &editor, int position)
{
    QToolButton *button = removeButton(editor, position);
    // A missing button counts as not removable, the same as a hidden one.
    return button && button->isVisibleTo(&editor);
}

// An empty registration or owner leaves that field untouched rather than clearing it, so a card
// filled earlier keeps its old text there. The card has to exist already: tests call addDraft()
// first for positions above 1.
void fill(GuaranteeListEditor &editor, int position, const QString &type, const QString &description,
          const QString &value, const QString &registration = {}, const QString &owner = {})
{
    editor.findChild<QComboBox *>(QStringLiteral("guaranteeType") + number(position))->setCurrentText(type);
    typeInto(edit(editor, QStringLiteral("guaranteeDescription"), position), description);
    typeInto(edit(editor, QStringLiteral("guaranteeValue"), position), value);
    if (!registration.isEmpty())
        typeInto(edit(editor, QStringLiteral("guaranteeRegistration"), position), registration);
    if (!owner.isEmpty())
        typeInto(edit(editor, QStringLiteral("guaranteeOwner"), position), owner);
}

// A missing label, a hidden one and one without text all give an empty string, so an empty result
// means that the user sees no message.
QString shownMessage(GuaranteeListEditor &editor, const QString &name, int position)
{
    auto *label = editor.findChild<QLabel *>(name + number(position));
    return label && label->isVisibleTo(&editor) ? label->text() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class GuaranteeListEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void draftBecomesItem_data()
    {
        QTest::addColumn<GuaranteeDraft>("draft");
        QTest::addColumn<GuaranteeItem>("item");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("summary");

        // The two initialisers differ in order: a draft lists value, registration, owner, while an
        // item lists owner, registration, cents. Blanks around the texts are trimmed, and
        // "1.234,56" becomes 123456 cents because the dot groups thousands and the comma starts
        // the decimals.
        QTest::newRow("vehicle with registration and another owner")
            << GuaranteeDraft{QStringLiteral("Viatura"), QStringLiteral("  Toyota Hilux 2018 "), QStringLiteral("1.234,56"),
                              QStringLiteral(" MMA-123-MP "), QStringLiteral(" Transportes Lda ")}
            << GuaranteeItem{QStringLiteral("Viatura"), QStringLiteral("Toyota Hilux 2018"),
                             QStringLiteral("Transportes Lda"), QStringLiteral("MMA-123-MP"), 123456}
            << QStringLiteral(R"({"type":"Viatura","description":"Toyota Hilux 2018","valueCents":123456,)"
                              R"("owner":"Transportes Lda","registration":"MMA-123-MP"})")
            << QStringLiteral("Viatura: Toyota Hilux 2018 · MMA-123-MP · de Transportes Lda");
        // Only the three keys: the server stores absent optional parts as none.
        QTest::newRow("property without registration or owner")
            << GuaranteeDraft{QStringLiteral("Imóvel"), QStringLiteral("Casa na Matola"), QStringLiteral("500.000,00"), {}, {}}
            << GuaranteeItem{QStringLiteral("Imóvel"), QStringLiteral("Casa na Matola"), {}, {}, 50000000}
            << QStringLiteral(R"({"type":"Imóvel","description":"Casa na Matola","valueCents":50000000})")
            << QStringLiteral("Imóvel: Casa na Matola");
        // A registration of blanks only is empty after trimming, so it is missing from both the
        // JSON and the summary. The raw strings need the x delimiter because "(fiador)" followed
        // by a quote would end a plain raw string.
        QTest::newRow("owner without registration")
            << GuaranteeDraft{QStringLiteral("Aval pessoal (fiador)"), QStringLiteral("Aval de Rui Tembe"),
                              QStringLiteral("25.000,00"), QStringLiteral("  "), QStringLiteral("Rui Tembe")}
            << GuaranteeItem{QStringLiteral("Aval pessoal (fiador)"), QStringLiteral("Aval de Rui Tembe"),
                             QStringLiteral("Rui Tembe"), {}, 2500000}
            << QStringLiteral(R"x({"type":"Aval pessoal (fiador)","description":"Aval de Rui Tembe","valueCents":2500000,)x"
                              R"x("owner":"Rui Tembe"})x")
            << QStringLiteral("Aval pessoal (fiador): Aval de Rui Tembe · de Rui Tembe");
        // Making an item does not fail on text that is no number. Such a draft is reported by
        // valueMessage instead, as the "unreadable value" row of fieldChecks shows.
        QTest::newRow("unreadable value counts as 0")
            << GuaranteeDraft{QStringLiteral("Outro"), QStringLiteral("Gado"), QStringLiteral("muito"), {}, {}}
            << GuaranteeItem{QStringLiteral("Outro"), QStringLiteral("Gado"), {}, {}, 0}
            << QStringLiteral(R"({"type":"Outro","description":"Gado","valueCents":0})")
            << QStringLiteral("Outro: Gado");
        // The dot groups thousands here too, so "10.005" is 10005 whole units, which makes 1000500
        // cents; no fraction is left to round.
        QTest::newRow("cents rounded half away from zero")
            << GuaranteeDraft{QStringLiteral("Outro"), QStringLiteral("Gado"), QStringLiteral("10.005"), {}, {}}
            << GuaranteeItem{QStringLiteral("Outro"), QStringLiteral("Gado"), {}, {}, 1000500}
            << QStringLiteral(R"({"type":"Outro","description":"Gado","valueCents":1000500})")
            << QStringLiteral("Outro: Gado");
    }
    void draftBecomesItem()
    {
        QFETCH(GuaranteeDraft, draft);
        QFETCH(GuaranteeItem, item);
        QFETCH(QString, json);
        QFETCH(QString, summary);
        const GuaranteeItem made = draft.item();
        // Compared field by field, so that a failure points to the part that differs.
        QCOMPARE(made.type, item.type);
        QCOMPARE(made.description, item.description);
        QCOMPARE(made.owner, item.owner);
        QCOMPARE(made.registration, item.registration);
        QCOMPARE(made.valueCents, item.valueCents);
        // The JSON is compared as text, so the order of the keys counts as well as their values,
        // and accented letters are expected unescaped.
        QCOMPARE(QString::fromStdString(made.toJson().dump()), json);
        QCOMPARE(made.summary(), summary);
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("value");
        // An optional separates "no message" from a message that is empty.
        QTest::addColumn<std::optional<QString>>("descriptionMessage");
        QTest::addColumn<std::optional<QString>>("valueMessage");
        const std::optional<QString> none;
        const std::optional<QString> describe = QStringLiteral("Descreva a garantia.");
        const std::optional<QString> value = QStringLiteral("Indique o valor.");
        QTest::newRow("both given") << "Casa" << "1.000,00" << none << none;
        // With the next two rows this fixes the limit: at least two characters once trimmed. "C"
        // is too short, "  Ca  " counts as two and passes, and three blanks count as none.
        QTest::newRow("one character") << "C" << "1.000,00" << describe << none;
        // Also the smallest value that passes, a single cent.
        QTest::newRow("two characters after trimming") << "  Ca  " << "0,01" << none << none;
        QTest::newRow("blanks only") << "   " << "1,00" << describe << none;
        // The value has to be above zero. Zero, empty, unreadable and negative texts all get the
        // same message.
        QTest::newRow("zero value") << "Casa" << "0,00" << none << value;
        QTest::newRow("empty value") << "Casa" << "" << none << value;
        QTest::newRow("unreadable value") << "Casa" << "abc" << none << value;
        QTest::newRow("negative value") << "Casa" << "-5,00" << none << value;
    }
    void fieldChecks()
    {
        QFETCH(QString, description);
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, descriptionMessage);
        QFETCH(std::optional<QString>, valueMessage);
        QCOMPARE(guarantee_rules::descriptionMessage(description), descriptionMessage);
        QCOMPARE(guarantee_rules::valueMessage(value), valueMessage);
    }

    void editorStartsWithOneDraftWithoutRemoveButton()
    {
        GuaranteeListEditor editor;
        editor.show();
        QCOMPARE(editor.count(), 1);
        // A new card's draft equals a default-constructed one, so the editor adds nothing of its
        // own to it.
        QCOMPARE(editor.drafts().front(), GuaranteeDraft());
        QCOMPARE(editor.findChild<QComboBox *>(QStringLiteral("guaranteeType1"))->currentText(), QStringLiteral("Imóvel"));
        // Has to change together with the list of types offered.
        QCOMPARE(editor.findChild<QComboBox *>(QStringLiteral("guaranteeType1"))->count(), 8);
        // The list never goes below one card, so a single card offers no removal.
        QVERIFY(!removable(editor, 1));
        QVERIFY(editor.findChild<QPushButton *>(QStringLiteral("guaranteeAdd"))->isEnabled());
    }

    void addingShowsRemoveOnEveryCard()
    {
        GuaranteeListEditor editor;
        editor.show();
        // The pointer is kept to show below that adding leaves this very widget in place.
        // Rebuilding the cards would take focus and cursor away from someone typing.
        QLineEdit *firstDescription = edit(editor, QStringLiteral("guaranteeDescription"), 1);
        typeInto(firstDescription, QStringLiteral("Casa"));
        // Starts after the typing, so the single signal expected below belongs to the click on the
        // add button.
        QSignalSpy changes(&editor, &GuaranteeListEditor::changed);
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("guaranteeAdd")), Qt::LeftButton);
        // The card being typed in is kept, with its text.
        QCOMPARE(edit(editor, QStringLiteral("guaranteeDescription"), 1), firstDescription);
        QCOMPARE(firstDescription->text(), QStringLiteral("Casa"));
        QCOMPARE(editor.count(), 2);
        QCOMPARE(changes.count(), 1);
        QVERIFY(removable(editor, 1));
        QVERIFY(removable(editor, 2));
        QCOMPARE(editor.drafts().back(), GuaranteeDraft());
    }

    void removingRenumbersAndKeepsTheOthers()
    {
        GuaranteeListEditor editor;
        editor.show();
        // With the card the editor starts with, these two calls make three.
        editor.addDraft();
        editor.addDraft();
        fill(editor, 1, QStringLiteral("Imóvel"), QStringLiteral("Casa na Matola"), QStringLiteral("500000"));
        fill(editor, 2, QStringLiteral("Viatura"), QStringLiteral("Toyota Hilux 2018"), QStringLiteral("80000"),
             QStringLiteral("MMA-123-MP"), QStringLiteral("Transportes Lda"));
        fill(editor, 3, QStringLiteral("Outro"), QStringLiteral("Gado bovino"), QStringLiteral("12000"));
        QSignalSpy changes(&editor, &GuaranteeListEditor::changed);

        QTest::mouseClick(removeButton(editor, 1), Qt::LeftButton);
        // deleteLater() takes effect only when its event is delivered, and no event loop runs
        // here. Until then findChild could still return the removed card's widgets, so the lookups
        // by position below need this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(editor.count(), 2);
        // The former second card is now the first, with its texts.
        QCOMPARE(edit(editor, QStringLiteral("guaranteeDescription"), 1)->text(), QStringLiteral("Toyota Hilux 2018"));
        // "80000" typed earlier was formatted to "80.000,00", and that text moved along with its
        // card.
        QCOMPARE(edit(editor, QStringLiteral("guaranteeValue"), 1)->text(), QStringLiteral("80.000,00"));
        QCOMPARE(editor.findChild<QComboBox *>(QStringLiteral("guaranteeType1"))->currentText(), QStringLiteral("Viatura"));
        // Two cards are left, so nothing may keep the name with position 3.
        QVERIFY(!editor.findChild<QWidget *>(QStringLiteral("guaranteeCard3")));
        // One line per card in card order, with no line break at the end. The value is not part of
        // the text.
        QCOMPARE(editor.guaranteesText(), QStringLiteral("Viatura: Toyota Hilux 2018 · MMA-123-MP · de Transportes Lda\n"
                                                         "Outro: Gado bovino"));

        // Removing down to one hides the last remove button.
        QTest::mouseClick(removeButton(editor, 2), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(editor.count(), 1);
        QVERIFY(!removable(editor, 1));
        QCOMPARE(editor.items().front().description, QStringLiteral("Toyota Hilux 2018"));
        // removeDraft counts from 0, unlike the widget names. With one card left the call changes
        // nothing, so the minimum holds for direct calls too, not just through the hidden button.
        editor.removeDraft(0);
        QCOMPARE(editor.count(), 1);
    }

    void addIsDisabledAtTwentyAndEnabledAfterARemoval()
    {
        GuaranteeListEditor editor;
        editor.show();
        auto *add = editor.findChild<QPushButton *>(QStringLiteral("guaranteeAdd"));
        // The loop ends only when the editor disables the button. From the single starting card
        // that takes 19 clicks.
        while (add->isEnabled())
            QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(editor.count(), 20);
        // The limit also holds for a direct call, which is ignored rather than adding card 21.
        editor.addDraft();
        QCOMPARE(editor.count(), 20);
        // Removes the last card, leaving 19, and that has to enable the add button again.
        QTest::mouseClick(removeButton(editor, 20), Qt::LeftButton);
        QCOMPARE(editor.count(), 19);
        QVERIFY(add->isEnabled());
    }

    void typeChoiceIsKeptAndAnnounced()
    {
        GuaranteeListEditor editor;
        editor.show();
        QSignalSpy changes(&editor, &GuaranteeListEditor::changed);
        auto *type = editor.findChild<QComboBox *>(QStringLiteral("guaranteeType1"));
        // The editor starts on "Imóvel", so this is a real change of index; choosing the current
        // entry again would emit nothing. setCurrentIndex emits currentIndexChanged but not
        // activated, so an editor listening to activated alone would miss it.
        type->setCurrentIndex(type->findText(QStringLiteral("Salário domiciliado")));
        QCOMPARE(editor.drafts().front().type, QStringLiteral("Salário domiciliado"));
        QCOMPARE(changes.count(), 1);
        // Typing changes the draft but announces nothing.
        typeInto(edit(editor, QStringLiteral("guaranteeDescription"), 1), QStringLiteral("Salário no BCI"));
        QCOMPARE(editor.drafts().front().description, QStringLiteral("Salário no BCI"));
        QCOMPARE(changes.count(), 1);
    }

    void valueFieldKeepsTheMoneyForm()
    {
        GuaranteeListEditor editor;
        editor.show();
        QLineEdit *value = edit(editor, QStringLiteral("guaranteeValue"), 1);
        // A whole number is read as units, not cents: "123456" becomes "123.456,00", which the
        // item holds as 12345600 cents.
        typeInto(value, QStringLiteral("123456"));
        QCOMPARE(value->text(), QStringLiteral("123.456,00"));
        // The draft holds the formatted text, not the keystrokes before formatting.
        QCOMPARE(editor.drafts().front().value, QStringLiteral("123.456,00"));
        QCOMPARE(editor.items().front().valueCents, qint64(12345600));
    }

    void validationShowsMessagesUnderTheFields()
    {
        GuaranteeListEditor editor;
        editor.show();
        editor.addDraft();
        // Card 1 breaks both rules, with one character and a zero value, while card 2 is valid.
        // One bad card is enough for validate() to fail, and the messages have to appear on that
        // card only.
        fill(editor, 1, QStringLiteral("Imóvel"), QStringLiteral("C"), QStringLiteral("0"));
        fill(editor, 2, QStringLiteral("Viatura"), QStringLiteral("Toyota Hilux"), QStringLiteral("80000"));
        QVERIFY(!editor.validate());
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeDescriptionError"), 1), QStringLiteral("Descreva a garantia."));
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeValueError"), 1), QStringLiteral("Indique o valor."));
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeDescriptionError"), 2), QString());
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeValueError"), 2), QString());

        // Both corrections just meet the rules or pass them: "Casa" has four characters and "1" is
        // a value above zero. The next validate() has to succeed and leave no old message showing.
        typeInto(edit(editor, QStringLiteral("guaranteeDescription"), 1), QStringLiteral("Casa"));
        typeInto(edit(editor, QStringLiteral("guaranteeValue"), 1), QStringLiteral("1"));
        QVERIFY(editor.validate());
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeDescriptionError"), 1), QString());
        QCOMPARE(shownMessage(editor, QStringLiteral("guaranteeValueError"), 1), QString());
    }

    void listValueSentWithTheAnalysis()
    {
        GuaranteeListEditor editor;
        editor.show();
        editor.addDraft();
        // Neither card names an owner, and the first has no registration either, so the expected
        // texts below show optional parts being left out separately for each card.
        fill(editor, 1, QStringLiteral("Imóvel"), QStringLiteral("Casa na Matola"), QStringLiteral("500000"));
        fill(editor, 2, QStringLiteral("Viatura"), QStringLiteral("Toyota Hilux 2018"), QStringLiteral("80000"),
             QStringLiteral("MMA-123-MP"));
        QVERIFY(editor.validate());
        // Both results come from the same cards in the same order: this one for reading, without
        // values, and the next as a JSON array with the values in cents.
        QCOMPARE(editor.guaranteesText(),
                 QStringLiteral("Imóvel: Casa na Matola\nViatura: Toyota Hilux 2018 · MMA-123-MP"));
        // The typed 500000 and 80000 appear as 50000000 and 8000000 cents. With no owner,
        // registration follows directly after valueCents.
        QCOMPARE(editor.guaranteeItemsText(),
                 QStringLiteral(R"([{"type":"Imóvel","description":"Casa na Matola","valueCents":50000000},)"
                                R"({"type":"Viatura","description":"Toyota Hilux 2018","valueCents":8000000,)"
                                R"("registration":"MMA-123-MP"}])"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include has to follow the
// class, since the generated code refers to it.
QTEST_MAIN(GuaranteeListEditorTest)
#include "guarantee_list_editor_test.moc"
