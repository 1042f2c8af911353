/*
 * Checks CreditPermissions against a second statement of the rules, held in kRules. The matrix
 * test walks every combination of role, status and identifier; granted works out the expected
 * answer from the table, and answer asks the matching method of the class. The landmarks state
 * their expected answers directly and do not consult kRules, so a mistake made in both the table
 * and the class can still show up. A new permission needs an entry in Check, a case in answer, a
 * place in the matrix loop and its rows in kRules.
 */
#include "features/credit/domain/credit_permissions.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUuid = u"0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"_s;

// "Gestor" and the empty role appear in no rule, so the matrix expects every check to refuse them.
const QStringList kRoles{u"operator"_s, u"analyst"_s, u"manager"_s, u"guarantor"_s, u"Gestor"_s, u""_s};
// No rule names "approved", "rejected", "cancelled", "archived" or the empty status, so Archive,
// which takes any status, is the only check that can be granted for them.
const QStringList kStatuses{u"documentation"_s, u"analysis"_s, u"committee"_s, u"approved"_s, u"rejected"_s,
                            u"disbursed"_s,     u"active"_s,   u"paid"_s,      u"overdue"_s,  u"settled"_s,
                            u"written_off"_s,   u"cancelled"_s, u"archived"_s, u""_s};

// The order matters when reading failures, because the matrix prints the number: "check 2" is
// Archive.
enum class Check { Advance, GoBack, Archive, LoanDocuments, Reverse, Cancel, Repay };

// One grant, whose conditions must all hold at once. An empty set of statuses means any status,
// but an empty set of roles would grant nobody.
struct Rule
{
    Check check;
    QSet<QString> statuses; // empty: any status
    QSet<QString> roles;
    // False means the identifier plays no part, not that it has to be missing.
    bool needsIdentifier;
};

// Covers the four known role codes only; an unknown or empty role is still refused.
const QSet<QString> kAnyRole{u"operator"_s, u"analyst"_s, u"manager"_s, u"guarantor"_s};

// The rules as the credit process states them, one row per grant.
const QList<Rule> kRules{
    {Check::Advance, {u"documentation"_s}, {u"guarantor"_s, u"analyst"_s, u"manager"_s}, false},
    {Check::Advance, {u"analysis"_s, u"committee"_s}, {u"analyst"_s, u"manager"_s}, false},
    {Check::GoBack, {u"analysis"_s, u"committee"_s}, {u"analyst"_s, u"manager"_s}, false},
    {Check::Archive, {}, {u"analyst"_s, u"manager"_s}, true},
    {Check::LoanDocuments, {u"disbursed"_s, u"active"_s, u"overdue"_s, u"paid"_s, u"settled"_s, u"written_off"_s},
     kAnyRole, true},
    {Check::Reverse, {u"paid"_s, u"settled"_s, u"written_off"_s}, {u"manager"_s}, true},
    {Check::Cancel, {u"disbursed"_s, u"active"_s, u"overdue"_s}, {u"manager"_s}, true},
    {Check::Repay, {u"disbursed"_s, u"active"_s, u"overdue"_s}, {u"operator"_s, u"analyst"_s, u"manager"_s}, true},
};

// Rows are alternatives, so one full match is enough and no match means refusal. For a guarantor
// advancing "analysis", the first Advance row fails on the status and the second on the role,
// which gives false.
bool granted(Check check, const QString &role, const QString &status, bool withIdentifier)
{
    for (const Rule &rule : kRules)
        if (rule.check == check && (rule.statuses.isEmpty() || rule.statuses.contains(status))
            && rule.roles.contains(role) && (withIdentifier || !rule.needsIdentifier))
            return true;
    return false;
}

bool answer(const CreditPermissions &permissions, Check check, const CreditCase &creditCase)
{
    // There is no default case, which lets the compiler warn when a new Check is not handled here.
    switch (check) {
    case Check::Advance: return permissions.canAdvance(creditCase);
    case Check::GoBack: return permissions.canGoBack(creditCase);
    case Check::Archive: return permissions.canArchive(creditCase);
    case Check::LoanDocuments: return permissions.hasLoanDocuments(creditCase);
    case Check::Reverse: return permissions.canReverse(creditCase);
    case Check::Cancel: return permissions.canCancel(creditCase);
    case Check::Repay: return permissions.canRepay(creditCase);
    }
    return false;
}

} // namespace

