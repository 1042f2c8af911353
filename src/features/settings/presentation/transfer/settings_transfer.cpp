/*
 * Runs the dialogs and file operations of the settings screen as coroutines: export, import,
 * picture picking, document preview and two dialogs that only show. Each file operation asks for a
 * path, works on the controller and ends with a message, while a cancelled choice ends silently.
 * The object is a child of the screen and can be destroyed during any wait. The coroutines
 * therefore copy the references they need beforehand and check a QPointer to themselves before
 * touching members again. Imports and pictures change the draft only; saving is left to the user.
 */
#include "features/settings/presentation/transfer/settings_transfer.h"

#include "features/settings/presentation/transfer/asset_image.h"
#include "features/settings/domain/sample_message.h"
#include "features/settings/domain/setting_key_label.h"
#include "features/settings/presentation/transfer/settings_csv.h"
#include "features/settings/presentation/transfer/transfer_icons.h"
#include "features/settings/presentation/settings_panel.h"

#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_file.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/files/export_file.h"
#include "core/widgets/detail_fields.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/expansion_tile.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/premium_dialog.h"
#include "doc/frame/institution_document.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

// Null is caught here, so readValueText only receives real values and an empty field shows as
// empty text.
QString textOf(const Json &value)
{
    return value.is_null() ? QString() : readValueText(value);
}

// A dialog that only shows: its one action, "Concluir", closes it.
struct ReadOnlyDialog
{
    QString title;
    QString subtitle;
    IconGlyph icon;
    int maxWidth;
    QString name;   // object names: the dialog's, and name + "Done" for its button
};

