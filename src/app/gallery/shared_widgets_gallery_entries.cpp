/*
 * Registers pictures of the widgets shared between screens: dialogs, the record form and picker,
 * button groups, headers, tiles and activity indicators. Each entry pairs a name and a size with a
 * factory that builds a new widget. Widgets that need a repository or a dialog service get one
 * from function-local statics, which live as long as the program, so the widgets can keep
 * references to them. The repository answers reads with fixed rows and refuses writes, so the
 * pictures need no server and come out with the same data each time.
 */
#include "app/gallery/gallery_areas.h"
#include "app/gallery/gallery_registry.h"

#include "core/api/api_activity.h"
#include "core/api/repository.h"
#include "core/domain/errors.h"
#include "core/widgets/api_activity_indicator.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/date_picker_field.h"
#include "core/widgets/detail_fields.h"
#include "core/widgets/equal_button_group.h"
#include "core/widgets/metric_tile.h"
#include "core/widgets/page_title_row.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/picker.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/progress_dialog.h"
#include "core/widgets/qt_dialog_service.h"
#include "core/widgets/record_form.h"
#include "core/widgets/responsive_header.h"
#include "core/widgets/result_dialog.h"
#include "core/widgets/status_pill.h"
#include "core/widgets/style_properties.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Canned records for the picker; nothing is written.
class SampleRepository : public Repository
{
public:
    // Ignores the requested path: the clients of the picker and the agents of the form get the
    // same five rows. Each row has an id, a name and a code, and the counter makes the first two
    // codes CL-0001 and CL-0002.
    QCoro::Task<Json> get(QString) override
    {
        Json rows = Json::array();
        const char *names[] = {"Ana Mussa", "Carlos Nhantumbo", "Fátima Cossa", "João Macuácua", "Lurdes Sitoe"};
        int number = 1;
        for (const char *name : names) {
            // The id prefix leaves room for exactly one digit, so more than nine names would make
            // the last group of the id too long.
            rows.push_back({{"id", "00000000-0000-4000-8000-00000000000" + std::to_string(number)},
                            {"name", name},
                            {"code", "CL-000" + std::to_string(number)}});
            ++number;
        }
        co_return rows;
    }
    // The exception is thrown inside the coroutine, so it is kept in the task and reaches the
    // caller when the task is awaited, not at the call itself.
    QCoro::Task<Json> write(QString, QString, Json) override { co_return refuse(); }
    QCoro::Task<QByteArray> bytes(QString) override
    {
        // Throws, so the line after it is not reached. The co_return still has to be there: it
        // makes this function a coroutine, and without it the exception would leave at the call
        // instead of through the task.
        refuse();
        co_return {};
    }
    // No writes are waiting, so callers have nothing to hand to retry or cancel.
    QCoro::Task<QList<PendingWrite>> pending() override { co_return {}; }
    QCoro::Task<Json> retry(PendingWrite) override { co_return refuse(); }
    QCoro::Task<QString> cancel(PendingWrite) override
    {
        refuse();
        co_return {};
    }
    // Reads never leave memory here, so the same object also serves as its cache-only view.
    Repository &cacheOnly() override { return *this; }

private:
    // Declared as returning Json only so that it can stand in a co_return; it never returns.
    static Json refuse() { throw ApiFailure(QStringLiteral("Só leitura."), 403); }
};

SampleRepository &sampleRepository()
{
    // Created at the first call and shared by the form and picker entries. It holds no state that
    // one picture could leave behind for the next.
    static SampleRepository repository;
    return repository;
}

QtDialogService &dialogService()
{
    // Shared by every form built here and kept until the program ends, since a form receives it by
    // reference.
    static QtDialogService service;
    return service;
}

// Builds a field from plain literals, read as UTF-8 because the labels carry accents. Unless told
// otherwise the field is required and of type "text"; options, hint, initial value and resource
// are set afterwards by the caller.
Field field(const char *key, const char *label, const char *type = "text", bool optional = false)
{
    Field result;
    result.key = QString::fromUtf8(key);
    result.label = QString::fromUtf8(label);
    result.type = QString::fromUtf8(type);
    result.optional = optional;
    return result;
}

