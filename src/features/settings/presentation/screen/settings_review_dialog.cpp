/*
 * Shows each changed setting with its saved and its draft value side by side, in a dialog that
 * only reads them. reviewSettingsChanges() is the flow: it builds the dialog through
 * settingsReviewDialog(), which adds one entry per changed key, and waits until it closes. Long
 * values are shortened by textWithinLines() before they reach a label, which keeps an entry to a
 * few lines.
 */
#include "features/settings/presentation/screen/settings_review_dialog.h"

#include "app/theme/icon_painting.h"
#include "core/domain/json_reading.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/elided_text.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/domain/setting_key_label.h"
#include "features/settings/presentation/screen/settings_change_rules.h"
#include "features/settings/presentation/fields/settings_marks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr IconGlyph reviewIcon = fluentRegular(0xF6AA);   // the settings gear
constexpr IconGlyph arrowIcon = fluentRegular(0xF182);
constexpr int valueWidth = 250;
constexpr int valueLines = 3;

// The text is measured with the label's own font and the same width the label is fixed to, so the
// cut falls where the label wraps. Plain text is set because a value may contain markup, which has
// to appear as typed.
QLabel *valueLabel(const Json &value, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(valueWidth);
    label->setText(textWithinLines(settingSummaryValue(value), label->font(), valueWidth, valueLines));
    return label;
}

// Takes both whole documents and looks the same key up in each, so the two columns always describe
// one setting.
QWidget *reviewEntry(const QString &key, const Json &saved, const Json &draft, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("settingsReviewEntry:") + key);
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(settingKeyLabel(key), entry);
    title->setObjectName(QStringLiteral("settingsReviewLabel"));
    title->setTextFormat(Qt::PlainText);
    setDesignFont(title, 14, QFont::Bold);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const std::string name = key.toStdString();
    row->addWidget(valueLabel(fieldOf(saved, name), QStringLiteral("settingsReviewBefore"), entry), 0, Qt::AlignTop);
    row->addWidget(new SettingsGlyph(arrowIcon, 16, QPalette::PlaceholderText, entry), 0, Qt::AlignTop);
    row->addWidget(valueLabel(fieldOf(draft, name), QStringLiteral("settingsReviewAfter"), entry), 0, Qt::AlignTop);
    row->addStretch(1);
    column->addLayout(row);
    return entry;
}

} // namespace

// Returns the text unchanged when it fits, otherwise cut to `maxLines` lines ending in an
// ellipsis. `maxLines` must be at least 1, since the last kept line is read at maxLines - 1.
QString textWithinLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> lines;   // start, length
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, and so where the next createLine()
        // starts; it has to be set before the loop goes on.
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (lines.size() <= maxLines)
        return text;
    // Keeps the full lines before the last allowed one and fits everything after them into that
    // line. With three lines allowed and lines starting at 0, 40, 80 and 120, the first 80
    // characters stay whole and the rest, from 80 on, is shortened to one line's width.
    const QPair<int, int> last = lines.at(maxLines - 1);
    const QString kept = text.left(last.first);
    const QString rest = text.mid(last.first);
    const QFontMetrics metrics(font);
    const QString lastLine = elided_text::fit(rest, width, [&metrics](const QString &part) {
        return metrics.horizontalAdvance(part);
    });
    // Text was left out, so the result has to end in an ellipsis; it is added here if the fitted
    // line came back without one.
    return kept + (lastLine.endsWith(elided_text::ellipsis) ? lastLine : lastLine + elided_text::ellipsis);
}

// Entries follow the order of `changedKeys`; an empty list gives a dialog with only its close
// button. The caller takes charge of the returned dialog.
PremiumDialog *settingsReviewDialog(const Json &saved, const Json &draft, const QStringList &changedKeys,
                                    QWidget *parent)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("settingsReviewBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (const QString &key : changedKeys)
        column->addWidget(reviewEntry(key, saved, draft, body));
    // Takes up the spare height, so a few entries stay together at the top.
    column->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("settingsReviewClose"));
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    auto *dialog = new PremiumDialog(QStringLiteral("Rever alterações"), body, {close}, iconForGlyph(reviewIcon, accent),
                                     std::nullopt, 640, parent);
    dialog->setObjectName(QStringLiteral("settingsReviewDialog"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

// The parameters are taken by value so that the coroutine holds its own copies and doesn't depend
// on the caller's. `context` is a guarded pointer: if the widget is already gone, the flow ends
// without a dialog.
QCoro::Task<> reviewSettingsChanges(DialogService &dialogs, QPointer<QWidget> context, Json saved, Json draft,
                                    QStringList changedKeys)
{
    if (!context)
        co_return;
    OwnedDialog<PremiumDialog> dialog(settingsReviewDialog(saved, draft, changedKeys, context->window()));
    // `dialog` is a local of the coroutine, so it lives on while the flow is suspended here and is
    // released once the wait is over.
    co_await dialogs.run(dialog.get());
}
