/*
 * The constructor builds the dimmed backdrop, the white rounded box, the done button and the text
 * view; showInView alone lays them out, and close takes the editor down. The done button and the
 * text view's change check both reach back into the editor through this.
 */
#include "share/PopupTextEditor.h"

#include "platform/controls/Button.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"
#include "platform/text/TextView.h"
#include "platform/views/SystemColors.h"

namespace {

constexpr double kMargin = 20;
constexpr double kBoxHeight = 220;
constexpr double kBarHeight = 40;

} // namespace

PopupTextEditor::PopupTextEditor(const QString &placeholder, int maxLength)
    : m_maxLength(maxLength)
{
    setBackgroundColor(ui::systemColor::dimming());
    auto *box = new ui::View();
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(6);
    addSubview(box);
    m_box = box;

    auto *done = new ui::Button();
    done->setTitle(kDoneTitle);
    done->setTitleColor(ui::systemColor::blue());
    done->addAction(ui::ControlEvent::TouchUpInside, platform::guard(this, [this] { close(); }));
    box->addSubview(done);
    m_done = done;

    auto *textView = new ui::TextView();
    textView->setFont(ui::Font::systemFont(16));
    textView->setPlaceholder(placeholder);
    // The limit holds for typing and pasting alike.
    textView->shouldChange = [this](ui::TextRange range, const QString &replacement) {
        // The length after the edit is the current length, less the replaced span, plus the new
        // text. With a limit of 10 and 9 characters present, replacing 2 selected ones with 3
        // gives 10 and is allowed; with 4 it gives 11 and is refused.
        const qsizetype length = (m_textView ? m_textView->text().size() : 0) - range.length + replacement.size();
        return length <= m_maxLength;
    };
    box->addSubview(textView);
    m_textView = textView;
}

PopupTextEditor::~PopupTextEditor() = default;

QString PopupTextEditor::text() const
{
    return m_textView ? m_textView->text() : QString();
}

void PopupTextEditor::setText(const QString &text)
{
    // Cut to the limit: with a limit of 5, "abcdefg" becomes "abcde".
    if (m_textView)
        m_textView->setText(text.left(m_maxLength));
}

void PopupTextEditor::showInView(ui::View *view)
{
    if (!view)
        return;
    const QRectF bounds = view->bounds();
    setFrame(bounds);
    if (ui::View *box = m_box.data()) {
        const double width = bounds.width() - 2 * kMargin;
        // The box is inset 20 points on each side, its top at half the height less 220 but never
        // above 20: in a 320 x 568 view that is (20, 64, 280, 220).
        box->setFrame(QRectF(kMargin, std::max(kMargin, bounds.height() / 2 - kBoxHeight), width, kBoxHeight));
        // The done button takes the right 70 points of the 40-point bar; the text view fills the
        // rest of the box, 8 points in from the sides and bottom.
        m_done->setFrame(QRectF(width - 70, 0, 70, kBarHeight));
        m_textView->setFrame(QRectF(8, kBarHeight, width - 16, kBoxHeight - kBarHeight - 8));
    }
    view->addSubview(this);
    m_textView->becomeFirstResponder();
}

void PopupTextEditor::close()
{
    // A second close, from another tap or from editText replacing this editor, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    if (m_textView)
        m_textView->resignFirstResponder();
    // The text is read before the view leaves its parent; deleteLater defers the deletion, so the
    // editor is still alive when didClose receives it.
    const QString finalText = text();
    removeFromSuperview();
    deleteLater();
    if (didClose)
        didClose(*this, finalText);
}
