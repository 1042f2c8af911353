#pragma once

#include "features/settings/domain/settings_section.h"
#include "features/settings/presentation/settings_panel.h"

#include <QList>

class FieldGrid;
class SettingEditor;
class SettingsPanelFrame;

// The panel of one schema section: its title, description and one editor per
// field, each writing into the controller's draft.
SettingsPanel *createSectionPanel(const SettingsSection &section, SettingsScreenContext &context,
                                  QWidget *parent = nullptr);

// The miniature application window of the appearance category, painted from
// the draft; none where the category shows no preview.
SettingsPanel *createInterfacePreview(SettingsScreenContext &context, QWidget *parent = nullptr);

// The examples of the selected date, money, telephone and time-zone formats,
// for the regional category.
SettingsPanel *createRegionalPreview(SettingsScreenContext &context, QWidget *parent = nullptr);

// The section panel as createSectionPanel() builds it. Its fields keep schema
// order in a grid of 3, 2 or 1 columns by the width at hand; the editors are
// made inert while the user may not manage the settings or a save runs.
class SettingsSectionPanel final : public SettingsPanel
{
    Q_OBJECT

public:
    SettingsSectionPanel(const SettingsSection &section, SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;

    const QList<SettingEditor *> &editors() const { return m_editors; }
    SettingsPanelFrame *frame() const { return m_frame; }
    // Columns of the field grid as laid out now.
    int columns() const { return m_columns; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut(int columns);

    SettingsScreenContext &m_context;
    QList<SettingEditor *> m_editors;
    SettingsPanelFrame *m_frame;
    QWidget *m_gridHost;
    FieldGrid *m_grid = nullptr;
    int m_columns = 0;
};
