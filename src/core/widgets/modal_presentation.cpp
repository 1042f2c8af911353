/*
 * Ties the opening and hiding of one dialog to the backdrop behind it. attach creates the object
 * as a child of the dialog, the constructor finds the host window and applies the first frame, and
 * the event filter starts the fade on Show and ends it on Hide. Every animation tick runs through
 * apply, which feeds both the dialog and the backdrop. Once leave has set m_left, the object
 * ignores further events and only waits to be deleted.
 */
#include "core/widgets/modal_presentation.h"

#include "core/widgets/modal_backdrop.h"
#include "core/widgets/widget_palette.h"

#include <QDialog>
#include <QEvent>

namespace {

const char *const barrierProperty = "modalBarrierOpacity";

bool isDialogWindow(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Dialog || type == Qt::Sheet;
}

ModalStyle styleOf(const QDialog *dialog)
{
    const auto *animated = dynamic_cast<const AnimatedModal *>(dialog);
    return animated ? animated->modalStyle() : ModalStyle::Standard;
}

} // namespace

void ModalPresentation::attach(QDialog *dialog, std::chrono::milliseconds transition)
{
    if (!dialog)
        return;
    // One presentation at a time: a dialog opened again while still shown
    // keeps the one it has.
    for (ModalPresentation *existing : dialog->findChildren<ModalPresentation *>(Qt::FindDirectChildrenOnly)) {
        // A presentation that has left remains a child until its deferred deletion runs. Skipping
        // it lets a dialog reopened in the same event loop turn get a fresh one.
        if (!existing->m_left)
            return;
    }
    new ModalPresentation(dialog, transition);
}

QWidget *ModalPresentation::hostWindow(const QDialog *dialog)
{
    for (QWidget *above = dialog->parentWidget(); above; above = above->parentWidget()) {
        QWidget *window = above->window();
        if (!isDialogWindow(window))
            return window;
        // Continue from the dialog window itself, so the next step reaches the parent that this
        // dialog was opened over.
        above = window;
    }
    return nullptr;
}

void ModalPresentation::setBarrierOpacity(QDialog *dialog, double opacity)
{
    dialog->setProperty(barrierProperty, qBound(0.0, opacity, 1.0));
}

double ModalPresentation::barrierOpacityOf(const QDialog *dialog)
{
    // An unset property reads as an invalid variant, so an explicit opacity of 0 still counts as
    // the dialog's own.
    const QVariant own = dialog->property(barrierProperty);
    if (own.isValid())
        return own.toDouble();
    return modal_motion::barrierOpacity(styleOf(dialog), widget_palette::isDark(dialog->palette()));
}

// Needs a fully constructed dialog: the cast and the virtual modalStyle call depend on its final
// type.
ModalPresentation::ModalPresentation(QDialog *dialog, std::chrono::milliseconds transition)
    : QObject(dialog),
      m_dialog(dialog),
      m_animated(dynamic_cast<AnimatedModal *>(dialog)),
      m_style(styleOf(dialog)),
      m_transition(transition)
{
    setObjectName(QStringLiteral("modalPresentation"));
    if (QWidget *host = hostWindow(dialog))
        m_backdrop = new ModalBackdrop(host, barrierOpacityOf(dialog));
    m_enter.setStartValue(0.0);
    m_enter.setEndValue(1.0);
    m_enter.setDuration(int(qMax<qint64>(1, transition.count())));
    connect(&m_enter, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { apply(value.toDouble()); });
    dialog->installEventFilter(this);
    // The first frame is applied before the dialog shows, so it doesn't flash at full opacity.
    // With a zero transition this is also the last frame, because the filter then never starts
    // m_enter.
    apply(transition.count() > 0 ? 0.0 : 1.0);
}

ModalPresentation::~ModalPresentation()
{
    // Covers a dialog destroyed without a Hide event; after a Hide this call finds m_left set and
    // does nothing.
    leave();
}

bool ModalPresentation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog || m_left)
        return false;
    if (event->type() == QEvent::Show && m_transition.count() > 0 && m_enter.state() != QAbstractAnimation::Running)
        m_enter.start();
    else if (event->type() == QEvent::Hide) {
        // A dialog closed halfway through its fade and opened again by other
        // means shows whole. (Only the plain widget is touched: the dialog
        // may be inside its destructor.)
        if (!m_animated)
            m_dialog->setWindowOpacity(1.0);
        leave();
        // Deferred because this object is still running its own event filter.
        deleteLater();
    }
    // The filter only observes, so the dialog still handles the event itself.
    return false;
}

void ModalPresentation::apply(double value)
{
    const ModalFrame frame = modal_motion::routeFrame(m_style, value, false);
    if (m_animated)
        m_animated->setRouteFrame(frame);
    else
        m_dialog->setWindowOpacity(frame.opacity);
    // The backdrop gets the linear value, not the eased frame. The pointer is null when the dialog
    // has no host window, or once the backdrop has been destroyed.
    if (m_backdrop)
        m_backdrop->setRouteValue(value, false);
}

void ModalPresentation::leave()
{
    // Runs while the dialog may be inside its destructor: it touches only the
    // backdrop, never the dialog.
    if (m_left)
        return;
    m_left = true;
    m_enter.stop();
    if (m_backdrop)
        m_backdrop->leave(m_transition);
}
