#include "features/settings/presentation/fields/setting_editors.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/color_picker_field.h"
#include "app/theme/widgets/toggle_switch.h"
#include "core/domain/json_reading.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/date_picker_field.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/tap_line_edit.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/fields/icon_colors_editor.h"
#include "features/settings/presentation/fields/setting_edits.h"
#include "features/settings/presentation/fields/setting_editor_rules.h"
#include "features/settings/presentation/settings_panel.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr IconGlyph infoGlyph = fluentRegular(0xF4A3);
constexpr IconGlyph calendarGlyph = fluentRegular(0xE24E);

QString draftText(const Json &value)
{
    return settingValueText(value);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A help line under a field, in the secondary text colour.
QLabel *helpLine(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    setDesignFont(label, 12);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QVBoxLayout *column(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

// ---------------------------------------------------------------------------

class SwitchEditor final : public SettingEditor
{
public:
    SwitchEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = plainLabel(settingEditorLabel(field), this);
        setDesignFont(title, 14, QFont::Medium);
        texts->addWidget(title);
        if (!field.hint.isEmpty())
            texts->addWidget(helpLine(field.hint, this));
        row->addLayout(texts, 1);
        m_switch = new ToggleSwitch(this);
        m_switch->setObjectName(field.key + QStringLiteral("Input"));
        m_switch->setAccessibleName(field.label);
        row->addWidget(m_switch, 0, Qt::AlignVCenter);
        connect(m_switch, &ToggleSwitch::clicked, this,
                [this](bool on) { setting_edits::toggle(this->context().controller, this->field(), on); });
    }

    void sync(const std::vector<SettingMessage> &) override
    {
        const bool on = draftValue().is_boolean() && draftValue().get<bool>();
        if (m_switch->isChecked() != on)
            m_switch->setChecked(on);
    }

private:
    ToggleSwitch *m_switch;
};

// ---------------------------------------------------------------------------

class DropdownEditor final : public SettingEditor
{
public:
    DropdownEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        m_combo = new QComboBox;
        m_combo->setObjectName(field.key + QStringLiteral("Input"));
        m_combo->setAccessibleName(field.label);
        m_combo->addItems(field.options);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combo->setMinimumContentsLength(8);
        m_combo->view()->setTextElideMode(Qt::ElideRight);
        app_dropdown::apply(m_combo);
        // A stored value that is none of the options selects nothing; the
        // label alone shows, and the save flow reports the value.
        m_combo->setCurrentIndex(-1);
        column(this)->addWidget(new FloatingLabelField(settingEditorLabel(field), m_combo, false, this));
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            if (index >= 0)
                setting_edits::chooseOption(this->context().controller, this->field(), m_combo->itemText(index));
        });
    }

    void sync(const std::vector<SettingMessage> &) override
    {
        const int index = draftValue().is_null() ? -1 : m_combo->findText(draftText(draftValue()));
        // Not silenced: the floating label follows the selection. The edit
        // itself listens to `activated`, which only the user's choice emits.
        if (m_combo->currentIndex() != index)
            m_combo->setCurrentIndex(index);
    }

private:
    QComboBox *m_combo;
};

// ---------------------------------------------------------------------------

class ColorEditor final : public SettingEditor
{
public:
    ColorEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        // Only the general icon colour may go back to the automatic one.
        m_picker = new ColorPickerField(settingEditorLabel(field), QString(), field.key == u"sidebarIconColor",
                                        field.hint, this);
        m_picker->setObjectName(field.key + QStringLiteral("Input"));
        column(this)->addWidget(m_picker);
        connect(m_picker, &ColorPickerField::changed, this, [this](const QString &color) {
            setting_edits::applyColor(this->context().controller, this->field().key, color);
        });
    }

    void sync(const std::vector<SettingMessage> &) override
    {
        const QString value = draftValue().is_null() ? QString() : draftText(draftValue());
        if (m_picker->value() != value)
            m_picker->setValue(value);
    }

private:
    ColorPickerField *m_picker;
};

// ---------------------------------------------------------------------------

