#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class DialogService;
class FileService;
class InstitutionSettingsController;
struct SettingsScreenContext;

// Moves settings and pictures between the settings screen and files: the
// export of the saved settings (JSON or CSV) and the local backup, the import
// of a settings file into the draft, the identity pictures, the
// demonstration PDF, and the read-only message test and audit details. Every
// outcome ends in one feedback dialog over `screen`; when the screen is gone
// after a wait, the operation stops without a word and changes nothing.
class SettingsTransfer : public QObject
{
    Q_OBJECT

public:
    // `screen` is the widget the dialogs stand over; the controller and the
    // services of `context` must outlive every task started here.
    SettingsTransfer(SettingsScreenContext &context, QWidget *screen);

    // The saved settings, never the draft, as JSON (always for a backup) or
    // as CSV when the draft's export format says so.
    QCoro::Task<> exportSettings(bool backup = false);
    // A settings file, checked whole, into the draft after a confirmation.
    // Nothing is sent: the next save stores and audits it.
    QCoro::Task<> importSettings();

    // True while a picture is being picked and read; one at a time.
    bool pickingImage() const { return m_pickingImage; }
    // A picture into the draft's `slot`, published at once to the running
    // application.
    QCoro::Task<> pickAsset(QString slot);
    // The asset entry of a picked picture; none when cancelled or refused
    // (the refusal is reported).
    QCoro::Task<std::optional<Json>> readImage(QString slot);
    // Takes `slot` out of the draft and out of the running application.
    void removeAsset(const QString &slot);

    // The demonstration PDF of `documentType` ("Contrato", …).
    QCoro::Task<> exportDocument(QString documentType);
    // A message template as its recipient would read it; nothing is sent.
    QCoro::Task<> messageTest(Json record);
    // One entry of the settings history with its values before and after.
    QCoro::Task<> auditDetails(Json entry);

signals:
    void pickingImageChanged(bool picking);

private:
    QCoro::Task<> toast(QString message);
    void setPickingImage(bool picking);

    InstitutionSettingsController &m_controller;
    DialogService &m_dialogs;
    FileService &m_files;
    QPointer<QWidget> m_screen;
    bool m_pickingImage = false;
};

// The settings file's name: "definicoes_institucionais.json" and the like.
QString settingsExportFileName(bool backup, bool csv);
// The demonstration PDF's name: "previsualizacao_" + the lower-cased kind + ".pdf".
QString documentPreviewFileName(const QString &documentType);
// The largest settings file accepted, in bytes.
inline constexpr qint64 kSettingsFileMaximumBytes = 16000000;
