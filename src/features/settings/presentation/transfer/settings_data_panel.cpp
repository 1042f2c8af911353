/*
 * Shows the three transfer buttons under a notice and hands each click to a SettingsTransfer that
 * is a child of the panel. The constructor builds the widgets, connects them and calls sync() once
 * for the first state; later calls to sync() only switch the buttons on or off.
 */
#include "features/settings/presentation/transfer/settings_data_panel.h"

#include "features/settings/presentation/transfer/settings_transfer.h"
#include "features/settings/presentation/transfer/transfer_icons.h"

#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/settings_marks.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"

#include "core/widgets/flow_layout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The panel keeps a reference to the context itself, which must therefore outlive it. The transfer
// receives this panel as its screen, so both go together. The buttons start without a parent and
// get one when their layout takes them.
SettingsDataPanel::SettingsDataPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsPanel(parent), m_context(context), m_transfer(new SettingsTransfer(context, this)),
      m_backup(new QPushButton(QStringLiteral("Criar backup local"))),
      m_export(new QPushButton(QStringLiteral("Exportar definições"))),
      m_import(new QPushButton(QStringLiteral("Importar / restaurar JSON")))
{
    setObjectName(QStringLiteral("settingsDataPanel"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *notice = new SettingsNotice(QStringLiteral("A exportação inclui as definições gerais e institucionais guardadas. "
                                                     "Dados operacionais e credenciais não são incluídos."));
    notice->setObjectName(QStringLiteral("settingsDataNotice"));
    layout->addWidget(notice);

    m_backup->setIcon(transfer_icons::icon(transfer_icons::save, QPalette::HighlightedText));
    m_export->setIcon(transfer_icons::icon(transfer_icons::download));
    m_import->setIcon(transfer_icons::icon(transfer_icons::upload));
    m_backup->setObjectName(QStringLiteral("settingsBackupButton"));
    m_backup->setProperty("variant", QStringLiteral("filled"));
    m_export->setObjectName(QStringLiteral("settingsExportButton"));
    m_export->setProperty("variant", QStringLiteral("outlined"));
    m_import->setObjectName(QStringLiteral("settingsImportButton"));
    m_import->setProperty("variant", QStringLiteral("outlined"));
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {m_backup, m_export, m_import})
        flow->addWidget(button);
    layout->addWidget(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsPanelFrame(QStringLiteral("Portabilidade e cópias de segurança"), content));

    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Its errors are reported inside SettingsTransfer, since nobody here awaits them.
    connect(m_backup, &QPushButton::clicked, this, [this] { m_transfer->exportSettings(true); });
    connect(m_export, &QPushButton::clicked, this, [this] { m_transfer->exportSettings(false); });
    connect(m_import, &QPushButton::clicked, this, [this] { m_transfer->importSettings(); });
    // Without this call the buttons would stay enabled for a user who cannot manage until the
    // first notification.
    sync();
}

// All three buttons share one condition, so even an export waits until a running save has ended.
void SettingsDataPanel::sync()
{
    const bool active = m_context.canManage && !m_context.controller.saving();
    for (QPushButton *button : {m_backup, m_export, m_import})
        button->setEnabled(active);
}
