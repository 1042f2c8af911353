/*
 * Independent helpers for sizing and styling dialogs: they find the space a dialog can be measured
 * against, measure its content, and prepare frameless windows, scroll areas and line edits.
 */
#include "core/widgets/dialog_geometry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QLayout>
#include <QScreen>
#include <QWidget>

QSize windowSizeFor(const QWidget *parent)
{
    if (parent && parent->window())
        return parent->window()->size();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return {1280, 800};
}

int contentHeightFor(QWidget *content, int width)
{
    // Wrapped text grows taller as the width shrinks, so the layout is asked for this exact width;
    // the plain size hint would ignore it.
    if (QLayout *layout = content->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return content->sizeHint().height();
}

void makePanelWindow(QDialog *dialog)
{
    // Changing the flags hides a window that is already showing, so this belongs before the dialog
    // is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    // The style rule selects on this property, so a nested dialog without it keeps its own
    // background.
    dialog->setProperty("panelWindow", true);
    dialog->setStyleSheet(QStringLiteral("QDialog[panelWindow=\"true\"] { background: transparent; }"));
}

QScrollArea *transparentScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setProperty("panelScroll", true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea[panelScroll=\"true\"] { background: transparent; border: none; }"
                                         "QScrollArea[panelScroll=\"true\"] > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

void keepLineEditIconsCompact(QLineEdit *edit)
{
    // This replaces any style sheet set on the edit itself. The selector reaches the tool buttons
    // inside the edit and leaves the edit's own look alone.
    edit->setStyleSheet(QStringLiteral("QToolButton { min-width: 0px; min-height: 0px; padding: 0px; margin: 0px;"
                                       " border: none; background: transparent; }"));
}
