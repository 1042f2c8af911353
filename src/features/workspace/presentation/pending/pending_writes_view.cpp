/*
 * Shows the unconfirmed writes as cards and runs the two actions each card offers. setPending
 * stores a new list and rebuild throws away the old cards, makes one per write and ends in sync,
 * which matches the buttons to the page's busy flag. retry and cancelPending are coroutines that
 * follow one path: set busy, call the API, show the outcome, clear busy, reload. The view can be
 * destroyed while they are suspended, so after the first wait they work only with locals and check
 * that the page still exists before touching it.
 */
#include "features/workspace/presentation/pending/pending_writes_view.h"

#include "app/theme/widgets/theme_properties.h"
#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/flow_layout.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/pending/pending_criticality_chip.h"
#include "features/workspace/presentation/pending/pending_write_reading.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kIntro = QStringLiteral(
    "Operações enviadas sem confirmação definitiva. O reenvio mantém a mesma referência. "
    "Não registe outro pagamento para compensar uma resposta em falta.");

// The format is fixed to plain text because some of the strings come from the write itself, such
// as its key; with Qt's automatic detection, a value that looks like markup would be rendered
// instead of shown as it is.
QLabel *plainLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    return label;
}

QFrame *cardFrame(const QString &objectName)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    setCard(frame);
    return frame;
}

} // namespace