// Needed for Check to serve as a table column and be fetched again. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Check)

class CreditPermissionsTest : public QObject
{
    Q_OBJECT

private slots:
    void matrix_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("withIdentifier");
        for (const QString &role : kRoles)
            for (const QString &status : kStatuses)
                for (const bool withIdentifier : {true, false})
                    QTest::addRow("%s / %s / %s", qPrintable(role.isEmpty() ? u"(no role)"_s : role),
                                  qPrintable(status.isEmpty() ? u"(no status)"_s : status),
                                  withIdentifier ? "with id" : "without id")
                        << role << status << withIdentifier;
    }
    void matrix()
    {
        QFETCH(QString, role);
        QFETCH(QString, status);
        QFETCH(bool, withIdentifier);
        // The fields are set directly, so a failure here points at the permissions and not at the
        // reading of JSON.
        CreditCase creditCase;
        creditCase.status = status;
        creditCase.id = withIdentifier ? kUuid : QString();
        const CreditPermissions permissions(role);
        // A check missing from this list is never compared. QVERIFY2 leaves the test at the first
        // mismatch, so one row reports one check at most.
        for (const Check check : {Check::Advance, Check::GoBack, Check::Archive, Check::LoanDocuments, Check::Reverse,
                                  Check::Cancel, Check::Repay})
            QVERIFY2(answer(permissions, check, creditCase) == granted(check, role, status, withIdentifier),
                     qPrintable(u"check %1"_s.arg(int(check))));
    }

    // A few grants spelled out, so the table above cannot drift unnoticed.
    void landmarks_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Check>("check");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("guarantor advances documentation") << u"guarantor"_s << u"documentation"_s << Check::Advance << true;
        QTest::newRow("guarantor cannot advance analysis") << u"guarantor"_s << u"analysis"_s << Check::Advance << false;
        QTest::newRow("operator cannot advance") << u"operator"_s << u"documentation"_s << Check::Advance << false;
        QTest::newRow("nobody advances an approved request") << u"manager"_s << u"approved"_s << Check::Advance << false;
        QTest::newRow("analyst goes back from committee") << u"analyst"_s << u"committee"_s << Check::GoBack << true;
        QTest::newRow("analyst archives anything") << u"analyst"_s << u"cancelled"_s << Check::Archive << true;
        QTest::newRow("guarantor sees loan documents") << u"guarantor"_s << u"paid"_s << Check::LoanDocuments << true;
        QTest::newRow("no documents before disbursement") << u"manager"_s << u"approved"_s << Check::LoanDocuments
                                                          << false;
        QTest::newRow("only the manager reverses") << u"analyst"_s << u"settled"_s << Check::Reverse << false;
        QTest::newRow("manager cancels an overdue loan") << u"manager"_s << u"overdue"_s << Check::Cancel << true;
        QTest::newRow("operator repays") << u"operator"_s << u"active"_s << Check::Repay << true;
        QTest::newRow("guarantor does not repay") << u"guarantor"_s << u"active"_s << Check::Repay << false;
        QTest::newRow("Gestor is no role code") << u"Gestor"_s << u"active"_s << Check::Repay << false;
    }
    void landmarks()
    {
        QFETCH(QString, role);
        QFETCH(QString, status);
        QFETCH(Check, check);
        QFETCH(bool, allowed);
        CreditCase creditCase;
        creditCase.status = status;
        // Each landmark has an identifier, so an expected refusal can only come from the role or
        // the status.
        creditCase.id = kUuid;
        QCOMPARE(answer(CreditPermissions(role), check, creditCase), allowed);
    }

    void aCaseWithoutIdentifierCanStillAdvance()
    {
        // A numeric id is no UUID and leaves the identifier empty, the state in which archiving is
        // refused to every role but advancing is not.
        const CreditCase creditCase = CreditCase::fromJson(Json::parse(R"({"id": 12, "stage": "documentation"})"), false);
        QCOMPARE(creditCase.id, QString());
        for (const QString &role : kRoles)
            QVERIFY(!CreditPermissions(role).canArchive(creditCase));
        QVERIFY(CreditPermissions(u"manager"_s).canAdvance(creditCase));
    }
};

QTEST_GUILESS_MAIN(CreditPermissionsTest)
#include "credit_permissions_test.moc"
