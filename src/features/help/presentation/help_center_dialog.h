#pragma once

#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

class DialogService;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The help centre: the four steps of a credit operation and the frequently
// asked questions, searchable and filtered by category. Each question opens
// to show its answer; its open state follows the question when the filter
// changes. Everything is local.
//
// Object names: "helpCloseButton", "helpSearchEdit", "helpClearButton",
// "helpCategory_<n>" (0 = "Todos"), "helpCountLine", "helpNoMatch",
// "helpShowAllButton", "helpQuestion" (one per question shown),
// "helpQuestionHeader", "helpAnswer".
class HelpCenterDialog : public PanelDialog
{
    Q_OBJECT

public:
    explicit HelpCenterDialog(QWidget *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    void setSearchText(const QString &text);
    // The questions shown now, in order.
    QStringList shownQuestions() const;
    bool isOpen(const QString &question) const { return m_open.contains(question); }
    void setOpen(const QString &question, bool open);

    // The dialog's size over a window of `window` size: at most 820 by 760,
    // inside margins of 16 left and right and 24 above and below.
    static QSize sizeFor(const QSize &window);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();

    QString m_category;
    QSet<QString> m_open;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QList<QPushButton *> m_chips;
    QLabel *m_count;
    QWidget *m_noMatch;
    QVBoxLayout *m_questions;
};

// Opens the help centre over `parent` (a click outside does not close it)
// and completes when it is closed.
QCoro::Task<> showHelpCenter(DialogService &dialogs, QPointer<QWidget> parent);
