/*
 * Checks that settingKeyLabel() turns a setting's key into its Portuguese label, for schema fields
 * and structured keys alike. A key it does not know comes back unchanged, and the last slot relies
 * on that to find keys without a label.
 */
#include "features/settings/domain/settings_schema.h"
#include "features/settings/domain/setting_key_label.h"

#include <QTest>

class SettingKeyLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void label_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("schema field") << QStringLiteral("tradeName") << QStringLiteral("Nome comercial");
        QTest::newRow("structured list") << QStringLiteral("signers") << QStringLiteral("Signatários");
        QTest::newRow("images") << QStringLiteral("assets") << QStringLiteral("Identidade visual");
        QTest::newRow("workflow") << QStringLiteral("workflow") << QStringLiteral("Fluxo de aprovação");
        QTest::newRow("integrations") << QStringLiteral("integrations") << QStringLiteral("Integrações");
        QTest::newRow("unknown key is its own label") << QStringLiteral("radius") << QStringLiteral("radius");
        // Only the exact spelling "signers" is known, so the capital makes this an unknown key.
        QTest::newRow("case matters") << QStringLiteral("Signers") << QStringLiteral("Signers");
    }
    void label()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(settingKeyLabel(key), label);
    }

    // Every key a settings map holds is named in words.
    void everyStructuredKeyHasALabel()
    {
        // An unlabelled key would be returned as it is, so any difference proves that a label was
        // found.
        for (const QString &key : structuredSettingKeys())
            QVERIFY2(settingKeyLabel(key) != key, qPrintable(key));
        // Schema fields must give exactly the schema's own label.
        for (const SettingField *field : settingFields())
            QCOMPARE(settingKeyLabel(field->key), field->label);
    }
};

QTEST_GUILESS_MAIN(SettingKeyLabelTest)
#include "setting_key_label_test.moc"
