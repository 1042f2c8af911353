/*
 * Lets the user switch between the client categories, add an entry to the current one and see its
 * rows. The host's route is the single source of the selection: a click on a segment only asks the
 * host for another category, and sync then copies the route back into the segments, the button
 * text and the list. Page requests from the list are passed on as the screen's own signal.
 */
#include "features/workspace/presentation/records/client_screen.h"

#include "core/widgets/painted_glyph.h"
#include "core/widgets/segmented_button.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/records/records_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const QList<QPair<QString, QString>> &clientCategories()
{
    static const QList<QPair<QString, QString>> categories{
        {QStringLiteral("clients"), QStringLiteral("Indivíduos")},
        {QStringLiteral("businesses"), QStringLiteral("Empresas")},
        {QStringLiteral("client-guarantors"), QStringLiteral("Fiadores")},
        {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes")},
    };
    return categories;
}

// An unknown route falls back to the first category, so the order in clientCategories also decides
// the default.
QString clientCategoryLabel(const QString &route)
{
    for (const auto &[key, label] : clientCategories()) {
        if (key == route)
            return label;
    }
    return clientCategories().first().second;
}

// "clients" has no branch of its own: it shares the last text with unknown routes.
QString clientAddLabel(const QString &route)
{
    if (route == QStringLiteral("businesses"))
        return QStringLiteral("Adicionar empresa");
    if (route == QStringLiteral("co-signers"))
        return QStringLiteral("Adicionar co-assinante");
    if (route == QStringLiteral("client-guarantors"))
        return QStringLiteral("Adicionar fiador");
    return QStringLiteral("Novo cliente");
}

ClientScreen::ClientScreen(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks,
                           QWidget *parent)
    : QWidget(parent), m_host(host), m_categories(new SegmentedButton(clientCategories(), this)),
      m_add(new QPushButton(this)), m_list(new RecordsList(host, credit, std::move(hooks), this))
{
    m_categories->setObjectName(QStringLiteral("clientCategories"));
    m_add->setObjectName(QStringLiteral("clientAddButton"));
    m_add->setDefault(true);
    m_add->setIcon(glyphIcon(Glyph::Person, m_add->palette().color(QPalette::ButtonText), 18));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->addWidget(m_categories);
    top->addStretch();
    top->addWidget(m_add);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    connect(m_categories, &SegmentedButton::selectionChanged, this, [this](const QString &route) {
        // The host is given the category's label, not its route: "businesses" arrives there as
        // "Empresas".
        if (!m_syncing)
            m_host.selectClientCategory(clientCategoryLabel(route));
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_host.busy())
            return;
        QCoro::Task<> creating = m_host.create();
        Q_UNUSED(creating);
    });
    connect(m_list, &RecordsList::pageRequested, this, &ClientScreen::pageRequested);
    sync(0, false);
}

void ClientScreen::sync(int offset, bool loading)
{
    const QString route = m_host.route();
    // A selectionChanged raised while the segment is set from the route is not a user's choice.
    // Without the flag it would go back to the host as a request to change category.
    m_syncing = true;
    m_categories->setSelected(route);
    m_syncing = false;
    m_add->setText(clientAddLabel(route));
    m_add->setEnabled(!m_host.busy());
    m_list->sync(offset, loading);
}
