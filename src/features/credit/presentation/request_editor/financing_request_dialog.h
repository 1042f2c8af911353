#pragma once

#include "core/domain/json.h"
#include "core/widgets/panel_dialog.h"
#include "features/credit/presentation/request_editor/financing_request_rules.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class ClientRiskBanner;
class CreditStagesController;
class DialogService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class FloatingLabelField;
class Repository;

// The financing request editor: client, credit product, amount, term and
// notes, with the rate line that prices the typed term from the product's
// tiers and the client's risk banner. It only validates the form: "Guardar"
// finishes it accepted when every field passes its check; "Cancelar" and
// Escape finish it rejected. The caller writes.
//
// The product list and the checks read the controller's active products
// live, so a reload while the editor is open updates the drop-down in place.
// The client list is fixed for the life of the dialog.
//
// Object names: "financingClientInput" (opens the picker on a tap),
// "financingRiskBanner", "financingProductInput" (item data: the product id),
// "financingAmountInput", "financingTermInput" (its label
// "financingTermLabel"), "financingRateLine", "financingNotesInput",
// "financingCancel", "financingSave"; each checked field's message is its
// name with "Error" for "Input".
class FinancingRequestDialog : public PanelDialog
{
    Q_OBJECT

public:
    struct Values
    {
        QString clientId;
        QString productId;
        QString amount;
        QString term;
        QString notes;
    };

    // None of the references is owned; all must outlive the dialog and the
    // risk reads it starts. `editing`: the product is fixed.
    FinancingRequestDialog(Repository &repository, DialogService &dialogs,
                           QPointer<CreditStagesController> controller, QList<financing_request::ClientEntry> clients,
                           Values initial, QString title, bool editing, QWidget *parent);

    // What the form holds now.
    Values values() const;
    const QList<financing_request::ClientEntry> &clients() const { return m_clients; }
    // The product the term range and the rate line are taken from.
    std::optional<Json> product() const;
    const std::optional<Json> &risk() const { return m_risk; }
    // The message under a field ("client", "product", "amount", "term"),
    // empty when none shows.
    QString messageOf(const QString &field) const;

    // "Guardar": checks every field and finishes accepted when all pass.
    void submit();
    // Takes the client with `id` from the list, as a choice in the picker
    // does, and asks for that client's risk.
    void chooseClient(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    const std::vector<Json> &products() const;
    QCoro::Task<> pickClient();
    QCoro::Task<> loadRisk();
    void sync();
    void syncProducts();
    void onProductChosen(int index);
    QString clientLabel() const;

    Repository &m_repository;
    DialogService &m_dialogs;
    QPointer<CreditStagesController> m_controller;
    const QList<financing_request::ClientEntry> m_clients;
    const bool m_editing;
    QString m_clientId;
    QString m_productId;
    std::optional<Json> m_risk;
    bool m_riskRequested = false;
    // (id, name) of the products the drop-down shows, to refill it only when
    // they change.
    QList<QPair<QString, QString>> m_productItems;

    QLineEdit *m_client;
    QLabel *m_clientError;
    ClientRiskBanner *m_riskBanner;
    QComboBox *m_product;
    QLabel *m_productError;
    QLineEdit *m_amount;
    QLabel *m_amountError;
    FloatingLabelField *m_termField;
    QLineEdit *m_term;
    QLabel *m_termError;
    QLabel *m_rateLine;
    QPlainTextEdit *m_notes;
};
