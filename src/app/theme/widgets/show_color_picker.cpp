#include "app/theme/widgets/show_color_picker.h"

#include "app/theme/widgets/color_picker_dialog.h"

#include <QCoroSignal>
#include <QPointer>
#include <memory>

QCoro::Task<std::optional<QColor>> showColorPicker(QWidget *parent, std::optional<QColor> initial, QString title)
{
    // Owned here rather than by the parent, so nothing else can delete the
    // awaited dialog; window modality still keeps it over its parent.
    auto dialog = std::make_unique<ColorPickerDialog>(title, initial.value_or(QColor(0x00, 0x7A, 0xFF)));
    const QPointer<QWidget> owner = parent;
    if (owner) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setParent(owner->window(), dialog->windowFlags() | Qt::Dialog);
    }
    const QPointer<ColorPickerDialog> watched = dialog.get();
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    std::optional<QColor> chosen;
    if (watched && result == QDialog::Accepted)
        chosen = watched->currentColor();
    if (watched) {
        watched->hide();
        watched->setParent(nullptr);
    }
    co_return chosen;
}
