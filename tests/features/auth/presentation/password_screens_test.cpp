/*
 * Tests the two places where a password is set, the recovery page and the change dialog, and the
 * arithmetic that fits the recovery card to its page. The recovery page hands the password to
 * recordPassword, a fake that notes it and can fail; the change dialog is reached through
 * askPasswordChange and answers with a pair of passwords or nothing. Field messages are read with
 * errorOf after a click on submit. The card's fit is checked first as plain numbers, then on a
 * shown page, where the page's own cardFit must agree with the measured widgets.
 */
#include "core/domain/errors.h"
#include "features/auth/presentation/auth_card.h"
#include "features/auth/presentation/auth_card_fit.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_primary_button.h"
#include "features/auth/presentation/change_password_dialog.h"
#include "features/auth/presentation/password_recovery_page.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace testing_support;

namespace {

// Fake for the action that saves the new password. A null list means the test does not look at the
// calls, and a null failure means success. Both the password and the failure are taken by value,
// so they live in the coroutine.
QCoro::Task<> recordPassword(QStringList *calls, QString password, std::exception_ptr failure)
{
    if (calls)
        calls->append(password);
    if (failure)
        std::rethrow_exception(failure);
    // Nothing is awaited here, so this statement is what makes the function a coroutine; without
    // it no task would be returned.
    co_return;
}

// Puts title and message into one string, so a single comparison covers both, then closes the
// dialog so the page can go on. The list has to outlive the script that holds this step.
ScriptedDialogService::Step noteResult(QStringList *seen)
{
    return [seen](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        seen->append((title ? title->text() : QString()) + QStringLiteral(" | ") + (message ? message->text() : QString()));
        dialog.done(QDialog::Accepted);
    };
}

// Expects the name of the AuthField, such as "recoveryPassword", not that of the line edit,
// "recoveryPasswordInput". The field has to exist, since the pointer is used directly.
QString errorOf(QWidget &parent, const char *field)
{
    return parent.findChild<AuthField *>(QString::fromLatin1(field))->errorText();
}

} // namespace

class PasswordScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void recoveryPageChecks_data();
    void recoveryPageChecks();
    void recoveryPageReportsTheOutcome_data();
    void recoveryPageReportsTheOutcome();
    void cardFitOverWidths_data();
    void cardFitOverWidths();
    void recoveryCardShrinksWithThePage_data();
    void recoveryCardShrinksWithThePage();
    void changeDialogChecks_data();
    void changeDialogChecks();
    void changeDialogOneToggleForAllFields();
    void changeDialogGivesThePairOrNothing();
};

void PasswordScreensTest::recoveryPageChecks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("passwordMessage");
    QTest::addColumn<QString>("confirmationMessage");
    // Nine characters as typed but seven without the trailing blanks, and the message still
    // appears: blanks at the end do not count towards the 8. The two entries are equal, so the
    // confirmation has no message.
    QTest::newRow("seven and blanks") << QStringLiteral("1234567  ") << QStringLiteral("1234567  ")
                                      << QStringLiteral("Utilize pelo menos 8 caracteres.") << QString();
    // Both are long enough, but they are compared as typed, 10 characters against 11, so the extra
    // blank makes them differ.
    QTest::newRow("trailing blank differs") << QStringLiteral("segredo-12") << QStringLiteral("segredo-12 ") << QString()
                                            << QStringLiteral("As palavras-passe não coincidem.");
}

void PasswordScreensTest::recoveryPageChecks()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, passwordMessage);
    QFETCH(QString, confirmationMessage);
    QStringList calls;
    ScriptedDialogService dialogs;
    PasswordRecoveryPage page([&calls](QString value) { return recordPassword(&calls, value, nullptr); }, dialogs);
    page.findChild<QLineEdit *>(QStringLiteral("recoveryPasswordInput"))->setText(password);
    page.findChild<QLineEdit *>(QStringLiteral("recoveryConfirmationInput"))->setText(confirmation);
    // The page is not shown in this test; the checks need only the click.
    page.findChild<QPushButton *>(QStringLiteral("recoverySubmitButton"))->click();
    QCOMPARE(errorOf(page, "recoveryPassword"), passwordMessage);
    QCOMPARE(errorOf(page, "recoveryConfirmation"), confirmationMessage);
    QVERIFY(calls.isEmpty());
}

