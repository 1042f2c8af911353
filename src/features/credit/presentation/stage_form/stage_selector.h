#pragma once

#include "core/widgets/panel_dialog.h"
#include "features/credit/presentation/stage_form/selector_items.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class DialogService;
class QLabel;
class QLineEdit;
class QListWidget;
class TapLineEdit;

// Which stage form picker: the process and authoriser pickers, or the
// client picker with its own words.
enum class SelectorKind { Searchable, Client };

// The object names of a picker: the dialog's own, and the prefix of its
// parts' names ("Title", "Search", "List", "Empty" and "Close" follow it).
struct SelectorNames
{
    QString dialog = QStringLiteral("stageSelectorDialog");
    QString parts = QStringLiteral("stageSelector");
};

// The list in which a credit form's picker is chosen: a search box (empty at
// every opening) over the entries whose text holds it, the current entry
// highlighted. A row finishes it accepted with that entry; "Fechar" rejects.
// The stage forms and the financing request editor pick from it alike.
//
// Object names, by default: "stageSelectorDialog", "stageSelectorSearch",
// "stageSelectorList" (each row's key under Qt::UserRole),
// "stageSelectorEmpty", "stageSelectorClose".
class StageSelectorDialog : public PanelDialog
{
    Q_OBJECT

public:
    StageSelectorDialog(SelectorKind kind, const QString &label, QList<SelectorItem> items, QString currentKey,
                        QWidget *parent, const SelectorNames &names = {});

    const std::optional<SelectorItem> &chosen() const { return m_chosen; }
    // The entries listed now.
    const QList<SelectorItem> &shown() const { return m_shown; }

private:
    void sync();

    SelectorKind m_kind;
    QString m_label;
    QList<SelectorItem> m_items;
    QList<SelectorItem> m_shown;
    QString m_currentKey;
    std::optional<SelectorItem> m_chosen;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};

// The form field of a picker: reads like an input with the chosen entry as
// its text, a search mark at its end and its message under it; a tap opens
// the list. Object names: `name`, its input `name` + "Input", its message
// `name` + "Error".
class StageSelectorField : public QWidget
{
    Q_OBJECT

public:
    // `dialogs` must outlive the field.
    StageSelectorField(DialogService &dialogs, SelectorKind kind, const QString &label, const QString &name,
                       QWidget *parent = nullptr);

    void setItems(QList<SelectorItem> items) { m_items = std::move(items); }
    void setValue(const QString &key, const QString &text);
    void setMessage(const std::optional<QString> &message);
    QString text() const;
    QString message() const;

    // Opens the list; a chosen entry becomes the value and is announced.
    QCoro::Task<> openList();

signals:
    void chosen(const QString &key);

private:
    DialogService &m_dialogs;
    SelectorKind m_kind;
    QString m_label;
    QList<SelectorItem> m_items;
    QString m_key;
    TapLineEdit *m_input;
    QLabel *m_message;
};
