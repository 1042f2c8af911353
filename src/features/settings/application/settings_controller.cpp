/*
 * Keeps a saved map and a draft and moves data between them, the server and the local store.
 * load() fills both from the server's rows, edits go to the draft, and save() checks the draft,
 * sends what differs and makes it the saved map only after the last batch is accepted. The
 * controller can be destroyed while a request is pending, so load() and save() test a QPointer
 * after each wait before they touch a member. Listeners hear of changes through emitChanged().
 */
#include "features/settings/application/settings_controller.h"

#include "features/settings/application/appearance_cache.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_batches.h"
#include "features/settings/application/settings_file.h"
#include "features/settings/application/settings_local_store.h"
#include "features/settings/application/settings_maps.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/settings_schema.h"

#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

#include <QPointer>

namespace {

// Serves as both the request's limit and the test for the last page in load(); the two must stay
// equal.
constexpr int kPageSize = 100;
// The map has under two hundred keys; a server that keeps answering full
// pages past this is repeating itself, and the load stops as failed.
constexpr int kMaximumPages = 100;

const QString loadFailure = QStringLiteral(
    "Não foi possível ler as definições locais. Tente novamente; os dados guardados não foram substituídos.");
const QString batchPath = QStringLiteral("/organization-settings/batch");

// The identity keys that still hold their placeholders take the
// organisation's name.
void fillPlaceholders(Json &settings, const QString &organizationName)
{
    // Only a value equal to its placeholder is replaced, so a name entered by the institution
    // stays and a second call with another name changes nothing already filled.
    const Json organization(organizationName.toStdString());
    if (settings.value("tradeName", Json()) == Json(kPlaceholderTradeName))
        settings["tradeName"] = organization;
    if (settings.value("legalName", Json()) == Json(kPlaceholderLegalName))
        settings["legalName"] = organization;
    if (settings.value("accountHolder", Json()) == Json(""))
        settings["accountHolder"] = organization;
}

QString textOf(const Json &value)
{
    return value.is_string() ? fromJsonText(value.get_ref<const std::string &>()) : readValueText(value);
}

// The rows of one page: a list, or {"data": list}.
const Json &pageRows(const Json &answer)
{
    // The result refers into `answer`, which must outlive it; load() keeps the answer in a local
    // for that reason.
    if (answer.is_array())
        return answer;
    const Json &data = fieldOf(answer, "data");
    if (answer.is_object() && data.is_array())
        return data;
    throw FormatError(QStringLiteral("settings answer"));
}

} // namespace

InstitutionSettingsController::InstitutionSettingsController(QString actor, QString organizationName,
                                                             Repository &repository, QString scope,
                                                             SettingsLocalStore &store, const Clock &clock,
                                                             QObject *parent)
    : QObject(parent),
      m_actor(std::move(actor)),
      m_organizationName(std::move(organizationName)),
      m_repository(repository),
      m_scope(std::move(scope)),
      m_store(store),
      m_clock(clock),
      m_saved(defaultSettings()),
      m_draft(defaultSettings())
{
    // Both maps get the same treatment, so a new controller does not count as dirty.
    applyOrganizationNameDefaults(m_saved);
    applyOrganizationNameDefaults(m_draft);
}

bool InstitutionSettingsController::dirty() const
{
    // Compares the JSON texts, under which 1 and 1.0 differ although == on the values calls them
    // equal.
    return m_draft.dump() != m_saved.dump();
}

QStringList InstitutionSettingsController::changedKeys() const
{
    return changedSettingKeys(m_draft, m_saved);
}

std::vector<SettingMessage> InstitutionSettingsController::validationErrors() const
{
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::validationErrors(m_draft);
}