// A client form that mixes the field types: a choice, text, money, a date, a whole number and a
// reference to another record. Email, income and agent are optional.
QList<Field> clientFields()
{
    Field kind = field("clientType", "Tipo de cliente");
    kind.options = FieldOptions{{QStringLiteral("individual"), QStringLiteral("Indivíduo")}};
    // This is the stored key of the option, not the label shown for it.
    kind.initialValue = QStringLiteral("individual");
    Field income = field("monthlyIncomeCents", "Rendimento mensal (MT)", "money", true);
    // The amount is given as text in local notation, with a point for thousands and a comma for
    // decimals.
    income.initialValue = QStringLiteral("12.500,00");
    Field email = field("email", "Email", "text", true);
    email.hint = QStringLiteral("nome@exemplo.co.mz");
    Field agent = field("agentId", "Agente", "text", true);
    // Names the kind of record to choose from, which makes this field a reference and not free
    // text.
    agent.resource = QStringLiteral("users");
    // The list order is the order of the form. Six of the ten fields are required and have no
    // initial value: name, phone, document, birth date, dependents and address.
    return {kind,  field("name", "Nome completo"), email, field("phone", "Telefone"),
            field("document", "Número do documento"), field("birthDate", "Data de nascimento", "date"),
            income, field("dependents", "Dependentes", "nonNegativeInt"), agent, field("address", "Endereço")};
}

// Builds the same form for both entries. With showMessages it is submitted untouched, so that the
// required fields left empty can report themselves.
QWidget *recordForm(bool showMessages)
{
    auto *dialog = new RecordFormDialog(dialogService(), sampleRepository(), QStringLiteral("Novo cliente"),
                                        clientFields(), nullptr);
    // Nothing can be stored by this call, because the sample repository refuses writes.
    if (showMessages)
        dialog->submit();
    return dialog;
}

// Three groups, one for each alignment used here: two dialog actions at the end, two paging
// buttons pushed apart and five buttons from the start. The five labels differ in length, which
// shows how the group evens out the widths.
QWidget *buttonGroups()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    auto *dialogActions = new EqualButtonGroup(ButtonRowAlignment::End, page);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    setButtonVariant(cancel, "text");
    auto *go = new QPushButton(QStringLiteral("Continuar"));
    setButtonVariant(go, "filled");
    dialogActions->addButton(cancel);
    dialogActions->addButton(go);
    column->addWidget(dialogActions, 0, Qt::AlignRight);
    auto *paging = new EqualButtonGroup(ButtonRowAlignment::SpaceBetween, page);
    paging->addButton(new QPushButton(QStringLiteral("Anterior")));
    paging->addButton(new QPushButton(QStringLiteral("Seguinte")));
    column->addWidget(paging);
    auto *imports = new EqualButtonGroup(ButtonRowAlignment::Start, page);
    for (const char *label : {"Importar CSV", "Exportar", "Modelo", "Histórico", "Ajuda"})
        imports->addButton(new QPushButton(QString::fromUtf8(label)));
    column->addWidget(imports);
    // Takes up the spare height, so the groups keep their own height at the top.
    column->addStretch(1);
    return page;
}

