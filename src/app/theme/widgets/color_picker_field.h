#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A form field for one of the institution's colours, stored as "#RRGGBB" text
// (empty for the automatic colour). It shows a swatch and the colour's name;
// a click or Space opens the colour dialog. The field holds no colour of its
// own: it shows `value()` and reports a new choice through `changed()`; the
// owner sets the value it keeps.
class ColorPickerField : public QFrame
{
    Q_OBJECT

public:
    ColorPickerField(const QString &label, const QString &value, bool resetAllowed = false,
                     const QString &helperText = QString(), QWidget *parent = nullptr);

    QString label() const;
    QString value() const { return m_value; }
    void setValue(const QString &value);
    // The name shown: the colour's name, or "Automática".
    QString shownName() const;
    bool isClearVisible() const;

signals:
    void changed(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void elideName();
    void openPicker();
    QCoro::Task<> pick(QString current);

    QString m_value;
    QString m_fullName;
    bool m_resetAllowed;
    bool m_hovered = false;
    bool m_picking = false;
    QHBoxLayout *m_box;
    QLabel *m_label;
    QLabel *m_helper;
    QWidget *m_swatch;
    QLabel *m_name;
    QToolButton *m_trailing;
};
