#pragma once

#include "features/settings/presentation/settings_panel.h"

// A fixed notice among a category's panels; nothing in it follows the draft.
// Object name: "settingsNoticePanel".
class SettingsNoticePanel final : public SettingsPanel
{
    Q_OBJECT

public:
    explicit SettingsNoticePanel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void sync() override {}

private:
    QString m_text;
};