QCoro::Task<> InstitutionSettingsController::load()
{
    const QPointer<InstitutionSettingsController> self = this;
    try {
        Json rows = Json::array();
        for (int page = 0;; ++page) {
            // Reached after 100 full pages, that is 10000 rows; the throw ends in the catch below
            // as a failed load.
            if (page == kMaximumPages)
                throw FormatError(QStringLiteral("settings pages"));
            // Page 2 asks for offset 200.
            const QString path = QStringLiteral("/organization-settings?limit=%1&offset=%2").arg(kPageSize).arg(page * kPageSize);
            const Json answer = co_await m_repository.get(path);
            if (!self)
                co_return;
            const Json &pageOfRows = pageRows(answer);
            for (const Json &row : pageOfRows)
                rows.push_back(row);
            // A short page is the last. 250 rows take three requests, the third giving 50; exactly
            // 200 rows also take three, the third giving none.
            if (pageOfRows.size() < std::size_t(kPageSize))
                break;
        }
        // The maps change only after all pages have arrived, so a failed request leaves them as
        // they were.
        m_saved = normalizeSettings(settingsFromRows(rows));
        applyOrganizationNameDefaults(m_saved);
        m_draft = copySettings(m_saved);
        cacheAppearance(m_store, m_saved);
        restoreCategory();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // The message has a second effect: while it stands, saveTheme() does not send.
        m_message = loadFailure;
    }
    // Success and failure both pass here, so loading() ends either way.
    m_loading = false;
    emitChanged();
}

Json InstitutionSettingsController::settingsFromRows(const Json &rows)
{
    static const std::string assetPrefix = "asset.";
    Json settings = Json::object();
    for (const Json &row : rows) {
        if (!row.is_object())
            throw FormatError(QStringLiteral("settings row"));
        const std::string key = textOf(fieldOf(row, "key")).toStdString();
        const Json &value = fieldOf(row, "value");
        // Undoes the naming of settingsBatches(): the row "asset.x" becomes entry "x" of the
        // "assets" object. For a repeated key the later row wins.
        if (key.starts_with(assetPrefix)) {
            // operator[] adds a missing "assets" as null, which this test then turns into an
            // object.
            if (!settings["assets"].is_object())
                settings["assets"] = Json::object();
            settings["assets"][key.substr(assetPrefix.size())] = value;
        } else {
            settings[key] = value;
        }
    }
    return settings;
}

bool InstitutionSettingsController::remembersCategory() const
{
    // Asks the saved map, so switching the option in the draft has no effect until it is saved.
    // Only a JSON true counts, not the text "true".
    return m_saved.value("rememberCategory", Json()) == Json(true);
}

void InstitutionSettingsController::restoreCategory()
{
    const std::optional<QString> remembered = m_store.read(localKey() + QStringLiteral(".category"));
    // A stored id that the schema does not know is ignored and the current category stays.
    if (remembered && remembersCategory() && findSettingsCategory(*remembered))
        m_category = *remembered;
}

