#pragma once

#include "platform/views/Geometry.h"
#include "platform/views/View.h"

#include <QtCore/QString>

namespace ui {

class Button;
class Label;
class ImageView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
// What a row offers while its table edits: a delete control, an insert control, nothing, or a
// check circle for picking several rows (the delete and insert values together).
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2, MultipleSelection = 3 };

// One row of a table. Put the row's views into contentView(); the text label, detail label
// and image view of the standard styles are made on first use.
class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~TableViewCell() override;

    QString className() const override { return QStringLiteral("TableViewCell"); }

    TableViewCellStyle style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // The table sets it for cells made by a registered factory.
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    View *contentView() const { return m_contentView; }
    Label *textLabel();
    Label *detailTextLabel();
    ImageView *imageView();

    // Behind the content; the cell owns the view it is given.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    // Shown behind the content while highlighted or selected (unless the style is None);
    // a light grey view by default.
    View *selectedBackgroundView();
    void setSelectedBackgroundView(View *view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    // Subclasses change their look here; call the base to keep the state.
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);

    // Called when the table hands out this cell again from its reuse pool.
    virtual void prepareForReuse();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    View *accessoryView() const { return m_accessoryView; }
    // Replaces the accessory type's mark; the cell owns the view.
    void setAccessoryView(View *view);

    // The line along the bottom edge; the table shows or hides it by its separator style.
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &insets);
    View *separatorView() const { return m_separator; }

    // Editing, as the table sets it for each row: the editing control on the left (when the
    // style is not None), the reorder control on the right, and the delete button that a
    // swipe or the delete control reveals. The content moves aside for them; an editing row
    // without a control keeps the control's room too unless its indentation is turned off.
    bool isEditing() const { return m_editing; }
    TableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    bool showsReorderControl() const { return m_showsReorderControl; }
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    bool shouldIndentWhileEditing() const { return m_indentWhileEditing; }
    View *editingControl() const { return m_editingControl; }
    View *reorderControl() const { return m_reorderControl; }
    Button *deleteConfirmationButton() const { return m_deleteButton; }
    static constexpr qreal EditingIndent = 38;
    static constexpr qreal ReorderControlWidth = 40;

    // The indentation of the standard labels from the left edge.
    qreal layoutMargin() const { return m_layoutMargin; }
    void setLayoutMargin(qreal margin);

    void layoutSubviews() override;

private:
    friend class TableView;
    void setEditingState(bool editing, TableViewCellEditingStyle style, bool reorder, bool indent, bool animated);
    void setDeleteConfirmation(bool shown, const QString &title, bool animated);
    void ensureDeleteButton(const QString &title);
    // Moves the content with a swipe in progress (0 or less: to the left).
    void setSwipeOffset(qreal offset);
    void layoutEditingParts();
    // Places the accessory and the editing parts in the row's bounds `b`; answers the content
    // view's frame, the room they leave.
    QRectF layoutRowParts(const QRectF &b);
    void layoutStandardContent();
    void applySelectionLook();
    void setSeparatorShown(bool shown, const QColor &color);

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    View *m_contentView { nullptr };
    View *m_backgroundView { nullptr };
    View *m_selectedBackgroundView { nullptr };
    View *m_accessoryView { nullptr };
    View *m_accessoryMark { nullptr };
    View *m_separator { nullptr };
    Label *m_textLabel { nullptr };
    Label *m_detailTextLabel { nullptr };
    ImageView *m_imageView { nullptr };
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Default };
    TableViewCellAccessoryType m_accessoryType { TableViewCellAccessoryType::None };
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    qreal m_layoutMargin { 15 };
    bool m_highlighted { false };
    bool m_selected { false };
    bool m_editing { false };
    TableViewCellEditingStyle m_editingStyle { TableViewCellEditingStyle::None };
    bool m_showsReorderControl { false };
    bool m_indentWhileEditing { true };
    bool m_showingDeleteConfirmation { false };
    qreal m_swipeOffset { 0 };
    View *m_editingControl { nullptr };
    View *m_reorderControl { nullptr };
    Button *m_deleteButton { nullptr };
};

} // namespace ui
