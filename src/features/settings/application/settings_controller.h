#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/setting_validation.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Clock;
class Repository;
class SettingsLocalStore;

// The institution's settings for one workspace: `saved`, as the server last
// gave or accepted them, and `draft`, the working copy the settings screen
// edits. Loads every page of the server's rows, saves the changed keys in
// size-limited batches with an audit entry, remembers the selected category
// and records data operations locally. The two maps never share anything.
//
// Listeners connect to `changed()`; nothing is told after dispose().
class InstitutionSettingsController final : public QObject
{
    Q_OBJECT

public:
    // Not owned: `repository`, `store` and `clock` must outlive the controller
    // and every task it started.
    InstitutionSettingsController(QString actor, QString organizationName, Repository &repository, QString scope,
                                  SettingsLocalStore &store, const Clock &clock, QObject *parent = nullptr);

    const QString &actor() const { return m_actor; }
    const QString &organizationName() const { return m_organizationName; }
    const QString &scope() const { return m_scope; }
    const Json &saved() const { return m_saved; }
    const Json &draft() const { return m_draft; }
    // For the editors that change the draft in place (an image slot, a row of
    // a list); they call emitChanged() themselves.
    Json &editableDraft() { return m_draft; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &message() const { return m_message; }
    const QString &category() const { return m_category; }
    // Grows whenever the draft is replaced or changed from outside the field
    // being typed in, so that editors re-create themselves with its values.
    int revision() const { return m_revision; }
    void increaseRevision() { ++m_revision; }
    bool disposed() const { return m_disposed; }

    // Copies of the audit entries of this controller's lifetime.
    QList<Json> audit() const { return m_auditEntries; }
    bool dirty() const;
    QStringList changedKeys() const;
    std::vector<SettingMessage> validationErrors() const;

    // Reads every page of the server's rows into `saved` and `draft`. Never
    // fails: a failure lands in message().
    QCoro::Task<> load();
    // True when the draft was stored and became `saved`. A refusal or failure
    // lands in message() and leaves both maps as they were.
    QCoro::Task<bool> save();
    // The draft becomes the saved settings again, and the running application
    // shows the saved settings again (the editors may have published the draft).
    void discard();
    void set(const QString &key, Json value);
    void selectCategory(const QString &id);
    void recordOperation(const QString &action);
    // A theme chosen outside the settings screen: kept in both maps and the
    // appearance cache, then sent (unless the load failed). A failed write
    // reaches the caller.
    QCoro::Task<> saveTheme(QString theme);
    void applyOrganizationName(const QString &name);
    void restoreAppearance();
    // Replaces the draft with a settings file's content; raises a FormatError
    // and changes nothing when the file is refused.
    void importJson(const QString &text);
    QString exportJson() const;

    void emitChanged();
    void dispose();

signals:
    void changed();

private:
    QString localKey() const;
    void applyOrganizationNameDefaults(Json &settings) const;
    Json auditEntry(const QString &action, const QString &module, Json changes) const;
    Json changeRecords(const QStringList &keys, const Json &next) const;
    static Json settingsFromRows(const Json &rows);
    void restoreCategory();
    bool remembersCategory() const;

    QString m_actor;
    QString m_organizationName;
    Repository &m_repository;
    QString m_scope;
    SettingsLocalStore &m_store;
    const Clock &m_clock;
    Json m_saved;
    Json m_draft;
    QList<Json> m_auditEntries;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_message;
    QString m_category = QStringLiteral("institution");
    int m_revision = 0;
    bool m_disposed = false;
};
