#pragma once

#include "platform/images/Image.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
} // namespace ui

// The look of a screen that has nothing to show yet: a picture, one line of text, an optional
// detail (several lines, for a reason such as a file's problem) and an optional action button in
// the screen's theme colour.
//
// It comes in two presentations. A card (the base screens' tips and the package problem) is a
// 160-point block centred on its host: the look's packaged picture and text, 14-point grey text
// and a round 30-point button under it. A cover (the tip of the paging tables and the comment
// list, see BVTipView) lies over its host's whole area: the text in 20 points in the middle,
// sized to itself, the picture at its own size on it and the button, as wide as the text, under.
//
// The loading look is the packaged logo with a turning indicator on it (makeLoadingLogo).
class LoadStateView : public ui::View {
    Q_OBJECT
public:
    enum class Look { Empty, Failed, Offline };
    enum class Presentation { Card, Cover };

    // A card of the look, its button hidden until an action is set. An invalid theme colour
    // means black.
    explicit LoadStateView(Look look, const QColor &themeColor = QColor());

    QString className() const override { return QStringLiteral("LoadStateView"); }

    Presentation presentation() const { return m_presentation; }
    Look look() const { return m_look; }
    QColor themeColor() const { return m_themeColor; }

    void setPicture(const ui::Image &picture);
    QString message() const;
    void setMessage(const QString &message);
    // Lines under the message (cards only); empty hides them.
    void setDetail(const QString &detail);
    QString detail() const;
    // The button and its action; an empty title hides the button.
    void setAction(const QString &title, std::function<void()> action);

    ui::ImageView *pictureView() const { return m_picture; }
    ui::Label *messageLabel() const { return m_message; }
    // nullptr until a detail is set.
    ui::Label *detailLabel() const { return m_detail; }
    ui::Button *actionButton() const { return m_button; }

    // The packaged picture, the text and the button title of a look, as the base screens show them.
    static QString pictureOf(Look look);
    static QString messageOf(Look look);
    static QString actionTitleOf(Look look);

    // Centres the view on `host` (a cover fills it), below `below` when that is the host's child.
    void placeOn(ui::View *host, ui::View *below = nullptr);

    // The loading look: the packaged logo at its size with a grey indicator, hidden when
    // stopped, in its middle.
    struct LoadingLogo {
        ui::ImageView *logo { nullptr };
        ui::ActivityIndicator *activity { nullptr };
    };
    static LoadingLogo makeLoadingLogo();

protected:
    // A cover over `frame`, without picture, text or button title yet.
    LoadStateView(const QRectF &frame, const QColor &themeColor);
    // What the button does beyond a set action: a cover's owner hides it and calls back.
    void setActionHandler(std::function<void()> handler) { m_action = std::move(handler); }
    void layoutSubviews() override;

private:
    void relayoutCard();
    void layoutCover();

    Presentation m_presentation;
    Look m_look { Look::Empty };
    QColor m_themeColor;
    ui::ImageView *m_picture { nullptr };
    ui::Label *m_message { nullptr };
    ui::Label *m_detail { nullptr };
    ui::Button *m_button { nullptr };
    std::function<void()> m_action;
};
