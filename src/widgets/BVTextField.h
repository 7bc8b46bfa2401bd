#pragma once

#include "platform/text/TextField.h"

// A text field with a length limit: at the limit it still accepts an edit that replaces exactly
// one character (so the user can delete); 0 means no limit.
class BVTextField : public ui::TextField {
    Q_OBJECT
public:
    explicit BVTextField(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("BVTextField"); }

    int maxLength() const { return m_limit; }
    void setMaxLength(int length) { m_limit = length; }
    bool shouldChangeCharacters(ui::TextRange range, const QString &replacement) const;

private:
    int m_limit { 0 };
};