QCoro::Task<bool> InstitutionSettingsController::save()
{
    // Nothing waits between this test and setting m_saving, so a second call during a running save
    // returns here.
    if (m_saving || !dirty())
        co_return false;
    if (!validationErrors().empty()) {
        m_message = QStringLiteral("Existem campos inválidos. Reveja os campos assinalados.");
        emitChanged();
        co_return false;
    }
    const Json normalized = normalizeSettings(m_draft);
    try {
        // The normalized draft is wrapped like a settings file so that it passes the same check as
        // an import.
        Json file = Json::object();
        file["version"] = 1;
        file["settings"] = normalized;
        validateImport(file);
    } catch (const FormatError &refusal) {
        m_message = refusal.message();
        emitChanged();
        co_return false;
    }

    const QPointer<InstitutionSettingsController> self = this;
    m_saving = true;
    m_message.reset();
    emitChanged();

    // One snapshot serves for the batches, the audit entry and the new saved map, so the three
    // agree.
    const Json next = copySettings(normalized);
    const QStringList keys = changedSettingKeys(next, m_saved);
    // Built before sending because the "before" values come from m_saved, which is replaced on
    // success.
    const Json entry = auditEntry(QStringLiteral("Actualização de definições"),
                                  QStringLiteral("Definições institucionais"), changeRecords(keys, next));
    std::exception_ptr failure;
    try {
        // All batches are built before the first write, so an oversized image stops the save with
        // nothing sent. If the second of three writes fails, the first is already on the server;
        // m_saved stays old, so the next save sends all the changed keys again.
        const std::vector<Json> batches = settingsBatches(keys, next, m_saved);
        for (const Json &batch : batches) {
            Json body = Json::object();
            body["settings"] = batch;
            body["reason"] = "Actualização de definições";
            co_await m_repository.write(QStringLiteral("POST"), batchPath, std::move(body));
            if (!self)
                co_return false;
        }
    } catch (...) {
        // Kept until after the block, so that one test of `self` covers both outcomes before
        // members are used.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    m_saving = false;
    if (failure) {
        const QString reason = feedbackMessage(failure);
        m_message = reason.isEmpty()
            ? QStringLiteral("Não foi possível guardar. As alterações continuam disponíveis para tentar novamente.")
            : QStringLiteral("Não foi possível guardar: ") + reason;
        emitChanged();
        co_return false;
    }
    m_saved = next;
    m_draft = copySettings(next);
    cacheAppearance(m_store, m_saved);
    m_auditEntries << entry;
    // Normalizing may have altered what was typed; the new revision makes the editors show the
    // stored values.
    ++m_revision;
    emitChanged();
    co_return true;
}

void InstitutionSettingsController::discard()
{
    m_draft = copySettings(m_saved);
    ++m_revision;
    emitChanged();
    // The field editors publish the draft as it is typed; what runs must be
    // what is saved once the draft is gone.
    applyInstitutionSettings(copySettings(m_saved));
}

void InstitutionSettingsController::set(const QString &key, Json value)
{
    // These two keys are mirrored in the rows of "signers": "signer" in each row's "name",
    // "signerRole" in its "position".
    const char *rowField = key == u"signer" ? "name" : key == u"signerRole" ? "position" : nullptr;
    const std::string name = key.toStdString();
    if (rowField && m_draft.contains("signers") && m_draft["signers"].is_array()) {
        // Copied while the draft still holds the old value, which is what rows are matched
        // against. Changing "signer" from "A" to "B" renames the rows called "A" and leaves a row
        // called "C" alone.
        const Json current = fieldOf(m_draft, name);
        for (Json &row : m_draft["signers"]) {
            if (row.is_object() && row.contains(rowField) && row[rowField] == current)
                row[rowField] = value;
        }
    }
    // Moves the value away, so it must follow the loop that copies it.
    m_draft[name] = std::move(value);
    emitChanged();
}

void InstitutionSettingsController::selectCategory(const QString &id)
{
    m_category = id;
    emitChanged();
    if (remembersCategory())
        m_store.write(localKey() + QStringLiteral(".category"), id);   // a refusal only forgets the choice
}

void InstitutionSettingsController::recordOperation(const QString &action)
{
    // Writes one whole record: the saved settings, the entries so far and the new one. Entries
    // added by save() live in memory until a record like this takes them along.
    const Json entry = auditEntry(action, QStringLiteral("Dados e integrações"), Json::array());
    Json record = Json::object();
    record["version"] = 1;
    record["settings"] = m_saved;
    Json entries = Json::array();
    for (const Json &each : m_auditEntries)
        entries.push_back(each);
    entries.push_back(entry);
    record["audit"] = std::move(entries);
    bool stored = false;
    try {
        stored = m_store.write(localKey(), QString::fromStdString(record.dump()));
    } catch (const std::exception &) {
        stored = false;
    }
    // The entry joins the list only once it is stored, so audit() does not show an operation that
    // the store refused.
    if (stored)
        m_auditEntries << entry;
    else
        m_message = QStringLiteral("A operação foi concluída, mas não foi possível guardar o histórico local.");
    emitChanged();
}

QCoro::Task<> InstitutionSettingsController::saveTheme(QString theme)
{
    // Set in both maps, so the theme does not appear as an unsaved change.
    m_saved["theme"] = theme.toStdString();
    m_draft["theme"] = theme.toStdString();
    // A copy of the map the application runs with, which may hold a published draft and so differ
    // from m_saved.
    Json applied = appliedInstitutionSettings();
    applied["theme"] = theme.toStdString();
    cacheAppearance(m_store, applied);
    emitChanged();
    // A standing message ends the task here, with the theme kept on this device.
    if (m_message)
        co_return;
    Json row = Json::object();
    row["key"] = "theme";
    row["value"] = theme.toStdString();
    Json body = Json::object();
    body["settings"] = Json::array({row});
    body["reason"] = "Alteração do tema";
    // No member is used after this wait, so no QPointer is needed; an exception goes to whoever
    // awaits the task.
    co_await m_repository.write(QStringLiteral("POST"), batchPath, std::move(body));
}

void InstitutionSettingsController::applyOrganizationName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // Has to be a copy taken now, since the next call may overwrite the saved trade name. If both
    // maps hold the placeholder, the saved one takes the new name, the draft still equals this
    // copy and follows, and no unsaved change appears.
    const Json previousSavedTradeName = fieldOf(m_saved, "tradeName");
    fillPlaceholders(m_saved, trimmed);
    // A draft whose trade name was never edited follows the saved one, which
    // takes the organisation's name only in place of the placeholder. A trade
    // name of the institution's own is never swapped for the registration
    // name: that would show as an unsaved change at every sign-in, and the
    // next save would write it back over the institution's choice.
    if (fieldOf(m_draft, "tradeName") == previousSavedTradeName)
        m_draft["tradeName"] = fieldOf(m_saved, "tradeName");
    fillPlaceholders(m_draft, trimmed);
    emitChanged();
}

