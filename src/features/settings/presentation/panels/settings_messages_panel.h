#pragma once

#include "features/settings/presentation/panels/settings_special_panel.h"

#include "core/domain/json.h"

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

// One card of a message template: the event, its channel and whether it is
// active; opened, the text as a client would read it and the buttons that
// edit it and test it.
//
// Object names: "messageCard", "messageTitle", "messageSubtitle",
// "messageToggle", "messageBody", "messageEdit", "messageTest".
class SettingsMessageCard final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsMessageCard(QWidget *parent = nullptr);

    void setRecord(const Json &record, const QString &renderedBody, bool editable);
    bool isOpen() const;
    void setOpen(bool open);

    QString title() const;
    QString subtitle() const;
    QString renderedBody() const;

signals:
    void editRequested();
    void testRequested();

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_toggle;
    QWidget *m_content;
    QLabel *m_body;
    QPushButton *m_edit;
    QPushButton *m_test;
};

// The message templates of the draft's "messages" list, one card each.
class SettingsMessagesPanel final : public SettingsSpecialPanel
{
    Q_OBJECT

public:
    explicit SettingsMessagesPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;

    const std::vector<SettingsMessageCard *> &cards() const { return m_cards; }

signals:
    // "Testar pré-visualização" on the card of this record.
    void testRequested(const Json &record);

private:
    SettingsScreenContext &m_context;
    std::vector<SettingsMessageCard *> m_cards;
};
