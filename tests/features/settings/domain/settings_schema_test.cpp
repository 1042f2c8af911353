/*
 * Pins the settings schema to literal expectations, so a key that is added, dropped, renamed or
 * moved has to change here as well. One schema is looked at in three ways: as the flat list from
 * settingFields(), as the tree of categories, sections and fields, and through the lookups by id
 * or key. The flat list is compared with kSchemaKeys, the tree with field counts per section, and
 * a sample of fields with their labels, defaults, options, flags and bounds. The tests change no
 * shared state, so they can run singly and in whatever order.
 */
#include "features/settings/domain/settings_schema.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every scalar key in schema order.
const QStringList kSchemaKeys{
    // institution
    u"tradeName"_s, u"institutionBio"_s, u"legalName"_s, u"nuit"_s, u"license"_s, u"institutionType"_s, u"founded"_s,
    u"employeeCount"_s, u"activityStartDate"_s, u"email"_s, u"phone"_s, u"website"_s, u"province"_s, u"city"_s,
    u"neighborhood"_s, u"address"_s, u"postal"_s, u"bank"_s, u"accountHolder"_s, u"bankAccount"_s, u"nib"_s,
    u"swift"_s,
    // identity
    u"signer"_s, u"signerRole"_s, u"signatureScale"_s, u"stampScale"_s, u"documentPlace"_s, u"showDate"_s,
    u"documentHeader"_s, u"documentFooter"_s, u"watermarkPages"_s, u"watermarkDocuments"_s, u"watermarkOpacity"_s,
    u"watermarkSize"_s,
    // security
    u"passwordLength"_s, u"passwordExpiry"_s, u"passwordUpper"_s, u"passwordNumbers"_s, u"passwordSymbols"_s,
    u"forceInitialPassword"_s, u"sessionMinutes"_s, u"loginAttempts"_s, u"lockMinutes"_s, u"twoFactor"_s,
    u"sensitiveReauth"_s, u"dualControl"_s,
    // appearance
    u"theme"_s, u"palette"_s, u"primaryColor"_s, u"secondaryColor"_s, u"accentColor"_s, u"fontFamily"_s,
    u"fontScale"_s, u"density"_s, u"headers"_s, u"stripedTables"_s, u"dashboard"_s, u"rememberCategory"_s,
    u"sidebarStyle"_s, u"sidebarColor"_s, u"sidebarGradient"_s, u"sidebarGradientStartColor"_s,
    u"sidebarGradientEndColor"_s, u"sidebarGradientDirection"_s, u"sidebarIntensity"_s, u"sidebar"_s,
    u"navigation"_s, u"sidebarIconStyle"_s, u"sidebarBold"_s, u"sidebarTextSize"_s, u"sidebarIconSize"_s,
    u"sidebarIconColor"_s, u"sidebarIconColors"_s,
    // credit
    u"creditCurrency"_s, u"decimals"_s, u"minimumCredit"_s, u"maximumCredit"_s, u"frequency"_s, u"interestMethod"_s,
    u"interestRate"_s, u"dailyInterest"_s, u"rounding"_s, u"graceDays"_s, u"lateTolerance"_s, u"latePenalty"_s,
    u"effortRate"_s, u"guarantors"_s, u"collateral"_s, u"minimumAge"_s, u"requiredDocuments"_s, u"eligibility"_s,
    u"productOverride"_s, u"overrideFields"_s, u"automaticCollection"_s, u"earlySettlement"_s, u"refinance"_s,
    u"restructure"_s, u"signedContract"_s, u"stampDutyType"_s, u"stampDuty"_s, u"disbursementFeeType"_s,
    u"disbursementFee"_s, u"preparationFeeType"_s, u"preparationFee"_s, u"feePayer"_s, u"creditStates"_s,
    // workflow
    u"selfApproval"_s, u"escalationAmount"_s, u"escalationRole"_s, u"approvalLevels"_s, u"approvalDeadline"_s,
    // numbering
    u"includeYear"_s, u"includeBranch"_s, u"sequenceDigits"_s, u"resetSequence"_s, u"legalText"_s,
    u"documentNotes"_s,
    // finance
    u"paymentMethods"_s, u"incomeCategories"_s, u"expenseCategories"_s, u"costCenters"_s, u"reversalReason"_s,
    u"reversalApproval"_s, u"financialLimit"_s, u"dailyClosing"_s, u"periodClosing"_s, u"closedPeriodLock"_s,
    u"paymentReference"_s,
    // notifications
    u"smsEnabled"_s, u"emailEnabled"_s, u"internalEnabled"_s, u"reminderDays"_s, u"senderName"_s, u"replyEmail"_s,
    u"quietStart"_s, u"quietEnd"_s,
    // data
    u"backupEnabled"_s, u"backupFrequency"_s, u"backupTime"_s, u"backupRetention"_s, u"dataRetention"_s,
    u"logRetention"_s, u"saveLogs"_s, u"exportFormat"_s,
    // regional
    u"language"_s, u"currency"_s, u"timezone"_s, u"phonePrefix"_s, u"dateFormat"_s, u"decimalSeparator"_s,
    u"weekStart"_s, u"businessDays"_s, u"holidays"_s, u"dueDateRule"_s,
};

} // namespace