void InstitutionSettingsController::applyOrganizationNameDefaults(Json &settings) const
{
    const QString name = m_organizationName.trimmed();
    if (!name.isEmpty())
        fillPlaceholders(settings, name);
}

void InstitutionSettingsController::restoreAppearance()
{
    const Json defaults = defaultSettings();
    if (const SettingsCategory *appearance = findSettingsCategory(QStringLiteral("appearance"))) {
        for (const SettingsSection &section : appearance->sections) {
            for (const SettingField &field : section.fields) {
                const std::string key = field.key.toStdString();
                // at() throws on a missing key, so every field of the appearance category needs an
                // entry in defaultSettings(). The further keys of appearanceKeys(), such as the
                // trade name, are not reset by this loop unless the category itself lists them.
                m_draft[key] = defaults.at(key);
            }
        }
    }
    ++m_revision;
    emitChanged();
}

void InstitutionSettingsController::importJson(const QString &text)
{
    // Read into a local first, so a throw leaves draft and revision alone. The saved map is not
    // touched: the import stays a draft until save().
    Json imported = importSettingsText(text);
    m_draft = std::move(imported);
    ++m_revision;
    emitChanged();
}

QString InstitutionSettingsController::exportJson() const
{
    // Unsaved edits of the draft are not exported.
    return exportSettingsText(m_saved);
}

void InstitutionSettingsController::emitChanged()
{
    // dispose() silences only the signal; a task still running goes on updating the members.
    if (!m_disposed)
        emit changed();
}

void InstitutionSettingsController::dispose()
{
    m_disposed = true;
}

QString InstitutionSettingsController::localKey() const
{
    // Keeps the records of different scopes apart. The bare key holds the operation record, and
    // with ".category" added it holds the selected category.
    return QStringLiteral("institution.demo.v1.") + m_scope;
}

Json InstitutionSettingsController::auditEntry(const QString &action, const QString &module, Json changes) const
{
    // One clock reading feeds both the id and the time, so they describe the same instant. The id
    // is in microseconds, its last three digits zero; the time is local and carries no offset.
    const QDateTime now = m_clock.nowUtc();
    const QDateTime local = now.toLocalTime();
    Json entry = Json::object();
    entry["id"] = QString::number(now.toMSecsSinceEpoch() * 1000).toStdString();
    entry["actor"] = m_actor.toStdString();
    entry["action"] = action.toStdString();
    entry["module"] = module.toStdString();
    const QString at = local.date().toString(Qt::ISODate) + u'T' + local.time().toString(QStringLiteral("HH:mm:ss.zzz"));
    entry["at"] = at.toStdString();
    entry["changes"] = std::move(changes);
    return entry;
}

Json InstitutionSettingsController::changeRecords(const QStringList &keys, const Json &next) const
{
    Json changes = Json::array();
    for (const QString &key : keys) {
        const std::string name = key.toStdString();
        Json change = Json::object();
        change["field"] = name;
        // Fixed texts stand in for the pictures, which keeps the image data out of the audit
        // entry.
        if (key == u"assets") {
            change["before"] = "Identidade anterior";
            change["after"] = "Identidade actualizada";
        } else {
            change["before"] = fieldOf(m_saved, name);
            change["after"] = fieldOf(next, name);
        }
        changes.push_back(std::move(change));
    }
    return changes;
}