void PasswordScreensTest::recoveryPageReportsTheOutcome_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("shown");
    QTest::newRow("success") << false
                             << QStringLiteral("Palavra-passe atualizada | A sua palavra-passe foi alterada. Entre novamente.");
    QTest::newRow("failure") << true << QStringLiteral("Não foi possível atualizar | Sessão do convite indisponível.");
}

void PasswordScreensTest::recoveryPageReportsTheOutcome()
{
    QFETCH(bool, fails);
    QFETCH(QString, shown);
    QStringList calls;
    QStringList seen;
    ScriptedDialogService dialogs;
    dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
    // Null lets recordPassword succeed, so one test body serves both rows.
    const std::exception_ptr failure =
        fails ? std::make_exception_ptr(ApiFailure(QStringLiteral("Sessão do convite indisponível."), 401)) : nullptr;
    PasswordRecoveryPage page([&calls, failure](QString value) { return recordPassword(&calls, value, failure); },
                              dialogs);
    page.show();
    // Handed over as typed; the session trims it.
    page.findChild<QLineEdit *>(QStringLiteral("recoveryPasswordInput"))->setText(QStringLiteral(" nova-senha-1 "));
    page.findChild<QLineEdit *>(QStringLiteral("recoveryConfirmationInput"))->setText(QStringLiteral(" nova-senha-1 "));
    // Enter in the confirmation field has to submit like the button, which the previous test uses.
    emit page.findChild<QLineEdit *>(QStringLiteral("recoveryConfirmationInput"))->returnPressed();
    QTRY_COMPARE(seen.size(), 1);
    // Holds for the failing row too, because recordPassword notes the password before it throws.
    QCOMPARE(calls, QStringList{QStringLiteral(" nova-senha-1 ")});
    QCOMPARE(seen.first(), shown);
    QTRY_VERIFY(!page.isBusy());
}

void PasswordScreensTest::cardFitOverWidths_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("bleed");
    // A card of at most 460, 24 from the page's edges, with 36 of shadow room.
    QTest::newRow("wide page") << 1280 << 460 << 36;
    // 460 + 2 × 36 = 532, the narrowest page that has room for the whole shadow.
    QTest::newRow("room for the shadow") << 532 << 460 << 36;
    // The shadow gives way before the card does: (520 − 460) / 2 = 30 on each side.
    QTest::newRow("shadow squeezed") << 520 << 460 << 30;
    // 460 + 2 × 24 = 508: the shadow room is down to the margin, and the card still has its full
    // width.
    QTest::newRow("exactly the margins") << 508 << 460 << 24;
    // From here on the card gives way instead, 507 − 48 = 459, and the shadow room stays at 24.
    QTest::newRow("card shrinks") << 507 << 459 << 24;
    QTest::newRow("small window") << 320 << 272 << 24;
    // No pixel is lost to halving: 273 + 2 × 24 = 321.
    QTest::newRow("odd width") << 321 << 273 << 24;
    QTest::newRow("only margins") << 48 << 0 << 24;
    // Below 48 the margins no longer fit. The card is gone and the page is split between the
    // sides, 30 / 2 = 15.
    QTest::newRow("less than the margins") << 30 << 0 << 15;
    QTest::newRow("nothing") << 0 << 0 << 0;
    QTest::newRow("negative") << -5 << 0 << 0;
}

