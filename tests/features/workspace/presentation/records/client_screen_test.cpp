/*
 * Checks the client screen, which serves four routes with one add button and one row of category
 * segments. A test puts the scripted host on a route, builds the screen over it and calls sync to
 * bring the widgets in line with the host; clicks then show up on the host as creations or
 * category selections. The host is the source of truth, so a sync may change the widgets but must
 * never count as a choice.
 */
#include "core/widgets/segmented_button.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/client_screen.h"
#include "features/workspace/presentation/records/records_list.h"
#include "features/workspace/presentation/records/records_table.h"
#include "features/workspace/presentation/records/records_table_model.h"

#include "../scripted_page.h"

#include <QPushButton>
#include <QtTest>

using namespace testing_support;

namespace {

// The base is built first, so the host exists when its category is set. The category follows from
// the route: "clients" gives "Indivíduos".
struct Fixture : ScriptedPage
{
    explicit Fixture(const QString &route) : ScriptedPage(route) { host.setClientCategory(clientCategoryLabel(route)); }
};

} // namespace

class ClientScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void addButtonPerRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("category");
        QTest::newRow("individuals") << "clients" << "Novo cliente" << "Indivíduos";
        QTest::newRow("businesses") << "businesses" << "Adicionar empresa" << "Empresas";
        QTest::newRow("co-signers") << "co-signers" << "Adicionar co-assinante" << "Co-assinantes";
        QTest::newRow("guarantors") << "client-guarantors" << "Adicionar fiador" << "Fiadores";
    }
    void addButtonPerRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, label);
        QFETCH(QString, category);
        QCOMPARE(clientAddLabel(route), label);
        QCOMPARE(clientCategoryLabel(route), category);

        Fixture f(route);
        ClientScreen screen(f.host, f.credit, {});
        screen.sync(0, false);
        // The label and the selected segment are read after sync, which takes them from the host's
        // route.
        QCOMPARE(screen.addButton()->text(), label);
        QCOMPARE(screen.categories()->selected(), route);
        QTest::mouseClick(screen.addButton(), Qt::LeftButton);
        QTRY_COMPARE(f.host.creations(), 1);
    }

    void categoriesInOrder()
    {
        QStringList labels;
        for (const auto &category : clientCategories())
            labels << category.second;
        // This is the order of the segments on screen; guarantors come before co-signers.
        QCOMPARE(labels, (QStringList{QStringLiteral("Indivíduos"), QStringLiteral("Empresas"),
                                      QStringLiteral("Fiadores"), QStringLiteral("Co-assinantes")}));
    }

    void choosingACategorySelectsItsRoute_data()
    {
        // There is no row for "clients", as the test starts on that route and choosing it would
        // change nothing.
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("label");
        QTest::newRow("businesses") << "businesses" << "Empresas";
        QTest::newRow("guarantors") << "client-guarantors" << "Fiadores";
        QTest::newRow("co-signers") << "co-signers" << "Co-assinantes";
    }
    void choosingACategorySelectsItsRoute()
    {
        QFETCH(QString, segment);
        QFETCH(QString, label);
        Fixture f(QStringLiteral("clients"));
        ClientScreen screen(f.host, f.credit, {});
        // Each segment button is named after its route, for example segment_businesses.
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("segment_") + segment), Qt::LeftButton);
        // The host is told the label at once, while the route it leads to may follow on a later
        // turn and is waited for.
        QCOMPARE(f.host.categorySelections(), QStringList{label});
        QTRY_COMPARE(f.host.route(), segment);
        // Coming back from the page's own sync never chooses again.
        screen.sync(0, false);
        QCOMPARE(f.host.categorySelections().size(), 1);
    }

    void busyPageDisablesAdding()
    {
        Fixture f(QStringLiteral("businesses"));
        f.host.setBusy(true);
        ClientScreen screen(f.host, f.credit, {});
        screen.sync(0, false);
        QVERIFY(!screen.addButton()->isEnabled());
        // A click on a disabled button does nothing, so no creation may be counted.
        QTest::mouseClick(screen.addButton(), Qt::LeftButton);
        QCOMPARE(f.host.creations(), 0);
        f.host.setBusy(false);
        // The screen is synced again after the host's busy state changes, before the button is
        // read.
        screen.sync(0, false);
        QVERIFY(screen.addButton()->isEnabled());
    }

    void listsTheHostsRows()
    {
        Fixture f(QStringLiteral("co-signers"));
        f.host.setRows({{{"id", "6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b"}, {"name", "JOANA"}, {"relationship", "Irmã"}}});
        ClientScreen screen(f.host, f.credit, {});
        screen.sync(0, false);
        const RecordsTableModel &model = screen.list()->table()->model();
        QCOMPARE(model.rowCount(), 1);
        // The first column shows the name and the second the relationship; the id is in neither.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("JOANA"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Irmã"));
    }
};

QTEST_MAIN(ClientScreenTest)
#include "client_screen_test.moc"