PendingWritesView::PendingWritesView(WorkspaceHost &host, std::function<void(bool)> setBusy, QWidget *parent)
    : QWidget(parent), m_host(host), m_setBusy(std::move(setBusy))
{
    setObjectName(QStringLiteral("pendingWritesView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(plainLabel(kIntro, QStringLiteral("pendingIntro")));
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(12);
    layout->addLayout(m_cards);
    layout->addStretch();
    // Must come last: rebuild takes items from m_cards and adds to it, so that layout has to exist
    // already.
    rebuild();
}

void PendingWritesView::setPending(QList<PendingWrite> pending)
{
    m_pending = std::move(pending);
    rebuild();
}

void PendingWritesView::sync()
{
    const bool busy = m_host.busy();
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(!busy);
}

void PendingWritesView::rebuild()
{
    // Emptied before the cards go, so that sync never walks pointers to buttons that are about to
    // be deleted.
    m_buttons.clear();
    // takeAt hands the layout item to the caller and returns null once the layout is empty, which
    // ends the loop. Deleting the item does not delete its widget, so the two are disposed of
    // separately.
    while (QLayoutItem *entry = m_cards->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            // deleteLater acts only when control is back in the event loop; until then the old
            // card is still a child of the view and would be drawn together with the new ones.
            widget->hide();
            widget->deleteLater();   // may hold the button whose click is being handled
        }
        delete entry;
    }
    if (m_pending.isEmpty()) {
        QFrame *empty = cardFrame(QStringLiteral("pendingEmptyCard"));
        auto *layout = new QVBoxLayout(empty);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(plainLabel(QStringLiteral("Nenhuma operação por confirmar."), QStringLiteral("pendingEmptyText")));
        m_cards->addWidget(empty);
    }
    for (const PendingWrite &write : std::as_const(m_pending))
        m_cards->addWidget(card(write));
    // New buttons start enabled, so a rebuild during a running operation has to disable them here.
    sync();
}

QWidget *PendingWritesView::card(const PendingWrite &write)
{
    QFrame *frame = cardFrame(QStringLiteral("pendingCard"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    // Title and chip wrap onto two lines when the card is narrow.
    auto *heading = new QWidget;
    auto *flow = new FlowLayout(heading, 10, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QLabel *title = plainLabel(pendingEvent(write), QStringLiteral("pendingEventTitle"));
    title->setWordWrap(false);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    flow->addWidget(title);
    flow->addWidget(new PendingCriticalityChip(isUrgentPending(write)));
    layout->addWidget(heading);

    layout->addWidget(plainLabel(QStringLiteral("Executado em: ") + pendingDateTime(write),
                                 QStringLiteral("pendingExecutedAt")));
    layout->addWidget(plainLabel(QStringLiteral("Referência: ") + write.key, QStringLiteral("pendingReference")));
    if (const std::optional<QString> amount = pendingAmount(write))
        layout->addWidget(plainLabel(*amount, QStringLiteral("pendingAmount")));

    auto *retryButton = new QPushButton(QStringLiteral("Consultar / reenviar"));
    retryButton->setObjectName(QStringLiteral("pendingRetryButton"));
    setButtonVariant(retryButton, ButtonVariant::filled);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancelar se ainda não executada"));
    cancelButton->setObjectName(QStringLiteral("pendingCancelButton"));
    setButtonVariant(cancelButton, ButtonVariant::outlined);
    // The lambda holds its own copy of the write, since the reference points into m_pending, which
    // the next setPending replaces. The coroutine takes another copy by value, because the lambda
    // goes with the button while the coroutine may still be suspended.
    connect(retryButton, &QPushButton::clicked, this, [this, write] { retry(write); });
    connect(cancelButton, &QPushButton::clicked, this, [this, write] { cancelPending(write); });
    m_buttons << retryButton << cancelButton;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(retryButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    return frame;
}

QCoro::Task<> PendingWritesView::retry(PendingWrite write)
{
    if (m_host.busy())
        co_return;
    // Becomes null when the page's object is destroyed, which is how the code after each wait
    // learns that `host` can no longer be used.
    const QPointer<QObject> page = m_host.lifetime();
    WorkspaceHost &host = m_host;   // the view may go with a rebuild; the page outlives it
    // Copied out of the view, as the member would be gone if the view were deleted during a wait.
    const std::function<void(bool)> setBusy = m_setBusy;
    setBusy(true);
    // C++ does not allow co_await inside a catch block, so the exception is kept here and its
    // dialog is shown after the handler has ended.
    std::exception_ptr failure;
    try {
        co_await host.api().retry(write);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is tested first: host.mounted() on a destroyed page would use a dangling
    // reference.
    if (!page || !host.mounted())
        co_return;
    if (failure) {
        const QString message = feedbackMessage(failure);
        co_await host.feedback(message, false, QStringLiteral("Operação não concluída"));
    } else {
        co_await host.feedback(QStringLiteral("Resultado confirmado. Actualize a carteira para consultar o saldo."),
                               true, QStringLiteral("Resultado confirmado"));
    }
    // The feedback dialog was another wait, so the page has to be checked again.
    if (!page || !host.mounted())
        co_return;
    // Busy lasts until the dialog is closed, and is cleared before the reload. The reload follows
    // a failure as well as a success.
    setBusy(false);
    co_await host.load();
}

// Unlike retry, this asks for confirmation first and sets busy only after a yes, so declining
// leaves the page's state untouched.
QCoro::Task<> PendingWritesView::cancelPending(PendingWrite write)
{
    if (m_host.busy())
        co_return;
    const QPointer<QObject> page = m_host.lifetime();
    WorkspaceHost &host = m_host;
    const std::function<void(bool)> setBusy = m_setBusy;
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Voltar");
    options.destructive = true;
    const QPointer<QWidget> parent = host.dialogParent();
    const bool confirmed = co_await showAppleConfirm(
        host.dialogs(), parent, QStringLiteral("Verificar e cancelar"),
        QStringLiteral("O servidor só cancela se a operação ainda não tiver sido executada. Se já foi concluída, "
                       "será apresentado o resultado confirmado; não se trata de um estorno."),
        QStringLiteral("Cancelar operação pendente?"), options);
    // The page was not marked busy while the question was open, so another operation may have
    // begun meanwhile; the busy test at the top is no longer enough.
    if (!confirmed || !page || !host.mounted() || host.busy())
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    QString status;
    try {
        status = co_await host.api().cancel(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page || !host.mounted())
        co_return;
    if (failure) {
        const QString message = feedbackMessage(failure);
        co_await host.feedback(message, false, QStringLiteral("Cancelamento não concluído"));
    } else {
        const QString message = status == QLatin1String("confirmed")
            ? QStringLiteral("A operação já foi concluída. Consulte os dados actualizados.")
            : QStringLiteral("Cancelamento confirmado. A operação não será executada.");
        co_await host.feedback(message, true, QStringLiteral("Operação cancelada"));
    }
    if (!page || !host.mounted())
        co_return;
    setBusy(false);
    co_await host.load();
}
