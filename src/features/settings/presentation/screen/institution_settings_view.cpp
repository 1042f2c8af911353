/*
 * Shows the settings of an institution from the controller's draft and runs the flows that save,
 * review, discard or leave it. The controller's change signal calls sync, which refreshes the
 * frame around the form and then has syncContent rebuild or refresh the panels. Choosing a
 * category only tells the controller; the view does not switch by itself. The flows are coroutines
 * that can outlast the screen, so after a wait they check guarded pointers before touching the
 * view or the controller. The panels read m_submitted through the shared context, and save sets
 * and clears it.
 */
#include "features/settings/presentation/screen/institution_settings_view.h"

#include "app/theme/widgets/fluent_surface.h"
#include "core/application/failure_message.h"
#include "core/domain/json_reading.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_maps.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
#include "features/settings/presentation/fields/settings_section_panel.h"
#include "features/settings/presentation/panels/settings_special_panels.h"
#include "features/settings/presentation/screen/settings_action_bar.h"
#include "features/settings/presentation/screen/settings_change_rules.h"
#include "features/settings/presentation/fields/settings_marks.h"
#include "features/settings/presentation/screen/settings_navigator.h"
#include "features/settings/presentation/screen/settings_review_dialog.h"
#include "features/settings/presentation/screen/settings_screen_rules.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>

namespace {

// Applies only while the navigator stands beside the content; above it, syncLayout lifts the
// limit.
constexpr int navigatorWidth = 340;

// A grey placeholder block with a thin running bar, while the settings load.
class SkeletonBlock final : public QWidget
{
public:
    SkeletonBlock(int height, QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(height);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(18, 0, 18, 14);
        column->addStretch(1);
        auto *bar = new QProgressBar(this);
        // An empty range makes Qt show a bar that keeps moving without a percentage, as the load
        // reports no progress here.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(3);
        column->addWidget(bar);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_palette::surfaceContainerLow(palette()));
        painter.drawRoundedRect(QRectF(rect()), 18, 18);
    }
};

QWidget *skeleton(QWidget *parent)
{
    auto *blocks = new QWidget(parent);
    blocks->setObjectName(QStringLiteral("settingsSkeleton"));
    auto *column = new QVBoxLayout(blocks);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Header, action bar, navigator and content.
    for (const int height : {72, 56, 160, 320})
        column->addWidget(new SkeletonBlock(height, blocks));
    // The blocks have fixed heights; the stretch takes the spare room so that they stay together
    // at the top.
    column->addStretch(1);
    return blocks;
}

QLabel *plainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Some of these labels show text from the draft, such as the trade name. Plain format shows a
    // name with <b> in it letter by letter instead of reading it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The settings icon in a tile tinted with the primary colour.
