#pragma once

#include "core/domain/json.h"
#include "features/search/presentation/search_area.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>
#include <chrono>
#include <optional>
#include <vector>

#include "core/widgets/panel_dialog.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Repository;
class SearchScopeButton;

// The workspace's search: finds an area by its title, locally, or asks the
// backend for clients, credit requests or contracts by name or reference.
// Choosing an area or a record (or Enter) closes the dialog with the route
// to open and the text for the page's search box; Esc or the close button
// closes it without an answer.
//
// Typing in a record scope waits `debounce` after the last change before it
// asks; every change supersedes the earlier ones, and an answer of an older
// generation is dropped.
//
// Object names: "searchTextEdit", "searchClearButton", "searchCloseButton",
// "searchScope_areas" / "searchScope_<route>", "searchLoading",
// "searchError", "searchRetryButton", "searchMessage", "searchHeading",
// "searchRow" (one per area or result).
class WorkspaceSearchDialog : public PanelDialog
{
    Q_OBJECT

public:
    // `areas` are those the role may open, in menu order; `repository` must
    // outlive the dialog.
    WorkspaceSearchDialog(QList<SearchArea> areas, Repository &repository, QWidget *parent = nullptr,
                          std::chrono::milliseconds debounce = std::chrono::milliseconds(300));

    const std::optional<SearchAnswer> &answer() const { return m_answer; }

    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::vector<Json> &results() const { return m_results; }
    int generation() const { return m_generation; }
    // The areas the box's text matches, in order.
    QList<SearchArea> matchingAreas() const;

    // Starts over with the current text and scope.
    void refresh();
    // Closes with (path, query).
    void open(const QString &path, const QString &query = {});

    // Compact layout below this window width.
    static constexpr int compactBelow = 520;
    // The dialog's size over a window of `window` size.
    static QSize sizeFor(const QSize &window);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> search(QString text, int generation);
    void onEnter();
    void sync();
    void rebuildRows();
    QWidget *row(const IconGlyph &icon, const QString &title, const QString &subtitle, int radius);
    QWidget *messagePage(const QString &objectName, QLabel **text);
    IconGlyph scopeIcon() const;

    QList<SearchArea> m_areas;
    Repository &m_repository;
    QTimer m_debounce;
    QString m_scope = QStringLiteral("areas");
    QString m_pendingText;
    std::vector<Json> m_results;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    std::optional<SearchAnswer> m_answer;

    QLineEdit *m_text;
    QToolButton *m_clear;
    QList<SearchScopeButton *> m_scopes;
    QStackedWidget *m_content;
    QWidget *m_loadingPage;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    QWidget *m_messagePage;
    QLabel *m_messageText;
    QWidget *m_listPage;
    QVBoxLayout *m_rows;
};
