#include "core/widgets/input_formatting.h"

#include <QEvent>
#include <QLineEdit>

namespace {

TextEditValue valueOf(const QLineEdit *edit)
{
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        const int end = start + int(edit->selectedText().size());
        // The extent is where the cursor stands.
        return edit->cursorPosition() == start ? TextEditValue{edit->text(), end, start}
                                               : TextEditValue{edit->text(), start, end};
    }
    return TextEditValue::withCursor(edit->text(), edit->cursorPosition());
}

// Lives as a child of the edit. The value before an edit is taken from the
// events that reach the edit before it changes, so every way of editing
// (keys, input methods, drops, the context menu) sees the true old text.
// Only events that start an edit are watched: others also arrive while the
// edit is being destroyed.
class FormatterHook : public QObject
{
public:
    FormatterHook(QLineEdit *edit, EditFormatter format) : QObject(edit), m_edit(edit), m_format(std::move(format))
    {
        m_before = valueOf(edit);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] { onEdited(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::FocusIn:
            m_before = valueOf(m_edit);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void onEdited()
    {
        const TextEditValue edited = valueOf(m_edit);
        const TextEditValue shown = m_format(m_before, edited);
        if (shown.text != edited.text)
            m_edit->setText(shown.text);
        if (shown.hasValidSelection()) {
            if (shown.selectionBase == shown.selectionExtent)
                m_edit->setCursorPosition(shown.selectionExtent);
            else
                m_edit->setSelection(shown.selectionBase, shown.selectionExtent - shown.selectionBase);
        }
        m_before = valueOf(m_edit);
    }

    QLineEdit *m_edit;
    EditFormatter m_format;
    TextEditValue m_before;
};

} // namespace

void attachFormatter(QLineEdit *edit, EditFormatter format)
{
    new FormatterHook(edit, std::move(format));
}
