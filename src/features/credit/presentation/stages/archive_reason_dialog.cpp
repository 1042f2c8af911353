/*
 * Collects a reason in a text box and closes as accepted only once archiveReasonProblem() finds
 * nothing wrong with it. confirm() is the single path to acceptance: a problem is shown in the
 * error label and the dialog stays open for another try. After acceptance the caller reads
 * reason(), which takes the text straight from the input, so the dialog must still exist then.
 */
#include "features/credit/presentation/stages/archive_reason_dialog.h"

#include "features/credit/presentation/stages/stage_action_rules.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ArchiveReasonDialog::ArchiveReasonDialog(const QString &caseCode, QWidget *parent)
    : PanelDialog(parent),
      m_input(new QPlainTextEdit(this)),
      m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("archiveReasonDialog"));
    setWindowTitle(QStringLiteral("Arquivar processo?"));
    QVBoxLayout *layout = contentLayout();

    auto *title = new QLabel(QStringLiteral("Arquivar processo?"), this);
    title->setObjectName(QStringLiteral("archiveReasonTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *label = new QLabel(QStringLiteral("Motivo"), this);
    layout->addWidget(label);
    m_input->setObjectName(QStringLiteral("archiveReasonInput"));
    // Tab moves on to the buttons instead of typing a tab character into the reason.
    m_input->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(m_input->font()).lineSpacing();
    // Room for three lines plus the document margin above and below and 4 pixels to spare. A line
    // spacing of 16 and a margin of 4 give 48 + 8 + 4 = 60. Longer text scrolls.
    m_input->setFixedHeight(lineHeight * 3 + 2 * int(m_input->document()->documentMargin()) + 4);
    layout->addWidget(m_input);

    auto *hint = new QLabel(caseCode, this);
    hint->setObjectName(QStringLiteral("archiveReasonHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setEnabled(false);
    layout->addWidget(hint);

    m_error->setObjectName(QStringLiteral("archiveReasonError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: #FF3B30;"));
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("archiveCancel"));
    auto *confirmButton = new QPushButton(QStringLiteral("Arquivar"), this);
    confirmButton->setObjectName(QStringLiteral("archiveConfirm"));
    confirmButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirmButton);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton, &QPushButton::clicked, this, &ArchiveReasonDialog::confirm);
    m_input->setFocus();
}

QString ArchiveReasonDialog::reason() const
{
    return m_input->toPlainText().trimmed();
}

// Tests isHidden() rather than isVisible(), because a label counts as not visible until its dialog
// is on screen; this way the message can be read even from a dialog that was never shown. The
// label keeps its old text when hidden, hence the empty string.
QString ArchiveReasonDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void ArchiveReasonDialog::confirm()
{
    if (const std::optional<QString> problem = archiveReasonProblem(m_input->toPlainText())) {
        m_error->setText(*problem);
        m_error->show();
        return;
    }
    m_error->hide();
    accept();
}

// QDialog answers Escape with reject(), so the key is swallowed before it reaches the base class.
// Other keys are passed on.
void ArchiveReasonDialog::keyPressEvent(QKeyEvent *event)
{
    // Only the buttons close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    PanelDialog::keyPressEvent(event);
}