// The name "messageTest" gives the objects "messageTestDone" and "messageTestDialog". The button
// is the default one, so Enter closes the dialog too.
PremiumDialog *readOnlyDialog(const ReadOnlyDialog &look, QWidget *body, QWidget *parent)
{
    auto *done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(look.name + QStringLiteral("Done"));
    done->setDefault(true);
    const QIcon icon = transfer_icons::icon(look.icon, QPalette::Highlight);
    auto *dialog = new PremiumDialog(look.title, body, {done}, icon, look.subtitle, look.maxWidth, parent);
    dialog->setObjectName(look.name + QStringLiteral("Dialog"));
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

// Returns the body and, through `layout`, the layout to fill. The body has no parent until a
// dialog takes it, so each caller must pass it on to readOnlyDialog.
QWidget *dialogBody(QVBoxLayout **layout)
{
    auto *body = new QWidget;
    *layout = new QVBoxLayout(body);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return body;
}

// The text of a settings file, refused as the user will read it.
QString readSettingsFile(const QString &path)
{
    // A missing file measures 0 and passes this check; opening it is what fails then.
    const QFileInfo info(path);
    if (info.size() > kSettingsFileMaximumBytes)
        throw FormatError(QStringLiteral("O ficheiro excede 16 MB."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("O ficheiro não pode ser lido."));
    // One byte past the limit: the file may have grown since it was measured.
    const QByteArray bytes = file.read(kSettingsFileMaximumBytes + 1);
    if (bytes.size() > kSettingsFileMaximumBytes)
        throw FormatError(QStringLiteral("O ficheiro excede 16 MB."));
    // Our own files never carry a byte-order mark; one in front means the
    // file was made elsewhere and is refused as not being a settings file.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw FormatError(QStringLiteral("O ficheiro não contém JSON válido."));
    // Stateless makes a sequence cut off at the end of the file count as an error instead of being
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy result, and the conversion to QString is what runs it. With `auto`
    // here, hasError() would be asked before anything was decoded.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw StateError(QStringLiteral("O ficheiro não está em UTF-8."));
    return text;
}

} // namespace

// (true, false) gives "backup_institucionais.json" and (false, true) gives
// "definicoes_institucionais.csv".
QString settingsExportFileName(bool backup, bool csv)
{
    return (backup ? QStringLiteral("backup") : QStringLiteral("definicoes")) + QStringLiteral("_institucionais.")
        + (csv ? QStringLiteral("csv") : QStringLiteral("json"));
}

QString documentPreviewFileName(const QString &documentType)
{
    return QStringLiteral("previsualizacao_") + documentType.toLower() + QStringLiteral(".pdf");
}

// Copies the references out of the context and does not keep the context itself. The screen is
// both the QObject parent and a guarded pointer, which the coroutines test after each wait.
SettingsTransfer::SettingsTransfer(SettingsScreenContext &context, QWidget *screen)
    : QObject(screen), m_controller(context.controller), m_dialogs(context.dialogs), m_files(context.files),
      m_screen(screen)
{
}

// The references are taken into locals first because `this` may be gone once the dialog is
// awaited.
QCoro::Task<> SettingsTransfer::toast(QString message)
{
    DialogService &dialogs = m_dialogs;
    const QPointer<QWidget> screen = m_screen;
    co_await showFeedbackDialog(dialogs, screen, std::move(message));
}

// A backup is always JSON; only the plain export follows the chosen format. The text is complete
// before the file dialog opens, so changes made while it is open do not reach the file.
QCoro::Task<> SettingsTransfer::exportSettings(bool backup)
{
    const QPointer<SettingsTransfer> self = this;
    InstitutionSettingsController &controller = m_controller;
    FileService &files = m_files;
    QString message;
    try {
        // The format is read from the draft, so a choice of CSV counts before it is saved,
        // although the values written in the CSV are the saved ones.
        const bool csv = !backup && textOf(fieldOf(controller.draft(), "exportFormat")) == u"CSV";
        const QString text = csv ? settingsCsvText(controller.saved()) : controller.exportJson();
        QByteArray bytes = text.toUtf8();
        QString name = settingsExportFileName(backup, csv);
        const std::optional<ExportedFile> saved = co_await exportFile(files, std::move(bytes), std::move(name));
        // No result means no file was written: nothing is recorded and no message appears.
        if (!self || !self->m_screen || !saved)
            co_return;
        controller.recordOperation(backup ? QStringLiteral("Backup local criado")
                                          : QStringLiteral("Definições exportadas"));
        message = backup ? QStringLiteral("Backup das definições guardadas criado.")
                         : QStringLiteral("Definições guardadas exportadas.");
    } catch (const std::exception &) {
        // The message is only noted here and shown after the block, because C++ does not allow
        // co_await inside a catch handler.
        message = QStringLiteral("Não foi possível exportar. Verifique o destino e tente novamente.");
    }
    // A failure can also arrive after the screen has closed, past the check inside the try block,
    // so the object is tested again before toast() is called on it.
    if (!self)
        co_return;
    co_await self->toast(message);
}

// The file is read and checked before the question is asked, so a user is never asked to confirm a
// file that is then refused. Nothing changes in the draft until the answer is yes.
QCoro::Task<> SettingsTransfer::importSettings()
{
    const QPointer<SettingsTransfer> self = this;
    InstitutionSettingsController &controller = m_controller;
    FileService &files = m_files;
    DialogService &dialogs = m_dialogs;
    QString message;
    try {
        QString title = QStringLiteral("Importar / restaurar JSON");
        QStringList filters{QStringLiteral("Configurações JSON (*.json)")};
        const std::optional<QString> path = co_await files.chooseFileToOpen(std::move(title), std::move(filters));
        if (!self || !self->m_screen || !path)
            co_return;
        const QString text = readSettingsFile(*path);
        // The result is not used: the call is there for the exception it throws on a bad file,
        // which ends in the handlers below.
        importSettingsText(text);
        const QPointer<QWidget> screen = self->m_screen;
        const QString question = QStringLiteral("As definições do ficheiro ") + QFileInfo(*path).fileName()
            + QStringLiteral(" substituirão o rascunho actual. Reveja e guarde para aplicar. O histórico existente "
                             "será conservado.");
        QString confirmLabel = QStringLiteral("Importar para revisão");
        QString confirmTitle = QStringLiteral("Substituir o rascunho?");
        const bool confirmed =
            co_await showAppleConfirm(dialogs, screen, std::move(confirmLabel), question, std::move(confirmTitle));
        if (!self || !self->m_screen || !confirmed)
            co_return;
        // Uses the text already checked, not the file again, so a change to the file while the
        // question was open has no effect.
        controller.importJson(text);
        message = QStringLiteral("Ficheiro validado e importado para o rascunho.");
    } catch (const FormatError &refusal) {
        // A FormatError carries a sentence written for the user, so it is shown as it is; other
        // errors get a general one.
        message = refusal.message();
    } catch (const std::exception &) {
        message = QStringLiteral("Não foi possível importar este ficheiro.");
    }
    if (!self)
        co_return;
    co_await self->toast(message);
}

// The flag is set before the signal goes out, so a slot that asks for it finds the new value.
void SettingsTransfer::setPickingImage(bool picking)
{
    m_pickingImage = picking;
    emit pickingImageChanged(picking);
}

// Only one picture is picked at a time: a second call returns at once while the flag is set. The
// flag goes up before the file dialog opens and comes down after the draft has been updated.
QCoro::Task<> SettingsTransfer::pickAsset(QString slot)
{
    if (m_pickingImage)
        co_return;
    const QPointer<SettingsTransfer> self = this;
    InstitutionSettingsController &controller = m_controller;
    setPickingImage(true);
    // readImage reports its own failures, so an empty result, whether cancelled or refused, just
    // leaves the draft as it was.
    const std::optional<Json> entry = co_await readImage(slot);
    if (!self || !self->m_screen)
        co_return;
    if (entry) {
        Json &draft = controller.editableDraft();
        // A missing or malformed "assets" becomes an empty map first, since the slot can only be
        // stored in an object.
        if (!draft["assets"].is_object())
            draft["assets"] = Json::object();
        draft["assets"][slot.toStdString()] = *entry;
        // The side bar and the other branded places show it before any save.
        applyInstitutionSettings(controller.draft());
        // Writing through the draft reference notifies nobody, so the controller must be told to
        // announce the change. It comes last, when the draft and the branding already agree.
        controller.emitChanged();
    }
    self->setPickingImage(false);
}

// Returns the asset entry, or nothing when the choice was cancelled or the file refused. A refusal
// is shown from here and awaited, so pickAsset keeps its flag set until toast() has completed.
QCoro::Task<std::optional<Json>> SettingsTransfer::readImage(QString slot)
{
    const QPointer<SettingsTransfer> self = this;
    FileService &files = m_files;
    QString message;
    try {
        QString title = QStringLiteral("Escolher imagem");
        QStringList filters{QStringLiteral("Imagens PNG e JPEG (*.png *.jpg *.jpeg)")};
        const std::optional<QString> path = co_await files.chooseFileToOpen(std::move(title), std::move(filters));
        if (!self || !self->m_screen || !path)
            co_return std::nullopt;
        co_return readAssetImageFile(*path, slot);
    } catch (const FormatError &refusal) {
        message = refusal.message();
    } catch (const std::exception &) {
        message = unreadableAssetImageMessage();
    }
    if (self)
        co_await self->toast(message);
    co_return std::nullopt;
}

// The counterpart of pickAsset, with the same order of steps but no waiting. Removing a slot that
// holds no picture changes no entry, yet the branding is still applied and the change announced.
void SettingsTransfer::removeAsset(const QString &slot)
{
    Json &draft = m_controller.editableDraft();
    if (!draft["assets"].is_object())
        draft["assets"] = Json::object();
    draft["assets"].erase(slot.toStdString());
    applyInstitutionSettings(m_controller.draft());
    m_controller.emitChanged();
}

// The PDF is made before the destination is asked for, so a failure in making it is reported
// without opening a file dialog.
QCoro::Task<> SettingsTransfer::exportDocument(QString documentType)
{
    const QPointer<SettingsTransfer> self = this;
    InstitutionSettingsController &controller = m_controller;
    FileService &files = m_files;
    QString message;
    try {
        // A file that leaves the workstation carries the saved identity only,
        // never pictures or names that nobody has saved yet.
        const QByteArray pdf = doc::InstitutionDocument::create(controller.saved()).preview(documentType);
        QString name = documentPreviewFileName(documentType);
        const std::optional<ExportedFile> saved = co_await exportFile(files, pdf, std::move(name));
        if (!self || !self->m_screen || !saved)
            co_return;
        message = QStringLiteral("Pré-visualização PDF exportada.");
    } catch (const std::exception &) {
        message = QStringLiteral("Não foi possível exportar o PDF. Verifique o destino e tente novamente.");
    }
    if (!self)
        co_return;
    co_await self->toast(message);
}

// The record is taken by value so that the coroutine owns it while the dialog is open. Nothing of
// this object is used after the wait, which is why no pointer to itself is kept.
QCoro::Task<> SettingsTransfer::messageTest(Json record)
{
    if (!m_screen)
        co_return;
    DialogService &dialogs = m_dialogs;
    const QString channel = textOf(fieldOf(record, "channel"));

    QVBoxLayout *layout = nullptr;
    QWidget *body = dialogBody(&layout);
    auto *fields = new DetailFields(
        {{QStringLiteral("Destinatária de exemplo"), sampleClientName()}, {QStringLiteral("Canal"), channel}});
    fields->setObjectName(QStringLiteral("messageTestFields"));
    layout->addWidget(fields);
    // Rendered with the draft, unlike the exported PDF, so unsaved changes show in this preview.
    auto *rendered = new QLabel(renderSampleMessage(textOf(fieldOf(record, "body")), m_controller.draft()));
    rendered->setObjectName(QStringLiteral("messageTestBody"));
    rendered->setTextFormat(Qt::PlainText);
    rendered->setWordWrap(true);
    rendered->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rendered->setProperty("noticeBox", true);
    layout->addWidget(rendered);

    const ReadOnlyDialog look{
        textOf(fieldOf(record, "event")),
        QStringLiteral("Pré-visualização · ") + channel + QStringLiteral(" · Nenhuma mensagem será enviada"),
        transfer_icons::mail, 640, QStringLiteral("messageTest")};
    // The holder lives in the coroutine's frame and so keeps the dialog for the whole wait. The
    // dialog is placed over the screen's top-level window.
    OwnedDialog<PremiumDialog> dialog(readOnlyDialog(look, body, m_screen->window()));
    co_await dialogs.run(dialog.get());
}

// Builds one expandable tile per recorded change, titled with the field's label, under the general
// facts of the entry. Like messageTest, it owns its copy of the entry and touches no member after
// the wait.
QCoro::Task<> SettingsTransfer::auditDetails(Json entry)
{
    if (!m_screen)
        co_return;
    DialogService &dialogs = m_dialogs;
    const QString module = textOf(fieldOf(entry, "module"));

    QVBoxLayout *layout = nullptr;
    QWidget *body = dialogBody(&layout);
    auto *fields = new DetailFields({{QStringLiteral("Responsável"), textOf(fieldOf(entry, "actor"))},
                                     {QStringLiteral("Data / hora"), textOf(fieldOf(entry, "at"))},
                                     {QStringLiteral("Operação"), textOf(fieldOf(entry, "action"))},
                                     {QStringLiteral("Modo"), QStringLiteral("Demonstração local")}});
    fields->setObjectName(QStringLiteral("auditDetailsFields"));
    layout->addWidget(fields);
    auto *heading = new QLabel(QStringLiteral("Valores anteriores e novos"));
    heading->setObjectName(QStringLiteral("auditDetailsHeading"));
    heading->setProperty("sectionTitle", true);
    layout->addWidget(heading);
    const Json &changes = fieldOf(entry, "changes");
    // An entry whose changes are not a list still opens, with the heading and no tiles.
    if (changes.is_array()) {
        for (const Json &change : changes) {
            // The values appear as JSON: a text keeps its quotation marks, a missing value stored
            // as null reads null, and maps and lists are indented by two spaces. This keeps an
            // empty text apart from null.
            auto *values = new DetailFields(
                {{QStringLiteral("Anterior"), QString::fromStdString(fieldOf(change, "before").dump(2))},
                 {QStringLiteral("Novo"), QString::fromStdString(fieldOf(change, "after").dump(2))}});
            auto *tile = new ExpansionTile(settingKeyLabel(textOf(fieldOf(change, "field"))), values);
            tile->setObjectName(QStringLiteral("auditChange"));
            layout->addWidget(tile);
        }
    }

    // An entry without a module gets a general subtitle instead of an empty one.
    const ReadOnlyDialog look{QStringLiteral("Detalhes da alteração"),
                              module.isEmpty() ? QStringLiteral("Alteração") : module, transfer_icons::history, 720,
                              QStringLiteral("auditDetails")};
    OwnedDialog<PremiumDialog> dialog(readOnlyDialog(look, body, m_screen->window()));
    co_await dialogs.run(dialog.get());
}
