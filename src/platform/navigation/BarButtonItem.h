#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace ui {

class View;

// A button of a navigation bar: a title with an action, or a view of the caller's (which the
// item owns). The bar makes the button for a title item.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    BarButtonItem(const QString &title, Action action);
    explicit BarButtonItem(View *customView);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    View *customView() const { return m_customView.data(); }
    Action action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // What the bar asks to run on a tap.
    void trigger();

signals:
    void changed();

private:
    QString m_title;
    QPointer<View> m_customView;
    Action m_action;
    bool m_enabled { true };
    int m_tag { 0 };
};

} // namespace ui
