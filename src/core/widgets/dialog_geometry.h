#pragma once

#include <QSize>

class QDialog;
class QLineEdit;
class QScrollArea;
class QWidget;

// The size of the window a dialog stands over: its parent's top-level
// window, or the primary screen's available area when it has none.
QSize windowSizeFor(const QWidget *parent);

// The height `content` needs at `width`, honouring wrapped labels.
int contentHeightFor(QWidget *content, int width);

// Makes `dialog` a frameless window whose own background is not painted, so
// that its rounded panel and shadow stand on whatever lies beneath (the
// application's style sheet paints dialogs otherwise).
void makePanelWindow(QDialog *dialog);

// A scroll area without frame or background of its own, for content that
// lies on a panel.
QScrollArea *transparentScrollArea(QWidget *parent);

// Keeps the icons inside a line edit at their own size: the application's
// style gives tool buttons a touch-sized minimum that would otherwise push
// them out of the field.
void keepLineEditIconsCompact(QLineEdit *edit);