class HeaderTile final : public QWidget
{
public:
    explicit HeaderTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(48, 48);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(new SettingsGlyph(fluentRegular(settingsIconCodePoint), 24, QPalette::Highlight, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_palette::withOpacity(widget_palette::primary(palette()), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// Takes the title first, while showAppleConfirm wants label, message, title. The texts are taken
// by value because the coroutine's frame must own them while the dialog is open; `dialogs` stays a
// reference and must outlive the wait.
QCoro::Task<bool> confirmSettings(DialogService &dialogs, QPointer<QWidget> context, QString title, QString message,
                                  QString confirmLabel)
{
    co_return co_await showAppleConfirm(dialogs, context, std::move(confirmLabel), std::move(message),
                                        std::move(title), ConfirmOptions{});
}

// The screen's message dialog: the text alone, its kind guessed from its words.
QCoro::Task<> tellSettings(DialogService &dialogs, QPointer<QWidget> context, QString message)
{
    // The screen may have closed before the message is due; then there is nothing to show it over.
    if (!context)
        co_return;
    co_await showFeedbackDialog(dialogs, context, std::move(message));
}

} // namespace

// Builds the frame once and leaves texts, visibility and panels to the sync at the end. The
// context gets the submitted flag as a function and not as a value, so a panel that asks later
// sees the state of that moment.
InstitutionSettingsView::InstitutionSettingsView(InstitutionSettingsController &controller, DialogService &dialogs,
                                                 FileService &files, bool canManage, bool generalSettings,
                                                 QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_dialogs(dialogs),
      m_canManage(canManage),
      m_generalSettings(generalSettings),
      m_categories(::availableCategories(generalSettings)),
      m_context{controller, dialogs, files, canManage, [this] { return m_submitted; }}
{
    setObjectName(QStringLiteral("institutionSettingsView"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The skeleton and the page share this layout, and sync shows exactly one of them, depending
    // on whether the controller is loading.
    m_skeleton = skeleton(this);
    root->addWidget(m_skeleton);

    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("settingsPage"));
    root->addWidget(m_page);
    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);

    // Header: which configuration is open, and whether it may be changed.
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new HeaderTile(m_page), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = plainLabel(QStringLiteral("settingsTitle"), m_page);
    setDesignFont(m_title, 24, QFont::Bold, -0.5);
    m_subtitle = plainLabel(QStringLiteral("settingsSubtitle"), m_page);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_modeBadge = new SettingsBadge(QString(), std::nullopt, m_page);
    m_modeBadge->setObjectName(QStringLiteral("settingsModeBadge"));
    header->addWidget(m_modeBadge, 0, Qt::AlignVCenter);
    page->addLayout(header);

    m_actionBar = new SettingsActionBar;
    page->addWidget(settingsSurface(m_actionBar, m_page));
    // Nobody awaits the tasks these handlers start; a QCoro task runs on after its handle is
    // dropped. Save and discard therefore go through wrappers that catch exceptions themselves.
    connect(m_actionBar, &SettingsActionBar::reviewRequested, this, [this] { reviewChanges(); });
    connect(m_actionBar, &SettingsActionBar::discardRequested, this, [this] { discardFromButton(); });
    connect(m_actionBar, &SettingsActionBar::saveRequested, this, [this] { saveFromButton(); });

    m_messageNotice = new SettingsNotice(QString(), true, m_page);
    m_messageNotice->setObjectName(QStringLiteral("settingsMessageNotice"));
    page->addWidget(m_messageNotice);
    m_consultNotice = new SettingsNotice(
        QStringLiteral("Consulta disponível. Apenas gestores podem alterar definições institucionais."), false, m_page);
    m_consultNotice->setObjectName(QStringLiteral("settingsConsultNotice"));
    page->addWidget(m_consultNotice);

    // Body: the navigator beside or above the category's content.
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_body->setSpacing(16);
    m_navigator = new SettingsNavigator(m_categories);
    m_navigatorSurface = settingsSurface(m_navigator, m_page);
    // The choice goes to the controller alone. Title, icon and panels follow when it notifies, so
    // a category set by code, as save does, takes the same path.
    connect(m_navigator, &SettingsNavigator::categoryChosen, this,
            [this](const QString &id) { m_controller.selectCategory(id); });
    m_body->addWidget(m_navigatorSurface, 0, Qt::AlignTop);

    auto *content = new QWidget(m_page);
    content->setObjectName(QStringLiteral("settingsContent"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(16);
    auto *categoryHeader = new QWidget;
    auto *categoryRow = new QHBoxLayout(categoryHeader);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->setSpacing(12);
    m_categoryIcon = new SettingsGlyph(fluentRegular(settingsIconCodePoint), 26, QPalette::Highlight, categoryHeader);
    categoryRow->addWidget(m_categoryIcon, 0, Qt::AlignTop);
    auto *categoryTexts = new QVBoxLayout;
    categoryTexts->setSpacing(2);
    m_categoryTitle = plainLabel(QStringLiteral("settingsCategoryTitle"), categoryHeader);
    setDesignFont(m_categoryTitle, 18, QFont::DemiBold, -0.3);
    m_categoryDescription = plainLabel(QStringLiteral("settingsCategoryDescription"), categoryHeader);
    m_categoryDescription->setForegroundRole(QPalette::PlaceholderText);
    categoryTexts->addWidget(m_categoryTitle);
    categoryTexts->addWidget(m_categoryDescription);
    categoryRow->addLayout(categoryTexts, 1);
    contentColumn->addWidget(settingsSurface(categoryHeader, content));
    m_form = new QWidget(content);
    m_form->setObjectName(QStringLiteral("settingsForm"));
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(16);
    contentColumn->addWidget(m_form);
    // Takes the height left over, so a short form stays at the top instead of being stretched.
    contentColumn->addStretch(1);
    m_body->addWidget(content, 1);
    page->addLayout(m_body, 1);

    // The view follows the controller for as long as both live.
    connect(&m_controller, &InstitutionSettingsController::changed, this, &InstitutionSettingsView::sync);
    // Has to be set before the two calls below, since both read it. Later resizeEvent compares
    // against it to notice a change of layout.
    m_column = navigatorBesideContent(width());
    syncLayout();
    sync();
}

InstitutionSettingsView::~InstitutionSettingsView()
{
    // The panels hold the context, which is a member: they go first.
    disconnect(&m_controller, nullptr, this, nullptr);
    // Deleted by hand because the QWidget destructor would reach these children only after the
    // members are gone. A panel that was already deleted left a null pointer, and deleting null
    // does nothing.
    for (const QPointer<SettingsPanel> &panel : m_panels)
        delete panel.data();
}

QString InstitutionSettingsView::category() const
{
    return shownCategoryId(m_controller.category(), m_generalSettings);
}

// Looks up the shown category among those this screen offers. An id that is not among them falls
// back to the first, so the result is null only when there are no categories.
const SettingsCategory *InstitutionSettingsView::current() const
{
    const QString id = category();
    for (const SettingsCategory *entry : m_categories) {
        if (entry->id == id)
            return entry;
    }
    return m_categories.empty() ? nullptr : m_categories.front();
}

std::vector<SettingsPanel *> InstitutionSettingsView::panels() const
{
    std::vector<SettingsPanel *> shown;
    for (const QPointer<SettingsPanel> &panel : m_panels) {
        // A QPointer turns null when its panel is deleted, so the caller gets only panels that
        // still exist.
        if (panel)
            shown.push_back(panel.data());
    }
    return shown;
}

// Brings the whole screen in line with the controller. It reads the state afresh on each call, so
// it can be called at any time and repeatedly; besides the change signal, the constructor, a
// layout change and save call it.
void InstitutionSettingsView::sync()
{
    // Once the controller is disposed its state is no longer read, and the widgets keep what they
    // last showed.
    if (m_controller.disposed())
        return;
    const bool loading = m_controller.loading();
    m_skeleton->setVisible(loading);
    m_page->setVisible(!loading);
    // Leaves before the draft is read: the page is hidden, and the panels are not built until
    // loading has ended.
    if (loading)
        return;

    const Json &draft = m_controller.draft();
    m_title->setText(m_generalSettings ? QStringLiteral("Definições gerais") : QStringLiteral("Definições institucionais"));
    m_subtitle->setText(m_generalSettings
                            ? QStringLiteral("Preferências do sistema e do utilizador")
                            : QStringLiteral("Administração · ") + settingValueText(fieldOf(draft, "tradeName")));
    // Lacking the right to manage is tested first, so a user who may only consult sees that badge
    // in general settings too.
    m_modeBadge->setText(!m_canManage        ? QStringLiteral("Modo de consulta")
                         : m_generalSettings ? QStringLiteral("Preferências gerais activas")
                                             : QStringLiteral("Configuração institucional activa"));

    const QStringList changed = m_controller.changedKeys();
    const bool dirty = m_controller.dirty();
    m_actionBar->sync(dirty, int(changed.size()), m_controller.saving(), m_canManage);

    const std::optional<QString> &message = m_controller.message();
    m_messageNotice->setVisible(message.has_value());
    if (message)
        m_messageNotice->setText(*message);
    m_consultNotice->setVisible(!m_canManage);

    // Gets the id from category() and not the controller's raw one, so the navigator marks the
    // category whose content is shown.
    m_navigator->sync(SettingsNavigatorState{category(), changed, m_column});
    syncContent();
}

void InstitutionSettingsView::syncContent()
{
    const SettingsCategory *shown = current();
    if (!shown)
        return;
    // Panels are rebuilt only for another category or another controller revision. Any other
    // change just syncs the existing ones, so the field being typed in keeps its widget, and with
    // it focus and cursor.
    if (shown->id != m_panelsCategory || m_controller.revision() != m_panelsRevision) {
        clearPanels();
        m_panelsCategory = shown->id;
        m_panelsRevision = m_controller.revision();
        m_categoryIcon->setGlyph(fluentRegular(categoryIconCodePoint(shown->id)));
        m_categoryTitle->setText(shown->title);
        m_categoryDescription->setText(shown->description);
        // Filled in display order: the preview, if there is one, then the sections of the schema,
        // then the special panels.
        if (shown->id == u"appearance") {
            if (SettingsPanel *preview = createInterfacePreview(m_context, m_form))
                m_panels.emplace_back(preview);
        }
        for (const SettingsSection &section : shown->sections)
            m_panels.emplace_back(createSectionPanel(section, m_context, m_form));
        for (SettingsPanel *special : createSpecialPanels(shown->id, m_context, m_form))
            m_panels.emplace_back(special);
        for (const QPointer<SettingsPanel> &panel : m_panels) {
            if (panel) {
                m_formLayout->addWidget(panel);
                // A child created under a parent that is already on screen starts hidden in Qt, so
                // it is shown explicitly.
                panel->show();
            }
        }
    }
    // Runs after a rebuild too, so new panels get their first values in the same pass.
    for (const QPointer<SettingsPanel> &panel : m_panels) {
        if (panel)
            panel->sync();
    }
    // Visible but inert for those who only consult, and while a save runs.
    m_form->setEnabled(m_canManage && !m_controller.saving());
}

void InstitutionSettingsView::clearPanels()
{
    for (const QPointer<SettingsPanel> &panel : m_panels) {
        if (!panel)
            continue;
        // A panel may be inside one of its own handlers right now (an import
        // button that replaced the draft): it goes once that has returned.
        m_formLayout->removeWidget(panel);
        // Deletion waits for the event loop; without hiding, the old panel would stay visible
        // among the new ones until then.
        panel->hide();
        panel->deleteLater();
    }
    // Emptied at once, so syncContent no longer reaches the panels that are waiting to be deleted.
    m_panels.clear();
}

void InstitutionSettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool column = navigatorBesideContent(event->size().width());
    // Most resizes do not cross the width where the layout turns, and they end here without a full
    // sync.
    if (column == m_column)
        return;
    m_column = column;
    syncLayout();
    // The navigator is told through its state whether it stands beside the content, so turning the
    // layout alone is not enough.
    sync();
}

void InstitutionSettingsView::syncLayout()
{
    m_body->setDirection(m_column ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (m_column)
        m_navigatorSurface->setFixedWidth(navigatorWidth);
    else {
        // setFixedWidth sets both minimum and maximum to 340. Both must be reset, or the navigator
        // would stay that narrow above the content.
        m_navigatorSurface->setMinimumWidth(0);
        m_navigatorSurface->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Beside the content the navigator keeps its own height at the top; above it, an empty
    // alignment lets it fill the whole width.
    m_body->setAlignment(m_navigatorSurface, m_column ? Qt::AlignTop : Qt::Alignment());
}

// ---- flows ------------------------------------------------------------------------

QCoro::Task<bool> InstitutionSettingsView::save()
{
    // The result is true only when the controller has saved. A user without the right, a save
    // already running, invalid fields, a declined confirmation and a failed save all give false,
    // which requestLeave takes as a reason to stay.
    if (!m_canManage || m_controller.saving())
        co_return false;
    // What is needed after a wait is kept in locals, which live in the coroutine's frame. Members
    // are reached through `this`, which may be gone by then, so `self` is checked before they are
    // used again.
    const QPointer<QWidget> self = this;
    const QPointer<InstitutionSettingsController> model = &m_controller;
    DialogService &dialogs = m_dialogs;
    // Set before the sync so that the panels already see it. It stays set when the check or the
    // save fails and is cleared only after a successful save.
    m_submitted = true;
    sync();

    const std::vector<SettingMessage> errors = m_controller.validationErrors();
    if (!errors.empty()) {
        if (const SettingsCategory *first = firstInvalidCategory(errors)) {
            // Goes to the first category with an error before the message opens, so the fields it
            // speaks of are already behind the dialog.
            m_controller.selectCategory(first->id);
            co_await tellSettings(dialogs, self,
                                  QStringLiteral("Reveja os campos assinalados em ") + first->title + u'.');
        }
        co_return false;
    }

    const QStringList changed = m_controller.changedKeys();
    // Only a change to a critical key asks first; other changes are saved at once. The keys were
    // taken before the wait, so the number in the question is the one that was judged.
    if (hasCriticalChange(changed)) {
        const bool confirmed = co_await confirmSettings(
            dialogs, self, QStringLiteral("Aplicar alterações críticas?"),
            QString::number(changed.size())
                + QStringLiteral(" configurações institucionais serão actualizadas. As alterações serão registadas no "
                                 "histórico com o utilizador responsável."),
            QStringLiteral("Confirmar e guardar"));
        // The controller belongs to the workspace: once the screen is gone,
        // so may it be.
        if (!confirmed || !self || !model)
            co_return false;
    }

    // From here on the controller is reached through `model`, because the screen can close while
    // the save runs and the outcome must still be handled.
    const bool saved = co_await model->save();
    if (!model)
        co_return false;
    if (!saved) {
        // Without a message from the controller the failure ends quietly here; the caller still
        // learns of it from the false result.
        const std::optional<QString> message = model->message();
        if (message)
            co_await tellSettings(dialogs, self, *message);
        co_return false;
    }
    // The branding follows what was saved, whether or not the screen is still shown.
    applyInstitutionSettings(copySettings(model->saved()));
    // The settings are stored even if the screen has closed meanwhile, so the answer stays true;
    // only the steps that touch the view are left out.
    if (!self)
        co_return true;
    m_submitted = false;
    sync();
    co_await showFeedbackDialog(dialogs, self, QStringLiteral("Definições institucionais guardadas com sucesso."),
                                FeedbackKind::Success, std::nullopt, QStringLiteral("Alterações guardadas"));
    co_return true;
}

// True means that the screen may be left. An unchanged draft gives it at once; otherwise the user
// decides, and each way that settles nothing gives false.
QCoro::Task<bool> InstitutionSettingsView::requestLeave()
{
    if (!m_controller.dirty())
        co_return true;
    const QPointer<QWidget> self = this;
    const QPointer<InstitutionSettingsController> model = &m_controller;
    // The second text of each action is the id that chosen() returns and the comparisons below
    // look for, so both places must change together.
    const QList<AppleAlertAction> actions = {
        {QStringLiteral("Continuar a editar"), QStringLiteral("stay"), false, false, QStringLiteral("settingsLeaveStay")},
        {QStringLiteral("Descartar"), QStringLiteral("discard"), false, true, QStringLiteral("settingsLeaveDiscard")},
        {QStringLiteral("Guardar e sair"), QStringLiteral("save"), true, false, QStringLiteral("settingsLeaveSave")},
    };
    OwnedDialog<AppleAlert> alert(new AppleAlert(
        QStringLiteral("Alterações não guardadas"),
        QStringLiteral("Guarde as alterações antes de sair ou descarte o rascunho. As definições aplicadas serão "
                       "preservadas."),
        Glyph::TextField, std::nullopt, actions, window()));
    alert->setObjectName(QStringLiteral("settingsLeaveDialog"));
    co_await m_dialogs.run(alert.get());
    // The alert is checked as well, since it may have gone with its window. Closing it without a
    // choice gives an empty text, which matches neither branch and keeps the user on the screen.
    const QString choice = alert && alert->chosen() ? alert->chosen()->toString() : QString();
    if (!self || !model)
        co_return false;
    if (choice == u"discard") {
        model->discard();
        co_return true;
    }
    // Leaving depends on the save itself: invalid fields or a declined confirmation bring false,
    // and the draft stays open for editing.
    if (choice == u"save")
        co_return co_await save();
    co_return false;
}

QCoro::Task<> InstitutionSettingsView::reviewChanges()
{
    co_await reviewSettingsChanges(m_dialogs, this, m_controller.saved(), m_controller.draft(),
                                   m_controller.changedKeys());
}

QCoro::Task<> InstitutionSettingsView::discardChanges()
{
    // Without changes there is nothing to ask, and while a save runs the draft must not be
    // replaced under it.
    if (!m_controller.dirty() || m_controller.saving())
        co_return;
    const QPointer<QWidget> self = this;
    const QPointer<InstitutionSettingsController> model = &m_controller;
    const bool confirmed = co_await confirmSettings(
        m_dialogs, self, QStringLiteral("Descartar alterações?"),
        QStringLiteral("O rascunho será substituído pela última versão guardada."), QStringLiteral("Descartar"));
    // The dialog may have been open for a while, so the view and the controller must both still
    // exist before the draft is dropped.
    if (confirmed && self && model)
        model->discard();
}

QCoro::Task<> InstitutionSettingsView::saveFromButton()
{
    const QPointer<QWidget> self = this;
    DialogService &dialogs = m_dialogs;
    // C++ does not allow co_await inside a catch block. The exception is kept here and the dialog
    // that reports it opens after the block has ended.
    std::exception_ptr failure;
    try {
        co_await save();
    } catch (...) {
        failure = std::current_exception();
    }
    // With the screen gone there is nowhere to show the failure, and it is dropped.
    if (failure && self)
        co_await tellSettings(dialogs, self, feedbackMessage(failure));
}

// The button's way into discardChanges. No one awaits this task, so an exception has to end here
// and not travel further.
QCoro::Task<> InstitutionSettingsView::discardFromButton()
{
    try {
        co_await discardChanges();
    } catch (...) {
        // Only a dialog runs before the discard; without it nothing changed.
    }
}
