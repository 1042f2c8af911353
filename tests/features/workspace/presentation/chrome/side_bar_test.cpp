/*
 * Tests the side bar as a list of entries filtered by a route predicate and as the tree of rows
 * built from that list. Setting a route decides which rows are selected, and clicking a row ends
 * in one of the callbacks collected by a small recorder. Branding and theme live in process-wide
 * objects that the bar follows, so init() restores the branding before each test and the painting
 * test restores the theme itself. Rows are found by object names made of kind, group and label,
 * which tells apart equal labels in different groups.
 */
#include "app/brand/brand_notifiers.h"
#include "app/theme/menu_icons.h"
#include "app/theme/widgets/active_theme.h"
#include "features/workspace/presentation/chrome/nav_material.h"
#include "features/workspace/presentation/chrome/side_bar.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(Area)

namespace {

// Every route of the side bar, for a role that may open all of them.
bool anyRoute(const QString &route) { return !route.isEmpty(); }

// The returned test holds its own copy of the list, so it stays valid after the parameter is gone.
RouteTest only(QStringList routes)
{
    return [routes](const QString &route) { return routes.contains(route); };
}

// Flattens the entries into one list so that order, nesting and separators can be compared at
// once. A divider becomes a dash, a heading gets a # prefix and a sub-item gets two leading
// spaces, so "Clientes" the group and "  Clientes" the report differ.
QStringList visibleLabels(const std::vector<SideBarEntry> &entries)
{
    QStringList labels;
    for (const SideBarEntry &entry : entries) {
        switch (entry.kind) {
        case SideBarEntry::Kind::divider:
            labels.append(QStringLiteral("—"));
            break;
        case SideBarEntry::Kind::heading:
            labels.append(QStringLiteral("# ") + entry.label);
            break;
        default:
            labels.append(entry.label);
        }
        // Children follow their parent directly, whether or not the group is expanded on screen.
        for (const SideBarEntry &child : entry.children)
            labels.append(QStringLiteral("  ") + child.label);
    }
    return labels;
}

NavMaterial *row(SideBar &bar, const QString &name)
{
    // Searches the whole tree and gives null when no such row exists; the tests use that null to
    // prove a row was left out.
    return bar.findChild<NavMaterial *>(name);
}

// Records what the side bar reports. The callbacks hold this object's address, so declare it
// before the bar, and do not move or copy it in between.
struct Choices
{
    QList<Area> areas;
    QStringList submodules;
    int versions = 0;

    SideBarCallbacks callbacks()
    {
        return SideBarCallbacks{[this](Area area) { areas.append(area); },
                                [this](const QString &label) { submodules.append(label); }, [this] { ++versions; }};
    }
};

// Puts default values back into the shared notifiers, which otherwise carry one test's branding
// into the next.
void resetBranding()
{
    brandNotifiers().brandVisuals.setValue(BrandVisuals{});
    brandNotifiers().brandPalette.setValue(BrandPalette{});
}

} // namespace

class SideBarTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function, and before every row of a data-driven one.
    void init() { resetBranding(); }
    void everyEntryForAManager();
    void roleWithoutManagementSeesNoHeading();
    void groupWithoutVisibleSubItemsDisappears();
    void overdueMarksHomeAndItsSubItem();
    void choicesGoToTheirHandlers_data();
    void choicesGoToTheirHandlers();
    void groupsStartCollapsedAndKeepTheirState();
    void textOnlyNavigationShowsNoIcons();
    void brandingChangeRestylesInPlace();
    void footShowsUserAndVersion();
    void updateCardFillsItsSlot();
    void paintsEverySkinAndBrightness();
};

