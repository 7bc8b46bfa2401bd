/*
 * Decides whether a text field edit may go ahead by checking it against a length limit that only
 * counts when it is nonzero.
 */
#include "widgets/BVTextField.h"

BVTextField::BVTextField(const QRectF &frame) : ui::TextField(frame)
{
    shouldChange = [this](ui::TextRange range, const QString &replacement) {
        return shouldChangeCharacters(range, replacement);
    };
}

bool BVTextField::shouldChangeCharacters(ui::TextRange range, const QString &replacement) const
{
    Q_UNUSED(replacement);
    if (m_limit == 0)
        return true;
    // The replacement text is ignored. With a limit of 5 and 5 characters, typing (range length 0)
    // is refused, while an edit over a one-character range passes.
    return text().size() < m_limit || range.length == 1;
}
