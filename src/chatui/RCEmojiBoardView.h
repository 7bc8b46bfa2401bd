#pragma once

#include "platform/views/View.h"

#include <QtCore/QStringList>

#include <functional>

namespace platform::im {

// The emoji board under the input bar: a grid of emoji, a delete key and a send key.
class RCEmojiBoardView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 190;

    explicit RCEmojiBoardView(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("RCEmojiBoardView"); }

    static QStringList emojis();

    std::function<void(const QString &emoji)> onEmoji;
    std::function<void()> onDelete;
    std::function<void()> onSend;

    void layoutSubviews() override;
};

} // namespace platform::im
