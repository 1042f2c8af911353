/*
 * Turns one schema section into a framed panel of editors. The editors are created once, in schema
 * order, and live as long as the panel, while the grid that arranges them is replaced whenever the
 * column count changes. Resize events of the grid's host drive that layout; sync() separately
 * passes the enabled state and the validation messages down to the editors.
 */
#include "features/settings/presentation/fields/settings_section_panel.h"

#include "core/widgets/field_grid.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/setting_editor_rules.h"
#include "features/settings/presentation/fields/setting_editors.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

SettingsSectionPanel::SettingsSectionPanel(const SettingsSection &section, SettingsScreenContext &context,
                                           QWidget *parent)
    : SettingsPanel(parent), m_context(context)
{
    setObjectName(QStringLiteral("settingsSection"));
    m_gridHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_gridHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    for (const SettingField &field : section.fields)
        m_editors.append(createSettingEditor(field, context, m_gridHost));
    m_frame = new SettingsPanelFrame(section.title, m_gridHost, nullptr, section.description, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // One column serves until the first resize tells the real width. The stored count starts at 0,
    // so this call is not mistaken for an unchanged layout.
    layOut(1);
    m_gridHost->installEventFilter(this);
    sync();
}

void SettingsSectionPanel::sync()
{
    const InstitutionSettingsController &controller = m_context.controller;
    // Disabling the host reaches the editors inside it, and one that was disabled on its own stays
    // so when the host is enabled again.
    m_gridHost->setEnabled(m_context.canManage && !controller.saving());
    // Computed once for the whole panel, and only after a save attempt.
    const std::vector<SettingMessage> errors =
        m_context.submitted() ? controller.validationErrors() : std::vector<SettingMessage>();
    for (SettingEditor *editor : std::as_const(m_editors))
        editor->sync(errors);
}

bool SettingsSectionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the width the fields are given, inside the frame.
    if (watched == m_gridHost && event->type() == QEvent::Resize)
        layOut(settingsGridColumns(static_cast<QResizeEvent *>(event)->size().width()));
    return SettingsPanel::eventFilter(watched, event);
}

void SettingsSectionPanel::layOut(int columns)
{
    // Resizes that keep the column count end here, including one caused by the new grid itself,
    // which would otherwise rebuild without end.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Moving the editors into a new grid takes the focus from the one being
    // typed in; it is given back once they stand in their new places.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Focus outside the fields is not disturbed by the move, so it is left alone.
    if (focused && !m_gridHost->isAncestorOf(focused))
        focused = nullptr;
    QList<QWidget *> cells;
    for (SettingEditor *editor : std::as_const(m_editors))
        cells.append(editor);
    FieldGrid *old = m_grid;
    m_grid = new FieldGrid(cells, columns, 16, 14, m_gridHost);
    m_gridHost->layout()->addWidget(m_grid);
    // The old grid goes only after the editors have moved out, or it would delete them as its
    // children. It is hidden first because deleteLater() would leave it taking up space until the
    // event loop runs.
    if (old) {
        old->hide();
        old->deleteLater();
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

SettingsPanel *createSectionPanel(const SettingsSection &section, SettingsScreenContext &context, QWidget *parent)
{
    return new SettingsSectionPanel(section, context, parent);
}
