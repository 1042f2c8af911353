/*
 * Supplies two preview panels, one with a miniature of the interface and one with format examples,
 * each created through a factory function because the classes are private to this unit. The panels
 * store no settings of their own: sync() reads the controller's draft again and hands a freshly
 * derived model to the view. Each constructor ends with a sync(), so the view has data before it
 * is first painted. The restore action goes the other way, from a confirmed question to the
 * controller's draft.
 */
#include "app/theme/icon_painting.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
#include "features/settings/presentation/fields/settings_section_panel.h"
#include "features/settings/presentation/previews/interface_preview_canvas.h"
#include "features/settings/presentation/previews/regional_examples_view.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr IconGlyph resetGlyph = fluentRegular(0xF19F);

// The miniature application window of the appearance category, drawn from
// the draft at every sync, with the action that restores the appearance
// defaults in the draft.
class InterfacePreviewPanel final : public SettingsPanel
{
public:
    InterfacePreviewPanel(SettingsScreenContext &context, QWidget *parent) : SettingsPanel(parent), m_context(context)
    {
        setObjectName(QStringLiteral("interfacePreview"));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        m_canvas = new InterfacePreviewCanvas(content);
        column->addWidget(m_canvas);
        auto *caption = new QLabel(
            QStringLiteral("Cores do sistema Apple, cantos contínuos e contraste do texto ajustado automaticamente."),
            content);
        caption->setObjectName(QStringLiteral("interfacePreviewCaption"));
        caption->setTextFormat(Qt::PlainText);
        caption->setWordWrap(true);
        caption->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(caption);

        m_restore = new QPushButton(iconForGlyph(resetGlyph, widget_palette::primary(palette())),
                                    QStringLiteral("Restaurar padrão"));
        m_restore->setObjectName(QStringLiteral("restoreAppearanceButton"));
        // In a dialog an auto-default button can be triggered by Enter, which would start the
        // restore question by accident.
        m_restore->setAutoDefault(false);
        m_restore->setIconSize(QSize(14, 14));
        setButtonVariant(m_restore, "text");
        // The returned task is dropped and the coroutine carries on by itself, so restore() has to
        // catch its own exceptions and check that the panel still exists.
        connect(m_restore, &QPushButton::clicked, this, [this] { restore(); });

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The content and the button were created without a parent; the frame adopts both, and the
        // frame itself belongs to this panel.
        layout->addWidget(new SettingsPanelFrame(QStringLiteral("Pré-visualização da interface"), content, m_restore,
                                                 QString(), this));
        // Must stay after the canvas and the button are created, because sync() uses both.
        sync();
    }

    void sync() override
    {
        // The draft must not change under a running save, so the button is off then, as well as
        // for users without the right to manage.
        m_restore->setEnabled(m_context.canManage && !m_context.controller.saving());
        m_canvas->setModel(interfacePreviewModel(m_context.controller.draft(), widget_palette::isDark(palette())));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // "Sistema" follows the screen's own theme.
        if (event->type() == QEvent::PaletteChange)
            sync();
        // Handled events are passed on too, so the base class still reacts to the palette change.
        SettingsPanel::changeEvent(event);
    }

private:
    // Suspends while the question is open, and the panel may be destroyed in that time. What is
    // needed after the wait is therefore held in locals, which live in the coroutine's frame, and
    // members are not read again.
    QCoro::Task<> restore()
    {
        // Turns null when the panel is destroyed, which is how the code after the wait finds out.
        const QPointer<InterfacePreviewPanel> self = this;
        InstitutionSettingsController *controller = &m_context.controller;
        // Named before the await: no temporaries with destructors inside it.
        const QPointer<QWidget> asker = this;
        DialogService &dialogs = m_context.dialogs;
        const QString confirmLabel = QStringLiteral("Restaurar padrão");
        const QString message = QStringLiteral("A personalização voltará ao padrão no rascunho. Guarde para aplicar.");
        const QString title = QStringLiteral("Restaurar aparência padrão?");
        try {
            const bool confirmed = co_await showAppleConfirm(dialogs, asker, confirmLabel, message, title);
            // The question belongs to this screen: a closed screen restores nothing.
            if (!self || !confirmed)
                co_return;
            // Only the draft is reset. The canvas is not refreshed here and shows the restored
            // values at its next sync().
            controller->restoreAppearance();
        } catch (const std::exception &) {
            // A question that could not be asked changes nothing.
        }
    }

    // Held by reference, so the context has to outlive the panel.
    SettingsScreenContext &m_context;
    InterfacePreviewCanvas *m_canvas;
    QPushButton *m_restore;
};

// Has no action to enable and no colours to follow, so its sync() depends on the draft alone.
class RegionalPreviewPanel final : public SettingsPanel
{
public:
    RegionalPreviewPanel(SettingsScreenContext &context, QWidget *parent) : SettingsPanel(parent), m_context(context)
    {
        setObjectName(QStringLiteral("regionalPreview"));
        m_examples = new RegionalExamplesView;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsPanelFrame(QStringLiteral("Exemplo dos formatos seleccionados"), m_examples,
                                                 nullptr, QString(), this));
        sync();
    }

    void sync() override { m_examples->setExamples(regionalFormatExamples(m_context.controller.draft())); }

private:
    SettingsScreenContext &m_context;
    RegionalExamplesView *m_examples;
};

} // namespace

SettingsPanel *createInterfacePreview(SettingsScreenContext &context, QWidget *parent)
{
    return new InterfacePreviewPanel(context, parent);
}

SettingsPanel *createRegionalPreview(SettingsScreenContext &context, QWidget *parent)
{
    return new RegionalPreviewPanel(context, parent);
}