void PasswordScreensTest::cardFitOverWidths()
{
    QFETCH(int, page);
    QFETCH(int, card);
    QFETCH(int, bleed);
    // The three figures are those the rows were worked out with, in the order card, margin,
    // shadow; changing one calls for new rows.
    const AuthCardFit fit = fitAuthCard(page, 460, 24, 36);
    QCOMPARE(fit.cardWidth, card);
    QCOMPARE(fit.bleed, bleed);
    // Never wider than the page.
    QVERIFY(fit.widgetWidth() <= std::max(0, page));
}

void PasswordScreensTest::recoveryCardShrinksWithThePage_data()
{
    QTest::addColumn<int>("width");
    // The widths lie on both sides of 508, below which the card can no longer keep its 460.
    for (int width : {1280, 600, 508, 460, 400, 360, 320})
        QTest::newRow(qPrintable(QString::number(width))) << width;
}

void PasswordScreensTest::recoveryCardShrinksWithThePage()
{
    QFETCH(int, width);
    ScriptedDialogService dialogs;
    PasswordRecoveryPage page([](QString) { return recordPassword(nullptr, {}, nullptr); }, dialogs);
    page.resize(width, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *scroll = page.findChild<QScrollArea *>();
    auto *card = page.findChild<AuthCard *>(QStringLiteral("authCard"));
    QVERIFY(scroll && card);
    // A scroll bar would take its width from the page, so the expected sizes start from the
    // viewport and not from the page.
    const int room = scroll->viewport()->width();
    QVERIFY(room <= width);
    const AuthCardFit fit = PasswordRecoveryPage::cardFit(room);
    // 48 is the margin of 24 on both sides: a room of 320 leaves a card of 272, and a room of 1280
    // stops at 460.
    QCOMPARE(fit.cardWidth, std::min(460, room - 48));
    // Retried because the layout may settle only as events run, and rounded to compare with the
    // whole-pixel fit.
    QTRY_COMPARE(qRound(card->cardRect().width()), fit.cardWidth);
    // Nothing inside holds the card (or the page) wider.
    QVERIFY2(scroll->widget()->width() <= room, qPrintable(QString::number(scroll->widget()->width())));
    // For a card of 272 the content may take at most 200. A child with a larger minimum width
    // would break this.
    QVERIFY(card->content()->width() <= fit.cardWidth - 72);
    auto *button = page.findChild<AuthPrimaryButton *>(QStringLiteral("recoverySubmitButton"));
    QCOMPARE(button->width(), card->content()->width());
    // A button too narrow for its label shortens it, and says the whole in its tooltip.
    const QString label = QStringLiteral("Guardar nova palavra-passe");
    // The button keeps its whole label even when the text it shows has been cut.
    QCOMPARE(button->currentLabel(), label);
    // Taken from the button's own hint, because whether the label fits depends on the font in use
    // and not on the page's width alone.
    const bool shortened = button->width() < button->sizeHint().width();
    const QString shown = button->findChild<QLabel *>(QStringLiteral("primaryButtonLabel"))->text();
    QCOMPARE(shown == label, !shortened);
    // U+2026 is the ellipsis as one character, so three separate dots would not match.
    QCOMPARE(shown.endsWith(QChar(0x2026)), shortened);
    QCOMPARE(button->toolTip(), shortened ? label : QString());
}

void PasswordScreensTest::changeDialogChecks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("messages");
    // Messages stand in field order: current, new, confirmation. The new password and its
    // confirmation are both empty and therefore equal, so the third stays silent.
    QTest::newRow("all empty") << QString() << QString() << QString()
                               << QStringList{QStringLiteral("Indique a palavra-passe actual."),
                                              QStringLiteral("Use pelo menos 8 caracteres."), QString()};
    // Long enough and properly confirmed, so only its being the same as the current one can be
    // reported.
    QTest::newRow("new equal to current") << QStringLiteral("antiga-123") << QStringLiteral("antiga-123")
                                          << QStringLiteral("antiga-123")
                                          << QStringList{QString(), QStringLiteral("A nova palavra-passe deve ser diferente da actual."), QString()};
    // The new password passes its own checks; the confirmation differs from it in the last digit
    // alone.
    QTest::newRow("confirmation differs") << QStringLiteral("antiga-123") << QStringLiteral("nova-senha-1")
                                          << QStringLiteral("nova-senha-2")
                                          << QStringList{QString(), QString(), QStringLiteral("As palavras-passe não coincidem.")};
}