// Collects views too small for a picture of their own: a title row, status pills, metric tiles and
// a header squeezed to a narrow width.
QWidget *smallViews()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(18);
    auto *action = new QPushButton(QStringLiteral("Novo cliente"));
    setButtonVariant(action, "filled");
    column->addWidget(new PageTitleRow(glyphIcon(Glyph::People, Qt::black, 32), QStringLiteral("Clientes"),
                                       QStringLiteral("Pessoas e empresas com quem a instituição trabalha"), action,
                                       {}, page));
    auto *pills = new QHBoxLayout;
    pills->addWidget(new StatusPill(QStringLiteral("Activo"), QColor(0x34, 0xC7, 0x59), page));
    pills->addWidget(new StatusPill(QStringLiteral("Em atraso"), QColor(0xFF, 0x95, 0x00), page));
    pills->addWidget(new StatusPill(QStringLiteral("Recusado"), QColor(0xFF, 0x3B, 0x30), page));
    pills->addStretch(1);
    column->addLayout(pills);
    auto *tiles = new QHBoxLayout;
    // The three tiles cover the optional parts: icon and colour, icon without colour, and neither.
    // All are given the same width of 220.
    tiles->addWidget(new MetricTile(QStringLiteral("Carteira em curso"), QStringLiteral("1.234.567,89 MT"),
                                    glyphIcon(Glyph::PaymentCard, Qt::black, 20), QColor(0x34, 0xC7, 0x59), 220,
                                    page));
    tiles->addWidget(new MetricTile(QStringLiteral("Clientes em atraso"), QStringLiteral("12"),
                                    glyphIcon(Glyph::People, Qt::black, 20), {}, 220, page));
    tiles->addWidget(new MetricTile(QStringLiteral("Clientes activos"), QStringLiteral("1.024"), {}, {}, 220, page));
    tiles->addStretch(1);
    column->addLayout(tiles);
    auto *title = new QLabel(QStringLiteral("Pedidos de crédito"), page);
    title->setTextFormat(Qt::PlainText);
    auto *narrow = new ResponsiveHeader(nullptr, title,
                                        {new QPushButton(QStringLiteral("Filtrar")),
                                         new QPushButton(QStringLiteral("Exportar"))},
                                        560, Qt::AlignVCenter, page);
    // The page is wider than this, so the width is fixed by hand: 420 lies below the 560 passed to
    // the constructor and brings out the header's narrow arrangement.
    narrow->setFixedWidth(420);
    column->addWidget(narrow);
    column->addStretch(1);
    return page;
}

// Shows the activity bar and the saving indicator together, both fed by one counter.
QWidget *activityViews()
{
    // Counters held busy for the picture: a write in flight, shown at once.
    static ApiActivity activity;
    // The scope must be declared after the counter it refers to: statics are destroyed in reverse
    // order, so it is released while the counter still exists. Being static, it also stays open
    // across calls, and a second picture finds the same single write in flight.
    static ApiActivity::Scope write(activity, true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // Without margins the bar reaches the edges of the page, as it would along the top of a
    // window.
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new ApiActivityBar(activity, 0ms, page);
    column->addWidget(bar);
    auto *content = new QLabel(QStringLiteral("Conteúdo do espaço de trabalho"), page);
    content->setTextFormat(Qt::PlainText);
    content->setAlignment(Qt::AlignCenter);
    column->addWidget(content, 1);
    // Left out of the layout on purpose of position: it is only a child of the page, which also
    // deletes it.
    new SavingIndicator(activity, page, 0ms);
    return page;
}

// A dialog with all its parts filled: title, subtitle, icon, body and two actions. The last body
// row has no value, which shows how a missing detail is drawn.
QWidget *premiumDialog()
{
    auto *body = new DetailFields({{QStringLiteral("Nome"), QStringLiteral("Ana Mussa")},
                                   {QStringLiteral("Telefone"), QStringLiteral("+258 84 123 4567")},
                                   {QStringLiteral("Documento"), QStringLiteral("110100123456B")},
                                   {QStringLiteral("Endereço"), QString()}});
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    auto *edit = new QPushButton(QStringLiteral("Editar"));
    setButtonVariant(edit, "filled");
    return new PremiumDialog(QStringLiteral("Ana Mussa"), body, {close, edit}, glyphIcon(Glyph::Person, QColor(0x0A, 0x84, 0xFF), 20),
                             QStringLiteral("Cliente CL-0001"), 760, nullptr);
}

} // namespace

