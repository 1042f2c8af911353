#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <vector>

class QTableView;
class RecordsTableModel;

// The table card of a generic list: one line per row (at most two lines of
// text a cell) and a menu button per row offering that row's actions.
//
// Object names: the view "recordsTable", the menu button of row n
// "recordActions" + n.
class RecordsTable : public QWidget
{
    Q_OBJECT

public:
    explicit RecordsTable(QWidget *parent = nullptr);

    // Replaces the rows; `route` and `role` (the normalised role code)
    // decide each row's menu.
    void setRows(std::vector<Json> rows, const QString &route, const QString &role);

    const RecordsTableModel &model() const { return *m_model; }
    QTableView *view() const { return m_view; }
    QToolButton *menuButton(int row) const;

signals:
    // An entry of row `row`'s menu was chosen.
    void actionChosen(const QString &action, int row);

private:
    void buildMenus(const QString &route, const QString &role);

    RecordsTableModel *m_model;
    QTableView *m_view;
    QList<QPointer<QToolButton>> m_buttons;
};
