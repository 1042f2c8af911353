#pragma once

#include <QWidget>

// The top bar's search box on wide windows: a clickable field 380 by 36 with
// a search icon, the placeholder and a small "⌘K" hint (a label only: no key
// opens the dialog from it). A click asks for the search dialog.
//
// Object name: "workspaceSearchField".
class WorkspaceSearchField : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceSearchField(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(380, 36); }

    static QString placeholder();

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