void addSharedWidgetGalleryEntries(GalleryRegistry &registry)
{
    // Zero durations keep these dialogs from depending on elapsed time; the lambdas copy the value
    // because it is gone once this function returns.
    const ResultDialogTimings still{0ms, 0ms};
    registry.add(QStringLiteral("result-dialog-success"), {340, 300}, [still] {
        return new ResultDialog(FeedbackKind::Success, QStringLiteral("Pagamento"),
                                QStringLiteral("Pagamento registado com sucesso."), nullptr, still);
    });
    registry.add(QStringLiteral("result-dialog-error"), {340, 320}, [still] {
        return new ResultDialog(FeedbackKind::Error, QStringLiteral("Operação não confirmada"),
                                QStringLiteral("Este registo foi alterado por outra operação. Actualize os dados e tente novamente."),
                                nullptr, still);
    });
    registry.add(QStringLiteral("result-dialog-info"), {340, 300}, [still] {
        return new ResultDialog(FeedbackKind::Info, QStringLiteral("Informação"),
                                QStringLiteral("O relatório será enviado por email."), nullptr, still);
    });
    registry.add(QStringLiteral("progress-dialog"), {400, 110}, [] { return new ProgressDialog(nullptr); }, 200ms);
    registry.add(QStringLiteral("confirm-destructive"), {340, 300}, [] {
        return new AppleAlert(QStringLiteral("Eliminar cliente"),
                              QStringLiteral("Esta acção não pode ser desfeita."), Glyph::Warning,
                              QColor(0xFF, 0x3B, 0x30),
                              {{QStringLiteral("Cancelar"), false, false, false, QString()},
                               {QStringLiteral("Eliminar"), true, true, true, QString()}},
                              nullptr);
    });
    // The second member is the result an action stands for. With three choices true and false no
    // longer suffice, so the actions carry 0, 1 and 2. The two flags after it are set on different
    // actions here, while the destructive confirmation sets both on one.
    registry.add(QStringLiteral("alert-three-actions"), {340, 320}, [] {
        return new AppleAlert(QStringLiteral("Alterações não guardadas"),
                              QStringLiteral("Guarde as alterações antes de sair ou descarte o rascunho."),
                              std::nullopt, std::nullopt,
                              {{QStringLiteral("Continuar a editar"), 0, false, false, QString()},
                               {QStringLiteral("Descartar"), 1, false, true, QString()},
                               {QStringLiteral("Guardar e sair"), 2, true, false, QString()}},
                              nullptr);
    });
    registry.add(QStringLiteral("premium-dialog"), {780, 420}, &premiumDialog);
    registry.add(QStringLiteral("detail-fields-narrow"), {460, 330}, [] {
        return new DetailFields({{QStringLiteral("Montante"), QStringLiteral("25.000,00 MT")},
                                 {QStringLiteral("Prazo"), QStringLiteral("12 meses")},
                                 {QStringLiteral("Observações"), QString()}});
    });
    registry.add(QStringLiteral("record-form"), {700, 640}, [] { return recordForm(false); });
    // The same form as above, 60 px taller to make room for the messages under the fields.
    registry.add(QStringLiteral("record-form-messages"), {700, 700}, [] { return recordForm(true); });
    // The rows arrive through a task and not from the constructor, hence the extra 100 ms.
    registry.add(QStringLiteral("record-picker"), {580, 580}, [] {
        return new Picker(sampleRepository(), QStringLiteral("clients"), QStringLiteral("Cliente"), nullptr);
    }, 100ms);
    // Every date is fixed, including the last argument, so the picture does not change with the
    // day on which it is made.
    registry.add(QStringLiteral("date-picker"), {380, 450}, [] {
        return new DatePickerDialog(QDate(2026, 3, 5), QDate(1900, 1, 1), QDate(2126, 12, 31),
                                    QStringLiteral("Data de nascimento"), nullptr, QDate(2026, 3, 12));
    });
    registry.add(QStringLiteral("equal-button-groups"), {520, 300}, &buttonGroups);
    registry.add(QStringLiteral("layout-views"), {740, 330}, &smallViews);
    // Both indicators get a delay of 0 ms of their own; the 100 ms here are for the entry as a
    // whole.
    registry.add(QStringLiteral("activity-indicators"), {520, 160}, &activityViews, 100ms);
}