void SideBarTest::everyEntryForAManager()
{
    // Calls the entry builder directly, without a widget, so a failure here points to the list and
    // not to the layout.
    const QStringList labels = visibleLabels(sideBarEntries(Area::dashboard, QStringLiteral("dashboard"), anyRoute));
    const QStringList expected = {
        QStringLiteral("Início"), QStringLiteral("—"), QStringLiteral("Simulador"), QStringLiteral("—"),
        QStringLiteral("Carteira de crédito"), QStringLiteral("Cobranças"),
        QStringLiteral("Vencimentos"), QStringLiteral("  Vencidos"), QStringLiteral("  A vencer"),
        QStringLiteral("Etapas do crédito"), QStringLiteral("  Financiamento"), QStringLiteral("  Análise financeira"),
        QStringLiteral("  Aprovar crédito"), QStringLiteral("  Autorizar crédito"), QStringLiteral("  Desembolso"),
        QStringLiteral("  Estado do crédito"), QStringLiteral("  Reestruturação do crédito"),
        QStringLiteral("Clientes"), QStringLiteral("  Indivíduos"), QStringLiteral("  Empresas"),
        QStringLiteral("  Fiadores"), QStringLiteral("  Co-assinantes"),
        QStringLiteral("Relatórios"), QStringLiteral("  Exportações"), QStringLiteral("  Registos"),
        QStringLiteral("  Cartas"), QStringLiteral("  Carta para BM"), QStringLiteral("  Créditos"),
        QStringLiteral("  Clientes"), QStringLiteral("  Financeiros"), QStringLiteral("  Diversos"),
        QStringLiteral("# Gestão e controlo"), QStringLiteral("Central de risco"),
        QStringLiteral("Financeiro"), QStringLiteral("  Ganhos"), QStringLiteral("  Saldos"), QStringLiteral("  Estornos"),
        QStringLiteral("  Receitas"), QStringLiteral("  Despesas"), QStringLiteral("  Desembolsos"),
        QStringLiteral("  Reembolsos"), QStringLiteral("  Ativos"),
        QStringLiteral("Parametrização"), QStringLiteral("  Produtos de crédito"),
        QStringLiteral("  Definições institucionais"),
        QStringLiteral("Gestão de logs"), QStringLiteral("  Auditoria"),
        QStringLiteral("Administração"), QStringLiteral("  Contabilidade"), QStringLiteral("  Sincronização"),
        QStringLiteral("  Alertas AML"), QStringLiteral("  Gerir utilizadores"), QStringLiteral("  Cópias de segurança"),
        QStringLiteral("Definições gerais"),
    };
    QCOMPARE(labels, expected);
}

void SideBarTest::roleWithoutManagementSeesNoHeading()
{
    Choices choices;
    SideBar bar(only({QStringLiteral("dashboard"), QStringLiteral("clients"), QStringLiteral("businesses"),
                      QStringLiteral("collections"), QStringLiteral("financing")}),
                choices.callbacks());
    // With Simulador filtered out, both dividers around it go as well, so no separator is left
    // next to nothing. A group keeps only its permitted children: Etapas do crédito shrinks to
    // Financiamento.
    QCOMPARE(visibleLabels(bar.entries()),
             (QStringList{QStringLiteral("Início"), QStringLiteral("Cobranças"), QStringLiteral("Etapas do crédito"),
                          QStringLiteral("  Financiamento"), QStringLiteral("Clientes"), QStringLiteral("  Indivíduos"),
                          QStringLiteral("  Empresas")}));
    // The widgets must agree with the entry list: what is filtered out is never created, not
    // merely hidden.
    QVERIFY(!bar.findChild<QLabel *>(QStringLiteral("sideBarHeading")));
    QVERIFY(!row(bar, QStringLiteral("sideBarItem:Simulador")));
    QVERIFY(!row(bar, QStringLiteral("sideBarItem:Carteira de crédito")));

    // One management route is enough for the heading.
    const QStringList withRisk =
        visibleLabels(sideBarEntries(Area::dashboard, QStringLiteral("dashboard"),
                                     only({QStringLiteral("dashboard"), QStringLiteral("risk-scores")})));
    QCOMPARE(withRisk, (QStringList{QStringLiteral("Início"), QStringLiteral("# Gestão e controlo"),
                                    QStringLiteral("Central de risco")}));
}

void SideBarTest::groupWithoutVisibleSubItemsDisappears()
{
    Choices choices;
    SideBar bar(only({QStringLiteral("dashboard"), QStringLiteral("audit")}), choices.callbacks());
    // A group depends on its children alone: audit lets Auditoria through, which keeps Gestão de
    // logs, while the other three have no permitted child left.
    QVERIFY(row(bar, QStringLiteral("sideBarGroup:Gestão de logs")));
    QVERIFY(!row(bar, QStringLiteral("sideBarGroup:Administração")));
    QVERIFY(!row(bar, QStringLiteral("sideBarGroup:Relatórios")));
    QVERIFY(!row(bar, QStringLiteral("sideBarGroup:Financeiro")));
    // Items of areas shown only through their sub-items never appear as items.
    QVERIFY(!row(bar, QStringLiteral("sideBarItem:Auditoria")));
}

