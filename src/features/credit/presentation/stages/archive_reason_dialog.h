#pragma once

#include "core/widgets/panel_dialog.h"

#include <QString>

class QLabel;
class QPlainTextEdit;

// Asks why a case is archived: a three-line reason with the case's code under
// it. "Arquivar" closes it only when the trimmed reason has at least three
// characters; "Cancelar" closes it without one. Only its buttons close it.
//
// Object names: "archiveReasonDialog", "archiveReasonInput",
// "archiveReasonError", "archiveCancel", "archiveConfirm".
class ArchiveReasonDialog : public PanelDialog
{
    Q_OBJECT

public:
    ArchiveReasonDialog(const QString &caseCode, QWidget *parent);

    // The trimmed reason once "Arquivar" accepted it.
    QString reason() const;
    QString errorText() const;

    void confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_input;
    QLabel *m_error;
};
