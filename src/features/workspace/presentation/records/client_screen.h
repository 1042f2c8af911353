#pragma once

#include "features/workspace/presentation/records/row_action_runner.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class CreditActions;
class QPushButton;
class RecordsList;
class SegmentedButton;
class WorkspaceHost;

// The client categories, as (route, label), in the order they are offered.
const QList<QPair<QString, QString>> &clientCategories();

// The label of the category a client route lists ("Indivíduos" for any
// other route).
QString clientCategoryLabel(const QString &route);

// The add button's text on a client route.
QString clientAddLabel(const QString &route);

// The screen of the four client routes until their full screen exists: the
// category choice, the add button of the category (disabled while the page
// is busy; it opens the page's creation form) and the page's rows as a
// generic list.
//
// Object names: segments "segment_" + route, the button "clientAddButton";
// see RecordsList for the list.
class ClientScreen : public QWidget
{
    Q_OBJECT

public:
    // Everything given must outlive the screen.
    ClientScreen(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks,
                 QWidget *parent = nullptr);

    void sync(int offset, bool loading);

    SegmentedButton *categories() const { return m_categories; }
    QPushButton *addButton() const { return m_add; }
    RecordsList *list() const { return m_list; }

signals:
    void pageRequested(int offset);

private:
    WorkspaceHost &m_host;
    SegmentedButton *m_categories;
    QPushButton *m_add;
    RecordsList *m_list;
    bool m_syncing = false;
};
