#pragma once

#include "features/settings/presentation/fields/icon_color_rows.h"

#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// The editor of the per-menu side-bar icon colours: a heading, one row per
// menu (the menu's drop-down, its colour and a remove button) and "Adicionar
// menu". It holds no state of its own beyond the text it shows: every
// operation edits a copy of the parsed rows and hands the text they format to
// the callback, whose owner stores it and shows it again through setText().
//
// Object names: "iconColorMenu<n>", "iconColorColor<n>", "iconColorRemove<n>"
// for row n (from 0), "iconColorAdd".
class IconColorsEditor : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QString &text)>;

    IconColorsEditor(const QString &text, Callback changed, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    // Shows `text`; the rows are built again only when it differs.
    void setText(const QString &text);
    // The rows as shown.
    QList<IconColorRow> rows() const { return parseIconColorRows(m_text); }

    // The stored text as rows, and rows as stored (parseIconColorRows,
    // formatIconColorRows).
    static QList<IconColorRow> parse(const QString &text) { return parseIconColorRows(text); }
    static QString format(const QList<IconColorRow> &rows) { return formatIconColorRows(rows); }

    // A row stands on one line from this width; below it the menu stands
    // above the colour and the remove button.
    static bool isOneLine(int width) { return width >= 460; }

private:
    void buildRows();
    void hand(const QList<IconColorRow> &rows);

    QString m_text;
    Callback m_changed;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_rowsHost = nullptr;
};
