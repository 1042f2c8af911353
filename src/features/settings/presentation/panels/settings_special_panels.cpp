/*
 * Maps a settings category to the extra panels shown for it. createSpecialPanels() compares the
 * category id and calls small builders, which hold the list keys, headers and fields of the record
 * tables or connect a panel's signals to a SettingsTransfer. Each call creates new widgets under
 * the given parent, and the caller gets plain pointers in display order. The panels share the
 * screen context by reference, so it has to outlive them.
 */
#include "features/settings/presentation/panels/settings_special_panels.h"

#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/settings_section_panel.h"
#include "features/settings/presentation/panels/settings_audit_panel.h"
#include "features/settings/presentation/panels/settings_messages_panel.h"
#include "features/settings/presentation/panels/settings_notice_panel.h"
#include "features/settings/presentation/panels/settings_records_panel.h"
#include "features/settings/presentation/panels/settings_reset_card.h"
#include "features/settings/presentation/panels/settings_sequences_panel.h"
#include "features/settings/presentation/panels/settings_workflow_panel.h"
#include "features/settings/presentation/frame_preview/document_frame_preview_panel.h"
#include "features/settings/presentation/transfer/settings_data_panel.h"
#include "features/settings/presentation/transfer/settings_transfer.h"
#include "features/settings/presentation/transfer/settings_uploads_panel.h"

#include <QDate>
#include <QPointer>

namespace {

using Panels = std::vector<SettingsPanel *>;

// Reads the local date on every call. The sequences panel receives the function itself, not a
// fixed number, so a screen left open over New Year shows the new year after its next sync().
int currentYear()
{
    return QDate::currentDate().year();
}

// In this and the other table builders, the first list holds the column headers and the second the
// record fields, paired by index: "Endereço" stands over "address". A column added to one list
// needs its partner at the same place in the other. Here "address" becomes a wide cell and
// "status" a badge.
SettingsPanel *branchesPanel(SettingsScreenContext &context, QWidget *parent)
{
    return new SettingsRecordsPanel(context, QStringLiteral("branches"), QStringLiteral("Filiais e agências"),
                                    {QStringLiteral("Código"), QStringLiteral("Agência"), QStringLiteral("Endereço"),
                                     QStringLiteral("Contacto"), QStringLiteral("Responsável"), QStringLiteral("Estado")},
                                    {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("address"),
                                     QStringLiteral("phone"), QStringLiteral("manager"), QStringLiteral("status")},
                                    true, parent);
}

// The false leaves out the "Adicionar" button, so this panel edits the signers already in the list
// but offers no way to add one.
SettingsPanel *signersPanel(SettingsScreenContext &context, QWidget *parent)
{
    return new SettingsRecordsPanel(context, QStringLiteral("signers"), QStringLiteral("Responsáveis por documento"),
                                    {QStringLiteral("Documento"), QStringLiteral("Nome"), QStringLiteral("Cargo")},
                                    {QStringLiteral("document"), QStringLiteral("name"), QStringLiteral("position")},
                                    false, parent);
}

// Also without "Adicionar". The "body" field gets a wide cell for its longer text, and "active" is
// drawn as a badge.
SettingsPanel *templatesPanel(SettingsScreenContext &context, QWidget *parent)
{
    return new SettingsRecordsPanel(context, QStringLiteral("templates"), QStringLiteral("Templates de documentos"),
                                    {QStringLiteral("Documento"), QStringLiteral("Título"),
                                     QStringLiteral("Texto complementar"), QStringLiteral("Activo")},
                                    {QStringLiteral("document"), QStringLiteral("title"), QStringLiteral("body"),
                                     QStringLiteral("active")},
                                    false, parent);
}

// Accounts may be added as well as edited; "status" is the one badge column.
SettingsPanel *accountsPanel(SettingsScreenContext &context, QWidget *parent)
{
    return new SettingsRecordsPanel(context, QStringLiteral("accounts"), QStringLiteral("Contas de caixa e banco"),
                                    {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Tipo"),
                                     QStringLiteral("Moeda"), QStringLiteral("Estado")},
                                    {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"),
                                     QStringLiteral("currency"), QStringLiteral("status")},
                                    true, parent);
}

SettingsPanel *notice(const QString &text, QWidget *parent)
{
    return new SettingsNoticePanel(text, parent);
}

SettingsPanel *resetCard(SettingsScreenContext &context, QWidget *parent)
{
    // The callback is stored in the card and could run after the controller is gone. QPointer
    // turns null when the controller is deleted, and the check of disposed() covers one that still
    // exists but has been shut down; in both cases the reload is skipped.
    QPointer<InstitutionSettingsController> controller = &context.controller;
    return new SettingsResetCard(
        context.dialogs,
        [controller] {
            if (controller && !controller->disposed())
                controller->load();
        },
        parent);
}

// The history, whose entries open their details.
SettingsPanel *auditPanel(SettingsScreenContext &context, QWidget *parent)
{
    auto *panel = new SettingsAuditPanel(context, parent);
    auto *transfer = new SettingsTransfer(context, panel);
    // The transfer object is the connection's context, so Qt drops the connection when it is
    // destroyed and the lambda never runs with a dangling pointer.
    QObject::connect(panel, &SettingsAuditPanel::detailsRequested, transfer,
                     [transfer](const Json &entry) { transfer->auditDetails(entry); });
    return panel;
}

// The message templates, each of which can be tried on a sample recipient.
SettingsPanel *messagesPanel(SettingsScreenContext &context, QWidget *parent)
{
    auto *panel = new SettingsMessagesPanel(context, parent);
    auto *transfer = new SettingsTransfer(context, panel);
    // The signal carries the record of the card that was used, so one connection on the panel
    // serves every card. As with the history, the connection ends with the transfer object.
    QObject::connect(panel, &SettingsMessagesPanel::testRequested, transfer,
                     [transfer](const Json &record) { transfer->messageTest(record); });
    return panel;
}

} // namespace

