#pragma once

#include "platform/views/View.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

namespace ui {

class Label;

// Wheels of titled rows side by side (one per component). The owner answers the number of
// components, the rows of a component and a row's title; reloading a component asks again.
// Turning a wheel (turn(), what a finger does) selects the row and tells didSelectRow;
// selectRow() from code does not.
class PickerView : public View {
    Q_OBJECT
public:
    explicit PickerView(const QRectF &frame = QRectF());
    ~PickerView() override;
    QString className() const override { return QStringLiteral("PickerView"); }

    std::function<int()> numberOfComponents;
    std::function<int(int component)> numberOfRowsInComponent;
    std::function<QString(int row, int component)> titleForRow;
    std::function<void(int row, int component)> didSelectRow;

    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponentsShown() const { return int(m_rows.size()); }
    int rowsInComponent(int component) const { return m_rows.value(component).size(); }
    QString titleOf(int row, int component) const { return m_rows.value(component).value(row); }
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const { return m_selected.value(component, -1); }
    // A row outside the component is clamped to it.
    void selectRow(int row, int component, bool animated);
    // A person turning the wheel of `component` to `row`.
    void turn(int component, int row);

    void layoutSubviews() override;

private:
    void rebuildLabels();

    bool m_showsSelectionIndicator { false };
    QList<QStringList> m_rows;
    QList<int> m_selected;
    QList<Label *> m_labels;
    View *m_indicator { nullptr };
};

// A date wheel (date mode: year, month, day). Turning it (turn()) tells dateChanged.
class DatePicker : public View {
    Q_OBJECT
public:
    enum class Mode { Date };

    explicit DatePicker(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("DatePicker"); }

    Mode datePickerMode() const { return Mode::Date; }
    void setDatePickerMode(Mode) {}
    QDate date() const { return m_date; }
    void setDate(const QDate &date, bool animated = false);
    std::function<void(const QDate &date)> dateChanged;
    // A person turning the wheels to `date`.
    void turn(const QDate &date);

    void layoutSubviews() override;

private:
    QDate m_date;
    QList<Label *> m_labels;
};

// A sheet rising from the bottom of the key window ("sheet" overlay) that hosts a picker above
// its "确认" and "取消" buttons. Confirming is index 0, cancelling 1; a tap on the dimmed area
// counts as cancelling. The sheet deletes itself (and the picker it hosts) once dismissed.
class PickerSheet : public View {
    Q_OBJECT
public:
    using Callback = std::function<void(int buttonIndex)>;
    static constexpr int kConfirmIndex = 0;
    static constexpr int kCancelIndex = 1;

    // Takes the picker.
    PickerSheet(View *picker, Callback callback);
    ~PickerSheet() override;
    QString className() const override { return QStringLiteral("PickerSheet"); }

    View *picker() const { return m_picker; }
    QString buttonTitleAtIndex(int index) const;
    bool show();
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    static QList<PickerSheet *> visibleSheets();
    // Test helper: taps "确认" or "取消" of the newest sheet; false when absent.
    static bool tapButton(const QString &title);

    void layoutSubviews() override;
    void touchesEnded(const Touch &touch) override;

private:
    Callback m_callback;
    View *m_panel { nullptr };
    View *m_picker { nullptr };
    QList<class Button *> m_buttons;
    bool m_visible { false };
};

} // namespace ui
