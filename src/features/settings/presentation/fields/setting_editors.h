#pragma once

#include "features/settings/domain/setting_field.h"
#include "features/settings/domain/setting_validation.h"

#include <QWidget>
#include <vector>

struct SettingsScreenContext;

// The editor of one schema field, chosen by settingEditorKind(). It keeps its
// widgets for as long as it lives: sync() shows the draft's value in place and
// never replaces the text of an input that has the focus, so typing keeps its
// cursor. Every user edit goes through setting_edits.
//
// Object names, by the field's key: "<key>Input" for the input (line or text
// edit, switch, drop-down, colour field, date field, icon colours editor),
// "<key>Error" for the validation message of a text field, "<key>Hint" for
// its information icon.
class SettingEditor : public QWidget
{
    Q_OBJECT

public:
    SettingEditor(SettingField field, SettingsScreenContext &context, QWidget *parent = nullptr);

    const SettingField &field() const { return m_field; }

    // `errors`: the validation messages to show, empty unless a save was
    // attempted.
    virtual void sync(const std::vector<SettingMessage> &errors) = 0;

protected:
    // The draft's value of the field's key; null when absent.
    const Json &draftValue() const;
    SettingsScreenContext &context() const { return m_context; }

private:
    SettingField m_field;
    SettingsScreenContext &m_context;
};

SettingEditor *createSettingEditor(const SettingField &field, SettingsScreenContext &context,
                                   QWidget *parent = nullptr);