class TextEditor final : public SettingEditor
{
public:
    TextEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        QVBoxLayout *layout = column(this);
        const QPalette colors = palette();
        if (isMultiLineSettingKey(field.key)) {
            auto *title = plainLabel(settingEditorLabel(field), this);
            title->setObjectName(field.key + QStringLiteral("Label"));
            setDesignFont(title, 13, QFont::Medium);
            m_lines = new QPlainTextEdit(this);
            m_lines->setObjectName(field.key + QStringLiteral("Input"));
            m_lines->setAccessibleName(field.label);
            m_lines->setTabChangesFocus(true);
            const int lineHeight = m_lines->fontMetrics().lineSpacing();
            const int frame = 2 * m_lines->frameWidth() + 2 * int(m_lines->document()->documentMargin()) + 4;
            m_lines->setMinimumHeight(2 * lineHeight + frame);
            m_lines->setMaximumHeight(4 * lineHeight + frame);
            if (!field.hint.isEmpty())
                m_lines->setToolTip(field.hint);
            auto *top = new QHBoxLayout;
            top->addWidget(title, 1);
            if (!field.hint.isEmpty())
                top->addWidget(hintIcon(colors));
            layout->addLayout(top);
            layout->addWidget(m_lines);
            connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
                if (!m_syncing)
                    edited(m_lines->toPlainText());
            });
        } else {
            m_line = new QLineEdit;
            m_line->setObjectName(field.key + QStringLiteral("Input"));
            m_line->setAccessibleName(field.label);
            if (field.money)
                attachFormatter(m_line, editFormatter(MoneyInputFormatter()));
            if (field.isNumber())
                m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            else if (field.key.toLower().contains(QStringLiteral("email")))
                m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            if (!field.hint.isEmpty()) {
                QAction *info = m_line->addAction(iconForGlyph(infoGlyph, widget_palette::onSurfaceVariant(colors)),
                                                  QLineEdit::TrailingPosition);
                info->setObjectName(field.key + QStringLiteral("Hint"));
                info->setToolTip(field.hint);
            }
            layout->addWidget(new FloatingLabelField(settingEditorLabel(field), m_line, false, this));
            // Read after the money formatter has rewritten the text.
            connect(m_line, &QLineEdit::textEdited, this, [this] { edited(m_line->text()); });
        }
        m_error = plainLabel(QString(), this);
        m_error->setObjectName(field.key + QStringLiteral("Error"));
        setDesignFont(m_error, 12);
        m_error->setForegroundRole(QPalette::BrightText);
        m_error->hide();
        layout->addWidget(m_error);
    }

    void sync(const std::vector<SettingMessage> &errors) override
    {
        const QString shown = m_line ? m_line->text() : m_lines->toPlainText();
        QWidget *input = m_line ? static_cast<QWidget *>(m_line) : m_lines;
        // What the user is typing stands; anything else shows the draft.
        const bool current = m_started && typedSettingValue(field(), shown) == draftValue();
        if (!current && !input->hasFocus()) {
            const QString text = settingEditorText(field(), draftValue());
            if (text != shown) {
                m_syncing = true;
                if (m_line)
                    m_line->setText(text);
                else
                    m_lines->setPlainText(text);
                m_syncing = false;
            }
        }
        m_started = true;
        std::optional<QString> message;
        for (const SettingMessage &error : errors) {
            if (error.key == field().key) {
                message = error.message;
                break;
            }
        }
        m_error->setText(message.value_or(QString()));
        m_error->setVisible(message.has_value());
        setStyleProperty(input, "error", message.has_value());
    }

private:
    QLabel *hintIcon(const QPalette &colors)
    {
        auto *icon = new QLabel(this);
        icon->setObjectName(field().key + QStringLiteral("Hint"));
        icon->setPixmap(iconForGlyph(infoGlyph, widget_palette::onSurfaceVariant(colors)).pixmap(16, 16));
        icon->setToolTip(field().hint);
        return icon;
    }

    void edited(const QString &text) { setting_edits::typeText(context().controller, field(), text); }

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    QLabel *m_error;
    bool m_syncing = false;
    bool m_started = false;
};

