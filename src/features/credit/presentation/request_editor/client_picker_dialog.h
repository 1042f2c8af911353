#pragma once

#include "core/widgets/panel_dialog.h"
#include "features/credit/presentation/request_editor/financing_request_rules.h"

#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

// "Selecionar cliente": the financing editor's client list with a search
// box. A click on a line finishes it accepted with that client's identifier;
// "Fechar" finishes it rejected with none.
//
// Object names: "clientPickerSearch", "clientPickerList" (one item per
// shown client, its identifier under Qt::UserRole), "clientPickerEmpty",
// "clientPickerClose".
class ClientPickerDialog : public PanelDialog
{
    Q_OBJECT

public:
    ClientPickerDialog(QList<financing_request::ClientEntry> entries, QString selectedId, QWidget *parent);

    const std::optional<QString> &chosen() const { return m_chosen; }
    // The clients listed for the current search, in order.
    const QList<financing_request::ClientEntry> &shown() const { return m_shown; }

    // Finishes with the client on line `row` of the current list.
    void choose(int row);

private:
    void sync();

    QList<financing_request::ClientEntry> m_entries;
    QString m_selectedId;
    QList<financing_request::ClientEntry> m_shown;
    std::optional<QString> m_chosen;

    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};
