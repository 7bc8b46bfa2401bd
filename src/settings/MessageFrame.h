#pragma once

#include "settings/Message.h"

#include <QtCore/QRectF>

// The geometry of one conversation row: the picture at the sender's side, the bubble beside it
// and, when asked, the time above.
class MessageFrame {
public:
    static constexpr double kPadding = 10;
    static constexpr double kIconSide = 40;
    static constexpr double kContentWidth = 180;

    QRectF iconF() const { return m_iconF; }
    QRectF timeF() const { return m_timeF; }
    QRectF contentF() const { return m_contentF; }
    double cellHeight() const { return m_cellHeight; }
    const Message &message() const { return m_message; }
    // Computes the rectangles and the height for the screen's width.
    void setMessage(const Message &message);
    bool showTime() const { return m_showTime; }
    void setShowTime(bool show) { m_showTime = show; }

private:
    Message m_message;
    QRectF m_iconF;
    QRectF m_timeF;
    QRectF m_contentF;
    double m_cellHeight { 0 };
    bool m_showTime { false };
};
