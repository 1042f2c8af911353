/*
 * Builds the body of the reports page and runs its downloads. Two fixed tables drive it: one names
 * the metrics with their labels, the other the report files with their buttons. The constructor
 * lays out tiles and buttons from them, and sync() later refills the tiles by position. A click
 * starts saveReport(), which fetches the bytes, passes them to the file export and tells the
 * outcome through the host.
 */
#include "features/workspace/presentation/records/reports_summary.h"

#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/files/export_file.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/rounded_panel.h"
#include "features/workspace/application/workspace_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The key's suffix picks the format: "outstanding_cents" goes through money(), with null counted
// as 0, while "clients" is shown as plain text with "0" as the fallback.
QString figureValue(const QString &key, const Json &value)
{
    if (key.endsWith(QStringLiteral("_cents"))) {
        // A figure that is not whole cents is shown as sent, not as money.
        try {
            return money(value.is_null() ? Json(0) : value);
        } catch (const std::exception &) {
            return readValueText(value);
        }
    }
    return readValueText(value, QStringLiteral("0"));
}

QWidget *downloadCard(const QString &title, QList<QPushButton *> buttons, QWidget *parent)
{
    auto *card = new RoundedPanel(parent);
    card->setRadius(16);
    card->setFill(card->palette().color(QPalette::Base));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    auto *heading = new QLabel(title, card);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *row = new QWidget(card);
    auto *flow = new FlowLayout(row, 10, 10);
    // The buttons are created without a parent; adding them to the layout of `row` gives them one.
    for (QPushButton *button : buttons)
        flow->addWidget(button);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    return card;
}

} // namespace

// sync() matches figures to tiles by index, so the list keeps the same length and order whatever
// the metrics hold; a missing key still yields an entry.
QList<ReportFigure> reportFigures(const Json &metrics)
{
    static const QList<QPair<QString, QString>> figures{
        {QStringLiteral("clients"), QStringLiteral("Clientes activos")},
        {QStringLiteral("pending_requests"), QStringLiteral("Pedidos pendentes")},
        {QStringLiteral("outstanding_cents"), QStringLiteral("Saldo em dívida")},
        {QStringLiteral("overdue_cents"), QStringLiteral("Montante vencido")},
    };
    QList<ReportFigure> shown;
    for (const auto &[key, label] : figures)
        shown.append({key, label, figureValue(key, fieldOf(metrics, key.toStdString()))});
    return shown;
}

// The order matters to the constructor: the first entry's card name marks the portfolio group,
// other names fall to the central bank group, and the last entry supplies that group's title.
const QList<ReportDownload> &reportDownloads()
{
    static const QList<ReportDownload> downloads{
        {QStringLiteral("Estado da carteira"), QStringLiteral("Gerar CSV"), QStringLiteral("/reports/portfolio.csv"),
         QStringLiteral("estado_carteira.csv"), QStringLiteral("portfolioCsv")},
        {QStringLiteral("Estado da carteira"), QStringLiteral("Gerar PDF"), QStringLiteral("/reports/portfolio.pdf"),
         QStringLiteral("estado_carteira.pdf"), QStringLiteral("portfolioPdf")},
        {QStringLiteral("Relatório mensal do Banco Central"), QStringLiteral("Gerar CSV"),
         QStringLiteral("/reports/central-bank.csv"), QStringLiteral("relatorio_mensal_banco_central.csv"),
         QStringLiteral("centralBankCsv")},
        {QStringLiteral("Relatório mensal do Banco Central"), QStringLiteral("Gerar PDF"),
         QStringLiteral("/reports/central-bank.pdf"), QStringLiteral("relatorio_mensal_banco_central.pdf"),
         QStringLiteral("centralBankPdf")},
    };
    return downloads;
}

// The path and name are taken by value because the coroutine outlives the click that started it.
QCoro::Task<> saveReport(WorkspaceHost &host, FileService &files, QString path, QString fileName)
{
    // Tested after each wait, and before the host itself is asked anything, since the page may be
    // deleted while a request or a save is pending.
    const QPointer<QObject> lifetime = host.lifetime();
    // Kept for after the try block, because C++ does not allow co_await inside a catch handler.
    std::optional<QString> failure;
    std::optional<ExportedFile> saved;
    try {
        QByteArray bytes = co_await host.api().bytes(path);
        if (!lifetime || !host.mounted())
            co_return;
        saved = co_await exportFile(files, std::move(bytes), fileName);
        if (!saved)
            co_return;
    } catch (const std::exception &error) {
        failure = feedbackMessage(error);
    }
    // A failed request arrives here without having passed the first check, and the export may also
    // have taken long.
    if (!lifetime || !host.mounted())
        co_return;
    if (failure) {
        const QString message = QStringLiteral("Não foi possível gerar o relatório: ") + *failure;
        co_await host.feedback(message, false, QStringLiteral("Relatório não gerado"));
        co_return;
    }
    const QString message = QStringLiteral("Relatório guardado em ") + saved->path;
    co_await host.feedback(message, true, QStringLiteral("Relatório guardado"));
}

ReportsSummary::ReportsSummary(WorkspaceHost &host, FileService &files, QWidget *parent)
    : QWidget(parent), m_host(host), m_files(files)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *figures = new QWidget(this);
    auto *flow = new FlowLayout(figures, 16, 16);
    // An empty object gives the tiles their starting values: counts read 0 and amounts read zero
    // money until sync() is called.
    for (const ReportFigure &figure : reportFigures(Json::object())) {
        auto *tile = new MetricTile(figure.label, figure.value, {}, {}, 250, figures);
        tile->setObjectName(QStringLiteral("reportFigure_") + figure.key);
        flow->addWidget(tile);
        m_tiles << tile;
    }
    layout->addWidget(figures);
    layout->addSpacing(20);

    QList<QPushButton *> portfolio;
    QList<QPushButton *> centralBank;
    for (const ReportDownload &download : reportDownloads()) {
        auto *button = new QPushButton(download.button);
        button->setObjectName(download.objectName);
        // The PDF is the filled, main button of each card.
        button->setDefault(download.path.endsWith(QStringLiteral(".pdf")));
        // The task object is dropped at once, yet the save carries on: a QCoro task starts eagerly
        // and is not cancelled when its Task is destroyed.
        connect(button, &QPushButton::clicked, this, [this, path = download.path, fileName = download.fileName] {
            QCoro::Task<> saving = saveReport(m_host, m_files, path, fileName);
            Q_UNUSED(saving);
        });
        (download.card == reportDownloads().first().card ? portfolio : centralBank) << button;
    }
    layout->addWidget(downloadCard(reportDownloads().first().card, portfolio, this));
    layout->addSpacing(12);
    layout->addWidget(downloadCard(reportDownloads().last().card, centralBank, this));
    layout->addStretch();
}

void ReportsSummary::sync(const Json &metrics)
{
    const QList<ReportFigure> figures = reportFigures(metrics);
    for (int index = 0; index < figures.size() && index < m_tiles.size(); ++index)
        m_tiles[index]->setValue(figures[index].value);
}
