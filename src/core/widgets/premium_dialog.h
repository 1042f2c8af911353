#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <optional>

class QLabel;
class QScrollArea;

// The large frame of record details, previews and reviews: a header with the
// icon, title, optional subtitle and a close button, a scrolling body, and a
// footer with the callers' actions when there are any. Escape does not close
// it; its close button and the callers' actions do.
class PremiumDialog : public QDialog
{
    Q_OBJECT

public:
    PremiumDialog(const QString &title, QWidget *body, QList<QWidget *> actions, const QIcon &icon,
                  std::optional<QString> subtitle, int maxWidth, QWidget *parent);

    QWidget *body() const { return m_body; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_body;
};