void SideBarTest::overdueMarksHomeAndItsSubItem()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    bar.setRoute(QStringLiteral("finance-overdue"));
    // The overdue route belongs to the dashboard area, so two rows light up together: Início
    // through the area and Vencidos through the route.
    QCOMPARE(bar.area(), Area::dashboard);
    QVERIFY(row(bar, QStringLiteral("sideBarItem:Início"))->isSelected());
    QVERIFY(row(bar, QStringLiteral("sideBarSubItem:Vencimentos/Vencidos"))->isSelected());
    QVERIFY(!row(bar, QStringLiteral("sideBarSubItem:Vencimentos/A vencer"))->isSelected());
    // The group row stays unselected even when one of its children is selected.
    QVERIFY(!row(bar, QStringLiteral("sideBarGroup:Vencimentos"))->isSelected());
    QVERIFY(!row(bar, QStringLiteral("sideBarItem:Cobranças"))->isSelected());
    // The selected rows carry the selected fill, the others none.
    QVERIFY(row(bar, QStringLiteral("sideBarSubItem:Vencimentos/Vencidos"))->look().colors.selectedBackground.alpha() > 0);
    // An alpha of 0 means the row paints no selected fill of its own and the bar shows through.
    QCOMPARE(row(bar, QStringLiteral("sideBarItem:Cobranças"))->look().colors.selectedBackground.alpha(), 0);

    // Moving to another route must also clear the old marks, both the one set by area and the one
    // set by route.
    bar.setRoute(QStringLiteral("report-credits"));
    QVERIFY(!row(bar, QStringLiteral("sideBarItem:Início"))->isSelected());
    QVERIFY(row(bar, QStringLiteral("sideBarSubItem:Relatórios/Créditos"))->isSelected());
    QVERIFY(!row(bar, QStringLiteral("sideBarSubItem:Vencimentos/Vencidos"))->isSelected());

    // Desembolso and Desembolsos differ by one letter and sit in different groups; only the credit
    // stage may match this route.
    bar.setRoute(QStringLiteral("credit-disbursement"));
    QVERIFY(row(bar, QStringLiteral("sideBarSubItem:Etapas do crédito/Desembolso"))->isSelected());
    QVERIFY(!row(bar, QStringLiteral("sideBarSubItem:Financeiro/Desembolsos"))->isSelected());
}

void SideBarTest::choicesGoToTheirHandlers_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("submodule");
    // The area travels as an int so that -1 can mean "no area, expect a label instead".
    QTest::addColumn<int>("area");
    // This stage is opened by its area, while the similar Desembolsos in the next row goes by
    // label; mixing them up would open the wrong page.
    QTest::newRow("Desembolso opens its stage by area")
        << QStringLiteral("sideBarSubItem:Etapas do crédito/Desembolso") << QString() << int(Area::creditDisbursement);
    QTest::newRow("Desembolsos opens by label") << QStringLiteral("sideBarSubItem:Financeiro/Desembolsos")
                                                << QStringLiteral("Desembolsos") << -1;
    QTest::newRow("client category by label")
        << QStringLiteral("sideBarSubItem:Clientes/Co-assinantes") << QStringLiteral("Co-assinantes") << -1;
    // Clientes is both a group and a report, so the row name needs the group part,
    // Relatórios/Clientes, to reach the right one.
    QTest::newRow("report Clientes by label")
        << QStringLiteral("sideBarSubItem:Relatórios/Clientes") << QStringLiteral("Clientes") << -1;
    QTest::newRow("Vencidos by label") << QStringLiteral("sideBarSubItem:Vencimentos/Vencidos")
                                       << QStringLiteral("Vencidos") << -1;
    QTest::newRow("item by area") << QStringLiteral("sideBarItem:Cobranças") << QString() << int(Area::collections);
    QTest::newRow("products by area") << QStringLiteral("sideBarSubItem:Parametrização/Produtos de crédito")
                                      << QString() << int(Area::products);
    QTest::newRow("users by area") << QStringLiteral("sideBarSubItem:Administração/Gerir utilizadores") << QString()
                                   << int(Area::users);
}

void SideBarTest::choicesGoToTheirHandlers()
{
    QFETCH(QString, row);
    QFETCH(QString, submodule);
    QFETCH(int, area);
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    // The fetched variable row hides the helper of the same name, hence the leading colons.
    NavMaterial *entry = ::row(bar, row);
    QVERIFY2(entry, qPrintable(row));
    entry->click();
    // Each branch also checks that the other list is empty, so a click that reached both handlers
    // would fail.
    if (area >= 0) {
        QCOMPARE(choices.areas, QList<Area>{Area(area)});
        QVERIFY(choices.submodules.isEmpty());
    } else {
        QCOMPARE(choices.submodules, QStringList{submodule});
        QVERIFY(choices.areas.isEmpty());
    }
}

