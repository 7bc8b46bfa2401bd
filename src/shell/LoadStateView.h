#pragma once

#include "platform/View.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The look of a screen that has nothing to show yet: a packaged picture, one line of text, an
// optional detail (several lines, for a reason such as a file's problem) and an optional action
// button in the screen's theme colour, centred on its host.
class LoadStateView : public ui::View {
    Q_OBJECT
public:
    enum class Look { Empty, Failed, Offline };

    explicit LoadStateView(Look look, const QColor &themeColor = QColor());

    QString className() const override { return QStringLiteral("LoadStateView"); }

    Look look() const { return m_look; }
    QString message() const;
    void setMessage(const QString &message);
    // Lines under the message; empty hides them.
    void setDetail(const QString &detail);
    QString detail() const;
    // The button and its action; an empty title hides the button.
    void setAction(const QString &title, std::function<void()> action);

    ui::ImageView *pictureView() const { return m_picture; }
    ui::Label *messageLabel() const { return m_message; }
    ui::Label *detailLabel() const { return m_detail; }
    ui::Button *actionButton() const { return m_button; }

    // The picture and text of a look, as the base screens show them.
    static QString pictureOf(Look look);
    static QString messageOf(Look look);

    // Centres the view on `host` (full width for a detail).
    void placeOn(ui::View *host);

private:
    void relayout();

    Look m_look;
    ui::ImageView *m_picture { nullptr };
    ui::Label *m_message { nullptr };
    ui::Label *m_detail { nullptr };
    ui::Button *m_button { nullptr };
    std::function<void()> m_action;
};
