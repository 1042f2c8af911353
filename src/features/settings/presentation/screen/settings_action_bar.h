#pragma once

#include <QWidget>

class OrbalendProgressIndicator;
class QPushButton;
class SettingsBadge;

// The row under the header: how many changes are unsaved, and review,
// discard and save. Its items wrap on a narrow screen.
//
// Object names: "settingsChangesBadge", "settingsReviewButton",
// "settingsDiscardButton", "settingsSaveButton".
class SettingsActionBar final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsActionBar(QWidget *parent = nullptr);

    void sync(bool dirty, int changedCount, bool saving, bool canManage);

signals:
    void reviewRequested();
    void discardRequested();
    void saveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeSpinner();

    SettingsBadge *m_badge;
    QPushButton *m_review;
    QPushButton *m_discard;
    QPushButton *m_save;
    OrbalendProgressIndicator *m_spinner;
    bool m_saving = false;
};