void SideBarTest::groupsStartCollapsedAndKeepTheirState()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    QWidget *children = bar.findChild<QWidget *>(QStringLiteral("sideBarGroupChildren:Clientes"));
    // The bar is never shown here, so isVisible() would be false throughout. isVisibleTo() asks
    // whether the children would appear if the bar did.
    QVERIFY(!children->isVisibleTo(&bar));
    row(bar, QStringLiteral("sideBarGroup:Clientes"))->click();
    QVERIFY(children->isVisibleTo(&bar));
    QVERIFY(row(bar, QStringLiteral("sideBarGroup:Clientes"))->isExpanded());
    // Clicking a group only folds or unfolds it and reports no choice to the page.
    QVERIFY(choices.areas.isEmpty() && choices.submodules.isEmpty());

    // A new route keeps what this side bar opened.
    bar.setRoute(QStringLiteral("clients"));
    // The container is looked up again, so the check holds even if setRoute() rebuilt the rows.
    QVERIFY(bar.findChild<QWidget *>(QStringLiteral("sideBarGroupChildren:Clientes"))->isVisibleTo(&bar));
    // Route clients maps to Indivíduos, the first child of the group.
    QVERIFY(row(bar, QStringLiteral("sideBarSubItem:Clientes/Indivíduos"))->isSelected());

    // A fresh side bar (the drawer each time it opens) starts collapsed.
    SideBar fresh(anyRoute, choices.callbacks());
    fresh.setRoute(QStringLiteral("clients"));
    // Selecting a route inside a group does not open that group, and the state of the first bar is
    // not shared with this one.
    QVERIFY(!fresh.findChild<QWidget *>(QStringLiteral("sideBarGroupChildren:Clientes"))->isVisibleTo(&fresh));
}

void SideBarTest::textOnlyNavigationShowsNoIcons()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    // Proves that icons are there by default, so their absence below comes from the setting.
    QVERIFY(row(bar, QStringLiteral("sideBarItem:Início"))->look().icon.has_value());
    BrandVisuals visuals;
    visuals.showIcons = false;
    brandNotifiers().brandVisuals.setValue(visuals);
    // The bar may react to the notifier later, from the event loop, so this retries until the
    // first row has changed. The loop after it then checks the other rows without waiting.
    QTRY_VERIFY(!row(bar, QStringLiteral("sideBarItem:Início"))->look().icon.has_value());
    for (NavMaterial *entry : bar.findChildren<NavMaterial *>())
        QVERIFY2(!entry->look().icon.has_value(), qPrintable(entry->objectName()));
}

void SideBarTest::brandingChangeRestylesInPlace()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    bar.setRoute(QStringLiteral("collections"));
    // Default measures first, so each later number shows a change: width 264, weight 600 for the
    // selected row and 400 for the others, text 14 and icons 19 pixels.
    QCOMPARE(bar.width(), 264);
    // The two pointers are kept to show later that restyling does not replace the rows.
    NavMaterial *collections = row(bar, QStringLiteral("sideBarItem:Cobranças"));
    NavMaterial *home = row(bar, QStringLiteral("sideBarItem:Início"));
    QCOMPARE(collections->look().weight, 600);
    QCOMPARE(home->look().weight, 400);
    QCOMPARE(home->look().textPixels, 14.0);
    QCOMPARE(home->look().iconPixels, 19.0);

    BrandVisuals visuals;
    visuals.compactSidebar = true;
    visuals.sidebarBold = true;
    visuals.sidebarTextScale = 1.2;
    visuals.sidebarIconScale = 1.5;
    visuals.filledIcons = false;
    // The key is in lower case while the row is labelled Cobranças, so the colour lookup must
    // ignore the case of the label.
    visuals.sidebarIconColors.insert(QStringLiteral("cobranças"), QColor(0xFF, 0x00, 0x00));
    brandNotifiers().brandVisuals.setValue(visuals);
    BrandPalette palette;
    palette.primary = QColor(0x10, 0x80, 0x40);
    // Visuals and palette have separate notifiers, and both are set before the event loop runs, so
    // one pass can pick up both changes.
    brandNotifiers().brandPalette.setValue(palette);

    // The compact setting narrows the bar from 264 to 240. Waiting for the width tells that the
    // restyle has run, so the checks below read the result directly.
    QTRY_COMPARE(bar.width(), 240);
    // The same rows, restyled.
    QCOMPARE(row(bar, QStringLiteral("sideBarItem:Cobranças")), collections);
    // Home is not selected, so the step from 400 to 700 comes from the bold setting alone.
    QCOMPARE(home->look().weight, 700);
    // Scales multiply the base size without rounding: 14 × 1.2 is 16.8 for text and 19 × 1.5 is
    // 28.5 for icons. The expected values use the same products, so the same floating-point result
    // is compared.
    QCOMPARE(home->look().textPixels, 14.0 * 1.2);
    QCOMPARE(home->look().iconPixels, 19.0 * 1.5);
    QCOMPARE(collections->look().iconColor, QColor(0xFF, 0x00, 0x00));
    // With filled icons turned off, the row must hold the glyph that menuIcon() returns for its
    // label with false as last argument.
    QCOMPARE(home->look().icon, std::optional<IconGlyph>(menuIcon(QStringLiteral("Início"), {}, false)));
    // The custom colour belongs to one label and must not spread to other rows.
    QVERIFY(home->look().iconColor != QColor(0xFF, 0x00, 0x00));
}

