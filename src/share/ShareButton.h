#pragma once

#include "platform/controls/Button.h"

// A platform button of the share panel; `content` is the platform title it stands for.
class ShareButton : public ui::Button {
    Q_OBJECT
public:
    using ui::Button::Button;

    QString className() const override { return QStringLiteral("ShareButton"); }

    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }

private:
    QString m_content;
};
