/*
 * Checks how a server's error message and HTTP status are turned into one sentence for the user.
 * The rules are numbered in the table of choosesTheSentence(), and the first one that matches
 * decides, so rows fitting several rules fix their order. The two helpers in user_messages_detail
 * are also tested directly: flatten() makes plain text of a JSON value, and invalidUuidField()
 * finds the name of a rejected field in a text. The language comes from the shared localeCode in
 * brandNotifiers(), which cleanup() sets back to Portuguese.
 */
#include "core/localization/user_messages.h"

#include "app/brand/brand_notifiers.h"

#include <QTest>

// Both types are used as table columns. The optional lets a row expect that no field was found,
// which differs from a field with an empty name.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The sentences are compared whole, so a change of wording, accent or punctuation in the module
// must be repeated here in the same language.
const QString kSessionPt = u"A sua sessão expirou. Entre novamente para continuar."_qs;
const QString kSessionEn = u"Your session has expired. Sign in again to continue."_qs;
const QString kPermissionPt = u"Não possui permissão para realizar esta operação."_qs;
const QString kPermissionEn = u"You do not have permission to perform this action."_qs;
const QString kRoutePt = u"Esta função ainda não está disponível no servidor. Actualize o servidor para a versão mais recente."_qs;
const QString kRouteEn = u"This feature is not available on the server yet. Update the server to the latest version."_qs;
const QString kNotFoundPt = u"O registo solicitado não foi encontrado ou já não está disponível."_qs;
const QString kNotFoundEn = u"The requested record was not found or is no longer available."_qs;
const QString kConflictPt = u"Este registo foi alterado por outra operação. Actualize os dados e tente novamente."_qs;
const QString kConflictEn = u"This record was changed by another operation. Refresh the data and try again."_qs;
const QString kTooManyPt = u"Foram efectuados muitos pedidos. Aguarde um momento e tente novamente."_qs;
const QString kTooManyEn = u"Too many requests were made. Wait a moment and try again."_qs;
const QString kClientPt = u"Seleccione um cliente válido antes de continuar."_qs;
const QString kClientEn = u"Select a valid client before continuing."_qs;
const QString kProductPt = u"Seleccione um produto de crédito válido antes de continuar."_qs;
const QString kProductEn = u"Select a valid credit product before continuing."_qs;
const QString kSelectionPt = u"Um dos registos seleccionados é inválido. Seleccione-o novamente e tente outra vez."_qs;
const QString kSelectionEn = u"One of the selected records is invalid. Select it again and retry."_qs;
const QString kFieldsPt = u"Revise os campos do formulário e introduza informações válidas."_qs;
const QString kFieldsEn = u"Review the form fields and enter valid information."_qs;
const QString kDuplicatePt = u"Já existe um registo com as mesmas informações."_qs;
const QString kDuplicateEn = u"A record with the same information already exists."_qs;
const QString kInUsePt = u"Esta operação não pode ser concluída porque o registo está a ser utilizado noutro local."_qs;
const QString kInUseEn = u"This operation cannot be completed because the record is being used elsewhere."_qs;
const QString kUnavailablePt = u"O serviço está temporariamente indisponível. Tente novamente dentro de alguns instantes."_qs;
const QString kUnavailableEn = u"The service is temporarily unavailable. Try again in a few moments."_qs;
const QString kNotCompletedPt = u"Não foi possível concluir a operação. Reveja as informações e tente novamente."_qs;
const QString kNotCompletedEn = u"The operation could not be completed. Review the information and try again."_qs;

// Builds the expected sentence around the field name, in straight double quotes and without
// changing its case: accountId gives O campo "accountId" possui and so on.
QString invalidFieldPt(const QString &field)
{
    return u"O campo \""_qs + field + u"\" possui um identificador inválido. Seleccione o registo novamente e tente outra vez."_qs;
}

QString invalidFieldEn(const QString &field)
{
    return u"The field \""_qs + field + u"\" has an invalid identifier. Select the record again and retry."_qs;
}

} // namespace

class UserMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row too. statusDefaultsToNoAnswer() relies on this, since it expects
    // Portuguese sentences without choosing a language.
    void cleanup() { brandNotifiers().localeCode.setValue(u"pt_MZ"_qs); }

    void choosesTheSentence_data()
    {
        // A status of 0 stands for no HTTP answer in these rows. The text alone must then be
        // enough to pick the rule.
        QTest::addColumn<Json>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");

        // 1: the session is gone.
        QTest::newRow("401 without text") << Json() << 401 << kSessionPt << kSessionEn;
        // The words decide here: a plain 400 would not mean a lost session, but a text naming the
        // bearer token does.
        QTest::newRow("bearer token named") << Json("Token Bearer inválido") << 400 << kSessionPt << kSessionEn;
        QTest::newRow("unauthorized without status") << Json("Unauthorized") << 0 << kSessionPt << kSessionEn;
        // "Forbidden" alone belongs to rule 3, but the 401 has already settled the matter in rule
        // 1.
        QTest::newRow("401 wins over 403 words") << Json("Forbidden") << 401 << kSessionPt << kSessionEn;

        // 2: a dual-control refusal keeps the server's words, in both languages.
        const QString makerChecker = u"O criador do pedido não o pode aprovar."_qs;
        // The server's sentence stands in both language columns because it is passed on
        // untranslated. It tells the user why this approval was refused, which the general
        // permission sentence would hide.
        QTest::newRow("403 names the request's maker")
            << Json(makerChecker.toStdString()) << 403 << makerChecker << makerChecker;
        const QString management = u"Este montante exige aprovação de gestão (duplo controlo)."_qs;
        // The blanks in front and the line feed at the end are removed, while the rest of the
        // server's text stays as it was.
        QTest::newRow("403 names management approval, trimmed")
            << Json(QString(u"  "_qs + management + u"\n"_qs).toStdString()) << 403 << management << management;
        QTest::newRow("403 names maker-checker in any case")
            << Json("Regra MAKER-CHECKER violada") << 403 << u"Regra MAKER-CHECKER violada"_qs
            << u"Regra MAKER-CHECKER violada"_qs;

        // 3: other refusals of permission.
        QTest::newRow("403 without dual control") << Json("Acesso negado") << 403 << kPermissionPt << kPermissionEn;
        // The dual-control words count only together with a 403. With 400 the text goes on to rule
        // 3, where "Forbidden" gives the permission sentence.
        QTest::newRow("dual control without 403 is no rule 2")
            << Json("Forbidden: duplo controlo") << 400 << kPermissionPt << kPermissionEn;
        // The text alone would fit the not-found rule. The 403 is tested earlier, so the user
        // reads about the permission.
        QTest::newRow("403 wins over not found") << Json("Route not found") << 403 << kPermissionPt << kPermissionEn;

        // 4: the server lacks the route; tested before the 404 rule.
        QTest::newRow("cannot post with 404")
            << Json("Cannot POST /loan-adjustments") << 404 << kRoutePt << kRouteEn;
        // Case does not matter, and the phrase may stand in the middle of a sentence. No 404 is
        // needed either.
        QTest::newRow("cannot delete inside a sentence")
            << Json("Error: cannot delete /backups/7 here") << 0 << kRoutePt << kRouteEn;
        // HEAD is not among the verbs that signal a missing route, so no earlier rule applies and
        // the text reaches rule 16, which shows it unchanged.
        QTest::newRow("another verb is no missing route")
            << Json("Cannot HEAD /loans") << 400 << u"Cannot HEAD /loans"_qs << u"Cannot HEAD /loans"_qs;

        // 5: nothing there.
        QTest::newRow("404 without text") << Json() << 404 << kNotFoundPt << kNotFoundEn;
        QTest::newRow("não encontrado without status")
            << Json("Cliente não encontrado") << 0 << kNotFoundPt << kNotFoundEn;
        QTest::newRow("not found in upper case") << Json("Loan NOT FOUND") << 400 << kNotFoundPt << kNotFoundEn;
        // The text is a field validation message, but the 404 is tested before the form rules and
        // decides.
        QTest::newRow("404 wins over field rules")
            << Json("name must be a string") << 404 << kNotFoundPt << kNotFoundEn;

        // 6: changed meanwhile, or a session elsewhere.
        QTest::newRow("409") << Json("Versão desactualizada") << 409 << kConflictPt << kConflictEn;
        // An open session on another machine shares the conflict sentence and is recognised by its
        // words, whatever the 400 says.
        QTest::newRow("session on another machine")
            << Json("A sessão está aberta noutra máquina") << 400 << kConflictPt << kConflictEn;
        QTest::newRow("conflict named") << Json("Write conflict") << 0 << kConflictPt << kConflictEn;

        // 7: too many requests.
        QTest::newRow("429") << Json() << 429 << kTooManyPt << kTooManyEn;
        QTest::newRow("rate limit named") << Json("Rate limit exceeded") << 400 << kTooManyPt << kTooManyEn;
        QTest::newRow("demasiados pedidos") << Json("Demasiados pedidos") << 0 << kTooManyPt << kTooManyEn;

        // 8 and 9 come before the field rule 10.
        QTest::newRow("clientId must be a UUID")
            << Json("property clientId must be a UUID") << 400 << kClientPt << kClientEn;
        // Rule 10 would fit this text as well and quote productId, as it does with accountId
        // below. The earlier rule gives the user a plain request to select a product.
        QTest::newRow("productId isUuid")
            << Json("productId: isUuid") << 400 << kProductPt << kProductEn;

        // 10: the field is named, quoted, as received.
        QTest::newRow("property accountId must be a UUID")
            << Json("property accountId must be a UUID") << 400
            << invalidFieldPt(u"accountId"_qs) << invalidFieldEn(u"accountId"_qs);
        // Neither the word "property" nor capitals in "UUID" are needed to find the field.
        QTest::newRow("guarantorId must be a uuid")
            << Json("guarantorId must be a uuid") << 400
            << invalidFieldPt(u"guarantorId"_qs) << invalidFieldEn(u"guarantorId"_qs);
        // Before isUuid the leftmost word of the line is taken, so the sentence names value and
        // not loanId. A change to the pattern would alter this result.
        QTest::newRow("leftmost word before isUuid")
            << Json("value of loanId failed isUuid") << 400
            << invalidFieldPt(u"value"_qs) << invalidFieldEn(u"value"_qs);
        // The list becomes two lines, "42" and "accountId: isUuid", and the name is taken from the
        // line that holds isUuid.
        QTest::newRow("word on the line of isUuid")
            << Json(std::vector<std::string>{"42", "accountId: isUuid"}) << 400
            << invalidFieldPt(u"accountId"_qs) << invalidFieldEn(u"accountId"_qs);

        // 11: a rejected identifier without a field name.
        QTest::newRow("must be a UUID without a word")
            << Json("123 must be a UUID") << 400 << kSelectionPt << kSelectionEn;
        // There is no word in front of isUuid, so rule 10 has no field to name and the general
        // sentence about selected records is used.
        QTest::newRow("isUuid alone") << Json("isUuid") << 400 << kSelectionPt << kSelectionEn;

        // 12: the form holds invalid values.
        QTest::newRow("list flattened first")
            << Json(std::vector<std::string>{"name must be longer than 2 characters", "", "phone should not be empty"})
            << 400 << kFieldsPt << kFieldsEn;
        // This text is recognised without a status, so a form error needs no 400 to be understood.
        QTest::newRow("should not be empty") << Json("Title should not be empty") << 0 << kFieldsPt << kFieldsEn;

        // 13 before 14: a duplicate key also "violates" a constraint.
        QTest::newRow("duplicate key violates unique constraint")
            << Json("duplicate key value violates unique constraint \"clients_nuit_key\"") << 400
            << kDuplicatePt << kDuplicateEn;
        QTest::newRow("unique constraint named") << Json("UNIQUE CONSTRAINT failed") << 0 << kDuplicatePt << kDuplicateEn;

        // 14: the record is in use.
        QTest::newRow("foreign key") << Json("delete on clients violates foreign key constraint") << 400
                                     << kInUsePt << kInUseEn;
        // The word "violates" is enough for the in-use sentence; a foreign key need not be named.
        QTest::newRow("violates alone") << Json("violates check") << 0 << kInUsePt << kInUseEn;

        // 15: the server failed.
        QTest::newRow("null with 503") << Json() << 503 << kUnavailablePt << kUnavailableEn;
        // From 500 upwards the text is not shown, so internal details such as an exception name
        // stay out of the interface. Under 500 the same text would reach rule 16.
        QTest::newRow("500 hides the server's text")
            << Json("NullPointerException at line 3") << 500 << kUnavailablePt << kUnavailableEn;
        // The value just below the limit: 499 has no rule of its own and, with no text, ends in
        // the closing sentence.
        QTest::newRow("499 is no server failure") << Json() << 499 << kNotCompletedPt << kNotCompletedEn;

        // 16: the server's own words, in both languages.
        QTest::newRow("server text kept")
            << Json("  O saldo da conta é insuficiente.  ") << 400
            << u"O saldo da conta é insuficiente."_qs << u"O saldo da conta é insuficiente."_qs;
        // The prefix is dropped together with its blank, and what remains is shown as the server's
        // own words.
        QTest::newRow("Exception prefix removed")
            << Json("Exception: Saldo insuficiente") << 0 << u"Saldo insuficiente"_qs << u"Saldo insuficiente"_qs;
        // The message need not be text: the number 42 is flattened to "42" and then shown like any
        // other server text.
        QTest::newRow("number as text") << Json(42) << 400 << u"42"_qs << u"42"_qs;

        // 17: nothing to go on.
        QTest::newRow("null without status") << Json() << 0 << kNotCompletedPt << kNotCompletedEn;
        // Flattening keeps the three blanks, but after trimming nothing is left, so rule 16 has no
        // words to show.
        QTest::newRow("blank text with 400") << Json("   ") << 400 << kNotCompletedPt << kNotCompletedEn;
        // Empty text, null and an empty list are all dropped while flattening. The result is
        // empty, and 422 matches no rule by its number.
        QTest::newRow("list of empties") << Json::parse(R"(["", null, []])") << 422 << kNotCompletedPt << kNotCompletedEn;
    }
    void choosesTheSentence()
    {
        QFETCH(Json, message);
        QFETCH(int, status);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        // The language is set right before each call, and both sentences must come from the same
        // rule, so a rule translated in one language only would fail here.
        brandNotifiers().localeCode.setValue(u"pt_MZ"_qs);
        QCOMPARE(userMessage(message, status), portuguese);
        brandNotifiers().localeCode.setValue(u"en"_qs);
        QCOMPARE(userMessage(message, status), english);
    }

    void statusDefaultsToNoAnswer()
    {
        // Without the second argument the status counts as 0: null gives the closing sentence, and
        // a text can still choose a rule, as the missing route does in the next call.
        QCOMPARE(userMessage(Json()), kNotCompletedPt);
        QCOMPARE(userMessage(Json("Cannot GET /dashboard")), kRoutePt);
    }

    void languageFollowsTheLocaleCode_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pt_MZ") << u"pt_MZ"_qs << kNotFoundPt;
        QTest::newRow("pt_PT") << u"pt_PT"_qs << kNotFoundPt;
        QTest::newRow("en") << u"en"_qs << kNotFoundEn;
        // The code only has to begin with "en", so regional forms count as English. The comparison
        // respects case, and "EN" in the next row stays Portuguese.
        QTest::newRow("en_GB begins with en") << u"en_GB"_qs << kNotFoundEn;
        QTest::newRow("EN in capitals is not English") << u"EN"_qs << kNotFoundPt;
    }
    void languageFollowsTheLocaleCode()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // A null message with 404 always ends in the not-found sentence, so only the language can
        // change the result.
        brandNotifiers().localeCode.setValue(locale);
        QCOMPARE(userMessage(Json(), 404), expected);
    }

    void flattens_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null is empty") << Json() << QString();
        QTest::newRow("text as it is") << Json(" a ") << u" a "_qs;
        // Null and empty elements leave no line behind: of four elements, a and b remain with a
        // single line feed between them.
        QTest::newRow("list joined by line feeds, empties dropped")
            << Json::parse(R"(["a", "", "b", null])") << u"a\nb"_qs;
        // Lists are flattened from the inside: ["a", ["b"]] gives two lines, the empty list gives
        // nothing and is dropped, and c follows as the third line.
        QTest::newRow("nested lists") << Json::parse(R"([["a", ["b"]], [], "c"])") << u"a\nb\nc"_qs;
        // Only truly empty elements are dropped. A blank one keeps its line, since trimming is not
        // done at this stage but in the choice of the sentence.
        QTest::newRow("blank elements kept") << Json::parse(R"(["a", " "])") << u"a\n "_qs;
        QTest::newRow("first Exception prefix only")
            << Json("Exception: x Exception: y") << u"x Exception: y"_qs;
        QTest::newRow("prefix inside an element") << Json::parse(R"(["Exception: a", "b"])") << u"a\nb"_qs;
        // The prefix is removed in the middle of a text too. Its own trailing blank goes with it
        // and the blank before it stays, which leaves "Erro z".
        QTest::newRow("prefix anywhere") << Json("Erro Exception: z") << u"Erro z"_qs;
        QTest::newRow("number") << Json(12.5) << u"12.5"_qs;
        // False is a value and not an absence, so it becomes text and is not dropped like null.
        QTest::newRow("boolean") << Json(false) << u"false"_qs;
        // The word "null" as text is kept, unlike the JSON null in the first row, which gives an
        // empty text.
        QTest::newRow("the text null stays") << Json("null") << u"null"_qs;
    }
    void flattens()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        // QString treats a null and an empty string as equal, so the first row accepts either of
        // them.
        QCOMPARE(user_messages_detail::flatten(value), text);
    }

    void findsTheInvalidField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("field");
        QTest::newRow("property pattern") << u"property accountId must be a UUID"_qs << std::optional<QString>(u"accountId"_qs);
        // Case is ignored when the words around the name are matched, but the name itself comes
        // back as written: loanId.
        QTest::newRow("property in any case") << u"PROPERTY loanId MUST BE A uuid"_qs << std::optional<QString>(u"loanId"_qs);
        // With "must be a UUID" the word directly in front is the field, here ids. With isUuid it
        // is the leftmost word of the line, as the row with value shows.
        QTest::newRow("word before must be") << u"each value in ids must be a UUID"_qs << std::optional<QString>(u"ids"_qs);
        QTest::newRow("word with digits and underscore")
            << u"account_2 must be a UUID"_qs << std::optional<QString>(u"account_2"_qs);
        QTest::newRow("isUuid on the same line") << u"accountId: isUuid"_qs << std::optional<QString>(u"accountId"_qs);
        QTest::newRow("leftmost word of the line") << u"value of loanId failed isUuid"_qs << std::optional<QString>(u"value"_qs);
        // The first line and the dashes hold no word that can be a name, so the search arrives at
        // branchId. The lower-case isuuid matches as well.
        QTest::newRow("isUuid only reached on its own line")
            << u"42\n-- branchId isuuid"_qs << std::optional<QString>(u"branchId"_qs);
        QTest::newRow("no pattern") << u"name must be a string"_qs << std::optional<QString>();
        // A name cannot start with a digit, so "1" is refused although account_2 above is accepted
        // with a digit at its end.
        QTest::newRow("no word before") << u"1 must be a UUID"_qs << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }
    void findsTheInvalidField()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, field);
        // An empty optional must come back when nothing is found. An empty name instead would fail
        // the comparison, and in a sentence it would leave a pair of quotes with nothing between
        // them.
        QCOMPARE(user_messages_detail::invalidUuidField(text), field);
    }
};

// Needs no display, only a QCoreApplication. The include below supplies the moc code for the class
// declared above.
QTEST_GUILESS_MAIN(UserMessagesTest)
#include "user_messages_test.moc"