void SideBarTest::footShowsUserAndVersion()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    bar.setUser(QStringLiteral("  ana maria costa "), QStringLiteral("manager"));
    // Outer blanks are trimmed but the case is kept, so the name is not capitalised for display.
    QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("sideBarUserName"))->text(), QStringLiteral("ana maria costa"));
    // The side bar uses its own, longer role label: manager reads Gestor de Crédito here.
    QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("sideBarUserRole"))->text(), QStringLiteral("Gestor de Crédito"));
    QVERIFY(!bar.findChild<QLabel *>(QStringLiteral("sideBarUserInitials"))->text().isEmpty());
    auto *version = bar.findChild<QPushButton *>(QStringLiteral("sideBarVersion"));
    QCOMPARE(version->text(), QStringLiteral("Orbalend · versão 1.1.1 (build 12)"));
    QCOMPARE(version->toolTip(), QStringLiteral("Verificar actualizações"));
    // The version text is a button, and its click must reach the third callback, the one that
    // takes no argument.
    version->click();
    QCOMPARE(choices.versions, 1);
}

void SideBarTest::updateCardFillsItsSlot()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    QWidget *slot = bar.findChild<QWidget *>(QStringLiteral("sideBarUpdateSlot"));
    // An empty slot stays hidden, so it takes no room in the layout until a card arrives.
    QVERIFY(!slot->isVisibleTo(&bar));
    // Created without a parent on purpose: setUpdateCard() puts it under the slot, and from then
    // on Qt's parent ownership deletes it together with the bar.
    auto *card = new QLabel(QStringLiteral("Nova versão"));
    card->setObjectName(QStringLiteral("pageUpdateCard"));
    bar.setUpdateCard(card);
    QVERIFY(slot->isVisibleTo(&bar));
    QCOMPARE(card->parentWidget(), slot);
}

void SideBarTest::paintsEverySkinAndBrightness()
{
    Choices choices;
    SideBar bar(anyRoute, choices.callbacks());
    bar.setRoute(QStringLiteral("finance-overdue"));
    bar.setUser(QStringLiteral("Ana"), QStringLiteral("manager"));
    bar.resize(264, 900);
    // Opens the group so that the selected sub-item is painted too; while collapsed it would not
    // be part of the picture.
    row(bar, QStringLiteral("sideBarGroup:Vencimentos"))->click();
    // Three styles times two brightness settings give six renders of the same bar, each after a
    // live change instead of a new widget.
    for (const QString &style : {QStringLiteral("Sistema"), QStringLiteral("Cor sólida"), QStringLiteral("Gradiente")}) {
        for (const bool dark : {false, true}) {
            // The theme supplies the brightness and the notifier supplies the style, so both are
            // set before any event is processed.
            activeTheme().apply(buildAppTheme(dark, BrandPalette{}, BrandVisuals{}));
            BrandVisuals visuals;
            visuals.sidebarStyle = style;
            brandNotifiers().brandVisuals.setValue(visuals);
            // Delivers queued updates before rendering; without it the picture could still show
            // the previous combination.
            QCoreApplication::processEvents();
            QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
            // Starting from full transparency means that any opacity found later was painted by
            // the bar itself.
            image.fill(Qt::transparent);
            bar.render(&image);
            // The background covers the whole bar, whatever the skin.
            QVERIFY2(image.pixelColor(5, 450).alpha() == 255, qPrintable(style));
        }
    }
    // The active theme is shared and init() resets only the branding, so the light default is put
    // back here for whatever runs next.
    activeTheme().apply(buildAppTheme(false, BrandPalette{}, BrandVisuals{}));
}

QTEST_MAIN(SideBarTest)
#include "side_bar_test.moc"