// ---------------------------------------------------------------------------

class DateEditor final : public SettingEditor
{
public:
    DateEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        QVBoxLayout *layout = column(this);
        m_edit = new TapLineEdit;
        m_edit->setObjectName(field.key + QStringLiteral("Input"));
        m_edit->setAccessibleName(field.label);
        m_edit->setReadOnly(true);
        QAction *calendar = m_edit->addAction(
            iconForGlyph(calendarGlyph, widget_palette::onSurfaceVariant(palette())), QLineEdit::TrailingPosition);
        layout->addWidget(new FloatingLabelField(settingEditorLabel(field), m_edit, !field.hint.isEmpty(), this));
        if (!field.hint.isEmpty())
            layout->addWidget(helpLine(field.hint, this));
        connect(m_edit, &TapLineEdit::tapped, this, [this] { pick(); });
        connect(calendar, &QAction::triggered, this, [this] { pick(); });
    }

    void sync(const std::vector<SettingMessage> &) override
    {
        const QString text = draftValue().is_null() ? QString() : draftText(draftValue());
        if (m_edit->text() != text)
            m_edit->setText(text);
    }

private:
    QCoro::Task<> pick()
    {
        if (m_picking)
            co_return;
        m_picking = true;
        const QPointer<DateEditor> self = this;
        InstitutionSettingsController *controller = &context().controller;
        DialogService &dialogs = context().dialogs;
        const QString key = field().key;
        // The picker writes into a holder of its own; the draft changes only
        // when the picked day differs from it.
        auto holder = std::make_unique<QLineEdit>(m_edit->text());
        const QPointer<QLineEdit> target = holder.get();
        const QDate today = QDate::currentDate();
        co_await pickDateInto(dialogs, target, today, std::nullopt, today);
        if (!self)
            co_return;   // the screen was closed: a late pick is dropped
        m_picking = false;
        const Json &stored = fieldOf(controller->draft(), key.toStdString());
        const QString before = stored.is_null() ? QString() : draftText(stored);
        if (holder->text() != before)
            setting_edits::storeDate(*controller, key, holder->text());
    }

    TapLineEdit *m_edit;
    bool m_picking = false;
};

// ---------------------------------------------------------------------------

class IconColorsFieldEditor final : public SettingEditor
{
public:
    IconColorsFieldEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
        : SettingEditor(field, context, parent)
    {
        m_editor = new IconColorsEditor(QString(), [this](const QString &text) {
            setting_edits::storeIconColors(this->context().controller, text);
        });
        m_editor->setObjectName(field.key + QStringLiteral("Input"));
        column(this)->addWidget(m_editor);
    }

    void sync(const std::vector<SettingMessage> &) override
    {
        m_editor->setText(draftValue().is_null() ? QString() : draftText(draftValue()));
    }

private:
    IconColorsEditor *m_editor;
};

} // namespace

SettingEditor::SettingEditor(SettingField field, SettingsScreenContext &context, QWidget *parent)
    : QWidget(parent), m_field(std::move(field)), m_context(context)
{
}

const Json &SettingEditor::draftValue() const
{
    return fieldOf(m_context.controller.draft(), m_field.key.toStdString());
}

SettingEditor *createSettingEditor(const SettingField &field, SettingsScreenContext &context, QWidget *parent)
{
    SettingEditor *editor = nullptr;
    switch (settingEditorKind(field)) {
    case SettingEditorKind::switchRow:
        editor = new SwitchEditor(field, context, parent);
        break;
    case SettingEditorKind::dropdown:
        editor = new DropdownEditor(field, context, parent);
        break;
    case SettingEditorKind::iconColors:
        editor = new IconColorsFieldEditor(field, context, parent);
        break;
    case SettingEditorKind::color:
        editor = new ColorEditor(field, context, parent);
        break;
    case SettingEditorKind::text:
        editor = new TextEditor(field, context, parent);
        break;
    case SettingEditorKind::date:
        editor = new DateEditor(field, context, parent);
        break;
    }
    editor->sync({});
    return editor;
}