void PasswordScreensTest::changeDialogChecks()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, messages);
    ChangePasswordDialog dialog(nullptr);
    dialog.findChild<QLineEdit *>(QStringLiteral("changeCurrentInput"))->setText(current);
    dialog.findChild<QLineEdit *>(QStringLiteral("changeNewInput"))->setText(next);
    dialog.findChild<QLineEdit *>(QStringLiteral("changeConfirmationInput"))->setText(confirmation);
    dialog.findChild<QPushButton *>(QStringLiteral("changeSubmit"))->click();
    // The extra parentheses keep the commas between the braces from being taken as separate macro
    // arguments.
    QCOMPARE((QStringList{errorOf(dialog, "changeCurrent"), errorOf(dialog, "changeNew"), errorOf(dialog, "changeConfirmation")}),
             messages);
    // Accepted is 1, while a dialog still undecided has 0, so this shows that the click did not
    // accept it.
    QVERIFY(!dialog.result());
}

void PasswordScreensTest::changeDialogOneToggleForAllFields()
{
    ChangePasswordDialog dialog(nullptr);
    const auto edits = {QStringLiteral("changeCurrentInput"), QStringLiteral("changeNewInput"),
                        QStringLiteral("changeConfirmationInput")};
    for (const QString &name : edits)
        QCOMPARE(dialog.findChild<QLineEdit *>(name)->echoMode(), QLineEdit::Password);
    auto *toggle = dialog.findChild<QToolButton *>(QStringLiteral("changeNewToggle"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("Mostrar"));
    toggle->click();
    for (const QString &name : edits)
        QCOMPARE(dialog.findChild<QLineEdit *>(name)->echoMode(), QLineEdit::Normal);
    // Reads a toggle other than the one clicked, so it shows that the fields share one state and
    // that the buttons follow it together.
    QCOMPARE(dialog.findChild<QToolButton *>(QStringLiteral("changeCurrentToggle"))->toolTip(), QStringLiteral("Ocultar"));
}

void PasswordScreensTest::changeDialogGivesThePairOrNothing()
{
    QWidget screen;
    ScriptedDialogService dialogs;
    using namespace dialog_steps;
    // Announced before the dialog is asked for; the second round below announces its own script
    // again.
    dialogs.expect(QStringLiteral("changePasswordDialog"), {click(QStringLiteral("changeCancel"))});
    // The dereference reaches the task's answer, which is itself an optional and is empty after a
    // cancel.
    QCOMPARE(*await(askPasswordChange(dialogs, &screen)).value, std::optional<PasswordChange>());

    dialogs.expect(QStringLiteral("changePasswordDialog"),
                   {type(QStringLiteral("changeCurrentInput"), QStringLiteral(" antiga-123")),
                    type(QStringLiteral("changeNewInput"), QStringLiteral("nova-senha-1 ")),
                    type(QStringLiteral("changeConfirmationInput"), QStringLiteral("nova-senha-1 ")),
                    click(QStringLiteral("changeSubmit"))});
    const auto answer = await(askPasswordChange(dialogs, &screen));
    // The blank before the current password and the one after the new password both survive, so
    // the pair is handed over as typed.
    QCOMPARE(*answer.value, std::optional<PasswordChange>(PasswordChange{QStringLiteral(" antiga-123"),
                                                                         QStringLiteral("nova-senha-1 ")}));
    QVERIFY(dialogs.failures().isEmpty());
}

QTEST_MAIN(PasswordScreensTest)
#include "password_screens_test.moc"
