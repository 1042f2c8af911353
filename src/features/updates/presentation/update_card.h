#pragma once

#include "features/updates/domain/app_update.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class DialogService;
class QLabel;
class UpdateChecker;
class UrlLauncher;

// Hands the update's download address to the system; the launcher's answer
// is not looked at.
QCoro::Task<> openAppUpdate(UrlLauncher &launcher, AppUpdate update);

// The manual check from the side bar's version line: runs a check and, while
// `context` is still shown, answers "Orbalend actualizado" (also when the
// catalogue is unreachable) or offers the update with "Mais tarde" and
// "Descarregar". Completes when the dialogs are closed. `siteName` is the
// maker's web site name the offer names.
QCoro::Task<> checkForUpdates(DialogService &dialogs, QPointer<QWidget> context, const UpdateChecker &checker,
                              UrlLauncher &launcher, QString siteName);

// The text of the offer dialog for `update`.
QString updateOfferText(const AppUpdate &update, const QString &siteName);

// The side bar's card: when first shown it checks once, and while it has an
// update it offers it ("Nova versão disponível"); a tap opens the download.
// Without an update (also while the check runs) it takes no space.
//
// Object names: "updateCard", "updateCardTitle", "updateCardLabel".
class UpdateCard : public QWidget
{
    Q_OBJECT

public:
    // `checker` and `launcher` must outlive the card.
    UpdateCard(const UpdateChecker &checker, UrlLauncher &launcher, QWidget *parent = nullptr);

    const std::optional<AppUpdate> &update() const { return m_update; }
    bool checked() const { return m_checked; }

signals:
    // The check ended (with or without an update).
    void checkFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> runCheck();
    void sync();

    const UpdateChecker &m_checker;
    UrlLauncher &m_launcher;
    bool m_started = false;
    bool m_checked = false;
    std::optional<AppUpdate> m_update;
    QWidget *m_content;
    QLabel *m_title;
    QLabel *m_label;
    QLabel *m_icon;
};
