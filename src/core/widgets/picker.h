#pragma once

#include "core/domain/json.h"
#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <optional>
#include <vector>

class EqualButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class Repository;

// The text that names a record: its "name" when it has one, else its first
// code among "code", "reference" and "number" that is not an id; empty when
// it has neither.
QString resourceLabel(const Json &record);

// The dialog in which the user searches, sorts and pages through one
// collection (50 records a page) and picks a record. It finishes accepted
// with the chosen record, or rejected with none ("Fechar"). The accounts
// collection "payment-accounts" is listed whole, without search, sort or
// paging.
class Picker : public PanelDialog
{
    Q_OBJECT

public:
    static constexpr int pageSize = 50;
    // The list item role that holds a row's subtitle (its document or code).
    static constexpr int SubtitleRole = Qt::UserRole + 1;

    // `repository` must outlive the dialog.
    Picker(Repository &repository, QString resource, QString label, QWidget *parent);

    const std::optional<Json> &chosen() const { return m_chosen; }

    // The state shown, for tests and for the caller's curiosity.
    int offset() const { return m_offset; }
    QString sort() const { return m_sort; }
    QString direction() const { return m_direction; }
    bool isLoading() const { return m_loading; }
    const std::vector<Json> &rows() const { return m_rows; }
    std::optional<QString> error() const { return m_error; }

private:
    void startLoad();
    QCoro::Task<> load(int generation, QString direction, int offset, QString query, QString sort);
    void sync();
    void search();
    void toggleDirection();
    void choose(int row);

    Repository &m_repository;
    QString m_resource;
    bool m_paged;

    std::vector<Json> m_rows;
    bool m_loading = true;
    int m_offset = 0;
    QString m_sort = QStringLiteral("created_at");
    QString m_direction = QStringLiteral("desc");
    std::optional<QString> m_error;
    std::optional<Json> m_chosen;
    int m_generation = 0;

    QLineEdit *m_search = nullptr;
    QComboBox *m_sortBox = nullptr;
    QToolButton *m_directionButton = nullptr;
    QProgressBar *m_progress;
    QLabel *m_errorLabel;
    QListWidget *m_list;
    QLabel *m_empty;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};
