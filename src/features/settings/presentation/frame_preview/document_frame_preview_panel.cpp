/*
 * Builds the preview panel around one piece of state, the chosen document kind. A chip click or a
 * call to selectDocumentKind stores the kind and runs sync, which checks the matching chip and
 * hands the controller's draft, the kind and the day to the page. The export button passes the
 * same kind to the transfer object. The constructor calls sync last, because sync needs the chips,
 * the button and the page to exist.
 */
#include "features/settings/presentation/frame_preview/document_frame_preview_panel.h"

#include "features/settings/presentation/frame_preview/document_frame_geometry.h"
#include "features/settings/presentation/frame_preview/document_frame_page.h"
#include "features/settings/presentation/transfer/settings_transfer.h"
#include "features/settings/presentation/transfer/transfer_icons.h"

#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"

#include "core/widgets/chip_button.h"
#include "core/widgets/flow_layout.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char *kScreenKindProperty = "documentPreviewKind";

} // namespace

DocumentFramePreviewPanel::DocumentFramePreviewPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsPanel(parent), m_context(context), m_transfer(new SettingsTransfer(context, this)),
      m_page(new DocumentFramePage), m_export(new QPushButton(QStringLiteral("Exportar pré-visualização")))
{
    setObjectName(QStringLiteral("documentFramePreviewPanel"));
    // The kind chosen belongs to the screen: a panel built anew (another
    // category, a replaced draft) shows the kind the user last chose there.
    if (parent && parent->property(kScreenKindProperty).isValid())
        m_documentKind = parent->property(kScreenKindProperty).toString();
    m_export->setObjectName(QStringLiteral("documentPreviewExportButton"));
    m_export->setProperty("variant", QStringLiteral("outlined"));
    m_export->setIcon(transfer_icons::icon(transfer_icons::document));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &kind : document_frame::documentKinds()) {
        auto *chip = new ChipButton(kind, true);
        chip->setObjectName(QStringLiteral("documentKindChip_") + kind);
        chip->setProperty("documentKind", kind);
        flow->addWidget(chip);
        // The click handler below copies the kind, because the loop's reference ends with its
        // iteration.
        m_chips << chip;
        // The selected chip stays selected when tapped again.
        connect(chip, &QPushButton::clicked, this, [this, kind] { selectDocumentKind(kind); });
    }
    layout->addWidget(chips);
    layout->addWidget(m_page);
    layout->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsPanelFrame(QStringLiteral("Pré-visualização A4 em tempo real"), content, m_export));

    // The kind is read at the click, so the export follows the chip chosen last and not the kind
    // at construction.
    connect(m_export, &QPushButton::clicked, this, [this] { m_transfer->exportDocument(m_documentKind); });
    sync();
}

// Stores the kind on the current parent widget, while the constructor reads it from the parent it
// was given, so the choice carries over only between panels that share a parent. Without a parent
// it lasts as long as this panel.
void DocumentFramePreviewPanel::selectDocumentKind(const QString &kind)
{
    m_documentKind = kind;
    if (parentWidget())
        parentWidget()->setProperty(kScreenKindProperty, kind);
    sync();
}

void DocumentFramePreviewPanel::setToday(QDate today)
{
    m_today = today;
    sync();
}

void DocumentFramePreviewPanel::sync()
{
    const bool active = m_context.canManage && !m_context.controller.saving();
    for (ChipButton *chip : m_chips) {
        // The state comes from m_documentKind and not from the click, which clears the other
        // chips. A kind that matches no chip leaves them all unchecked.
        chip->setChecked(chip->property("documentKind").toString() == m_documentKind);
        chip->setEnabled(active);
    }
    m_export->setEnabled(active);
    m_page->setDocument(m_context.controller.draft(), m_documentKind, m_today);
}