// Qt Test calls the private slots as test functions; a slot with the suffix _data runs before its
// partner and builds the table of rows for it. Renaming one of a pair without the other leaves
// QFETCH without its columns.
class SettingsSchemaTest : public QObject
{
    Q_OBJECT

private slots:
    // Flattens the schema to its keys, then checks length, order and uniqueness in turn. A wrong
    // length ends the test with two plain numbers before the lists are compared.
    void keysInSchemaOrder()
    {
        QStringList keys;
        for (const SettingField *field : settingFields())
            keys.append(field->key);
        QCOMPARE(keys.size(), 154);
        QCOMPARE(keys, kSchemaKeys);
        // A key entered twice in both the schema and kSchemaKeys would pass the comparison above.
        // The set folds such a pair into one, which gives 153 here.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 154);
    }

    // Structured keys and scalar fields must stay disjoint: 13 keys on one side, the 154 fields on
    // the other. The key itself is the failure message, because a loop has no row name to tell
    // which field failed.
    void noSchemaKeyIsStructured()
    {
        QCOMPARE(structuredSettingKeys().size(), 13);
        for (const SettingField *field : settingFields())
            QVERIFY2(!isStructuredSettingKey(field->key), qPrintable(field->key));
    }

    // The section counts add up to the flat list: 22 + 12 + 0 + 12 + 27 + 33 + 5 + 6 + 11 + 8 + 8
    // + 10 = 154. A new field therefore needs a new count here and a new entry in kSchemaKeys.
    void categories_data()
    {
        // Row values are streamed in the order of these columns, and QFETCH must name the same
        // columns with the same types.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QList<int>>("fieldsPerSection");
        QTest::newRow("institution") << u"institution"_s << u"Dados institucionais"_s << false << QList<int>{9, 8, 5};
        QTest::newRow("identity") << u"identity"_s << u"Identidade e documentos"_s << false << QList<int>{8, 4};
        // A category may have no sections. It is still found by its id and still carries a title
        // and a critical flag.
        QTest::newRow("users: no sections") << u"users"_s << u"Utilizadores e permissões"_s << true << QList<int>{};
        QTest::newRow("security") << u"security"_s << u"Segurança e acesso"_s << true << QList<int>{6, 6};
        QTest::newRow("appearance") << u"appearance"_s << u"Personalização"_s << false << QList<int>{12, 15};
        // 13 + 7 + 13 gives the 33 keys under credit in kSchemaKeys. The flat list cannot show
        // where one section ends and the next begins.
        QTest::newRow("credit") << u"credit"_s << u"Configurações de crédito"_s << true << QList<int>{13, 7, 13};
        QTest::newRow("workflow") << u"workflow"_s << u"Fluxos e aprovações"_s << true << QList<int>{5};
        QTest::newRow("numbering") << u"numbering"_s << u"Numeração e documentos"_s << true << QList<int>{6};
        QTest::newRow("finance") << u"finance"_s << u"Financeiro"_s << true << QList<int>{11};
        QTest::newRow("notifications") << u"notifications"_s << u"Notificações e comunicação"_s << false
                                       << QList<int>{8};
        QTest::newRow("data") << u"data"_s << u"Dados e integrações"_s << true << QList<int>{8};
        QTest::newRow("regional") << u"regional"_s << u"Preferências regionais"_s << false << QList<int>{10};
    }
    // Compares sizes, not keys: one field swapped for another inside a section passes here and is
    // caught by keysInSchemaOrder().
    void categories()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(bool, critical);
        QFETCH(QList<int>, fieldsPerSection);
        const SettingsCategory *category = findSettingsCategory(id);
        // A failed QVERIFY returns from the function, so a null category is not dereferenced
        // below.
        QVERIFY(category);
        QCOMPARE(category->title, title);
        QCOMPARE(category->critical, critical);
        // One list holds all sizes, so a wrong number of sections and a wrong size both fail in
        // the same comparison.
        QList<int> counts;
        for (const SettingsSection &section : category->sections)
            counts.append(int(section.fields.size()));
        QCOMPARE(counts, fieldsPerSection);
    }

    // Walks the whole tree, so it notices a category that is added or moved; categories() looks up
    // known ids and would miss both.
    void categoryOrderAndSectionCount()
    {
        QStringList ids;
        int sections = 0;
        for (const SettingsCategory &category : settingsCategories()) {
            ids.append(category.id);
            sections += int(category.sections.size());
        }
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(ids, (QStringList{u"institution"_s, u"identity"_s, u"users"_s, u"security"_s, u"appearance"_s,
                                   u"credit"_s, u"workflow"_s, u"numbering"_s, u"finance"_s, u"notifications"_s,
                                   u"data"_s, u"regional"_s}));
        // 3 + 2 + 0 + 2 + 2 + 3 for the first six categories, then one section for each of the
        // last six.
        QCOMPARE(sections, 18);
        // An unknown id gives null, not some default category.
        QVERIFY(!findSettingsCategory(u"nothing"_s));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        // Defaults are written as JSON text, so a string keeps its quotes: an empty string is a
        // pair of quotes, while false and 2026 stand bare.
        QTest::addColumn<QString>("defaultJson");
        QTest::addColumn<int>("optionCount");
        QTest::addColumn<QString>("flags");   // r required, m money, d date
        QTest::addColumn<QString>("bounds");  // "min..max", "" when none
        QTest::newRow("trade name") << u"tradeName"_s << u"Nome comercial"_s << u"\"Minha instituição\""_s << 0
                                    << u"r"_s << u""_s;
        QTest::newRow("founded") << u"founded"_s << u"Ano de constituição"_s << u"2026"_s << 0 << u""_s
                                 << u"1900..2100"_s;
        QTest::newRow("activity start is a date") << u"activityStartDate"_s << u"Data de início das actividades"_s
                                                  << u"\"\""_s << 0 << u"d"_s << u""_s;
        QTest::newRow("province") << u"province"_s << u"Província"_s << u"\"Maputo Cidade\""_s << 11 << u""_s
                                  << u""_s;
        QTest::newRow("the one real default") << u"dailyInterest"_s << u"Juros de mora ao dia (%)"_s << u"0.1"_s << 0
                                              << u""_s << u"0..100"_s;
        QTest::newRow("money without max") << u"minimumCredit"_s << u"Crédito mínimo (MZN)"_s << u"1000"_s << 0
                                           << u"m"_s << u"0.."_s;
        QTest::newRow("escalation") << u"escalationAmount"_s << u"Autorização superior a partir de (MZN)"_s
                                    << u"100000"_s << 0 << u"m"_s << u"1.."_s;
        QTest::newRow("side bar off by default") << u"sidebarBold"_s << u"Menus em negrito"_s << u"false"_s << 0
                                                 << u""_s << u""_s;
        // The 12 options are the custom entry and the eleven presets that
        // palette_and_icon_rows_test.cpp checks one by one.
        QTest::newRow("palette") << u"palette"_s << u"Paleta"_s << u"\"Personalizada\""_s << 12 << u""_s << u""_s;
        QTest::newRow("gradient") << u"sidebarGradient"_s << u"Gradiente"_s << u"\"Oceano\""_s << 16 << u""_s
                                  << u""_s;
        QTest::newRow("self approval") << u"selfApproval"_s << u"Permitir aprovação do próprio pedido"_s
                                       << u"false"_s << 0 << u""_s << u""_s;
        QTest::newRow("holidays") << u"holidays"_s << u"Feriados adicionais (dd/MM)"_s
                                  << u"\"01/01; 03/02; 07/04; 01/05; 25/06; 07/09; 25/09; 04/10; 25/12\""_s << 0
                                  << u""_s << u""_s;
    }
    void fields()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, defaultJson);
        QFETCH(int, optionCount);
        QFETCH(QString, flags);
        QFETCH(QString, bounds);
        const SettingField *field = findSettingField(key);
        QVERIFY(field);
        QCOMPARE(field->label, label);
        // Comparing the dumped text keeps the JSON type in the check: the number 1000 and the
        // string "1000" differ by their quotes.
        QCOMPARE(QString::fromStdString(field->defaultValue.dump()), defaultJson);
        QCOMPARE(field->options.size(), optionCount);
        // A letter missing from the column demands false, so each row tests all three flags in
        // both directions.
        QCOMPARE(field->required, flags.contains(u'r'));
        QCOMPARE(field->money, flags.contains(u'm'));
        QCOMPARE(field->date, flags.contains(u'd'));
        // Joins the two optional bounds into one text: 1900 and 2100 give "1900..2100", a minimum
        // of 0 alone gives "0..".
        const QString shown = (field->min ? QString::number(*field->min) : QString()) + u".."_s
            + (field->max ? QString::number(*field->max) : QString());
        // With neither bound the text is just "..", which is turned into the empty string the
        // table uses. QString treats null and empty as equal in this comparison.
        QCOMPARE(shown == u".."_s ? QString() : shown, bounds);
    }

    // Whole-number defaults must be stored as JSON integers. Writing 100.0 for 100 in the schema
    // would add that key to the list and fail here.
    void onlyDailyInterestHasARealDefault()
    {
        QStringList reals;
        for (const SettingField *field : settingFields()) {
            if (field->defaultValue.is_number_float())
                reals.append(field->key);
        }
        QCOMPARE(reals, QStringList{u"dailyInterest"_s});
    }

    // A default outside its own options would leave a drop-down with a value it does not offer.
    // Fields without options are passed over.
    void optionDefaultsAreAmongTheOptions()
    {
        for (const SettingField *field : settingFields()) {
            // get<std::string>() throws on a value that is not a string, so this also requires a
            // text default wherever there are options.
            if (!field->options.isEmpty())
                QVERIFY2(field->options.contains(QString::fromStdString(field->defaultValue.get<std::string>())),
                         qPrintable(field->key));
        }
    }

    void unknownKey()
    {
        QVERIFY(!findSettingField(u"assets"_s));
        // The lookup is case-sensitive: a capital T is enough to miss the key that the next line
        // finds.
        QVERIFY(!findSettingField(u"TradeName"_s));
        QVERIFY(findSettingField(u"tradeName"_s));
    }
};

// A core application without a GUI is enough for these data checks. The .moc include that follows
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SettingsSchemaTest)
#include "settings_schema_test.moc"