// Ids are compared exactly, and an unknown one returns an empty vector, so a category without
// special panels needs no entry here. The order of the push_back calls is the order on screen.
std::vector<SettingsPanel *> createSpecialPanels(const QString &categoryId, SettingsScreenContext &context,
                                                 QWidget *parent)
{
    Panels panels;
    if (categoryId == u"institution") {
        panels.push_back(branchesPanel(context, parent));
    } else if (categoryId == u"identity") {
        panels.push_back(new SettingsUploadsPanel(context, parent));
        panels.push_back(new DocumentFramePreviewPanel(context, parent));
        panels.push_back(signersPanel(context, parent));
    } else if (categoryId == u"security") {
        panels.push_back(auditPanel(context, parent));
    } else if (categoryId == u"credit") {
        panels.push_back(notice(QStringLiteral("Herança dos produtos: os parâmetros globais funcionam como base. A "
                                               "sobrescrita por produto fica limitada aos campos e limites "
                                               "autorizados; neste ambiente não altera contratos nem cálculos "
                                               "existentes."),
                                parent));
    } else if (categoryId == u"workflow") {
        panels.push_back(new SettingsWorkflowPanel(context, parent));
    } else if (categoryId == u"numbering") {
        // The sequences come first, then the templates, with the notice about mandatory fields
        // directly below the templates whose extra text it speaks of.
        panels.push_back(new SettingsSequencesPanel(context, currentYear, parent));
        panels.push_back(templatesPanel(context, parent));
        panels.push_back(notice(QStringLiteral("Campos obrigatórios preservados: identificação das partes, capital, "
                                               "moeda, juros, prazo e plano de prestações. O texto complementar não "
                                               "substitui estes campos."),
                                parent));
        panels.push_back(new DocumentFramePreviewPanel(context, parent));
    } else if (categoryId == u"finance") {
        panels.push_back(accountsPanel(context, parent));
    } else if (categoryId == u"notifications") {
        panels.push_back(messagesPanel(context, parent));
    } else if (categoryId == u"data") {
        panels.push_back(new SettingsDataPanel(context, parent));
        // The history appears under "security" too. Each category gets its own panel and transfer
        // object, so the two share no widgets.
        panels.push_back(auditPanel(context, parent));
        // Decided once, when the panels are created: a later change of canManage neither adds nor
        // removes the card until they are built again.
        if (context.canManage)
            panels.push_back(resetCard(context, parent));
    } else if (categoryId == u"regional") {
        panels.push_back(createRegionalPreview(context, parent));
    }
    return panels;
}
