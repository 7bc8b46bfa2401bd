#pragma once

#include "platform/controls/Control.h"
#include "platform/images/Image.h"

#include <QtGui/QFont>

#include <map>

namespace ui {

class ImageView;
class Label;

// A push button: title, title colour, image and background image per state. A value for the
// exact state (highlighted | selected, say) wins; otherwise the normal value is used. The image
// sits left of the title, both centred (or aligned) in the bounds less contentEdgeInsets and
// moved by their own edge insets.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const QRectF &frame = QRectF());
    ~Button() override;

    QString className() const override { return QStringLiteral("Button"); }
    std::optional<QString> shownText() const override;

    void setTitle(const QString &title, ControlState state = ControlStateNormal);
    QString title(ControlState state = ControlStateNormal) const;
    void setTitleColor(const QColor &color, ControlState state = ControlStateNormal);
    QColor titleColor(ControlState state = ControlStateNormal) const;
    void setImage(const Image &image, ControlState state = ControlStateNormal);
    Image image(ControlState state = ControlStateNormal) const;
    void setBackgroundImage(const Image &image, ControlState state = ControlStateNormal);
    Image backgroundImage(ControlState state = ControlStateNormal) const;

    QString currentTitle() const;
    QColor currentTitleColor() const;
    Image currentImage() const;
    Image currentBackgroundImage() const;

    QFont font() const;
    void setFont(const QFont &font);
    Label *titleLabel() const { return m_titleLabel; }
    ImageView *imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets &insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets &insets);

    // Called at touch-up-inside (after the ControlEvent::TouchUpInside actions).
    std::function<void()> onTouchUpInside;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;

protected:
    void stateChanged() override;
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    template<typename T>
    static T lookup(const std::map<int, T> &values, ControlState state);
    void refresh();
    QSizeF contentSize() const;

    std::map<int, QString> m_titles;
    std::map<int, QColor> m_titleColors;
    std::map<int, Image> m_images;
    std::map<int, Image> m_backgrounds;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    Label *m_titleLabel { nullptr };
    ImageView *m_imageView { nullptr };
};

} // namespace ui
