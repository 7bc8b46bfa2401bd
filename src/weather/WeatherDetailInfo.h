#pragma once

#include "weather/TodayData.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

// Told when the index sheet shows and when a tap on the dimmed area sends it away. Each
// callback answers whether it was handled; unhandled ones change nothing.
class didWeatherDetailInfoTouchedDelegate {
public:
    virtual ~didWeatherDetailInfoTouchedDelegate() = default;
    virtual bool WeatherDetailInfoWillAppaer() { return false; }
    virtual bool WeatherDetailInfoWillDisAppaer(ui::View *target)
    {
        Q_UNUSED(target);
        return false;
    }
};

// The sheet of one life index rising from the bottom of the screen: a dimmed layer, and a panel
// with the index's name, a large icon, its level and the advice. While it shows, the screens
// behind it are shrunk a little. It covers the window's sheet layer.
class WeatherDetailInfo : public ui::View {
    Q_OBJECT
public:
    static constexpr double kAnimationSeconds = 0.35;
    // Advice taller than this scrolls.
    static constexpr double kScrollingAdviceHeight = 52;

    // The frame is the bounds of the screen's view. The shrunk view is the application window's
    // root screen's view, the sheet goes into the window's sheet layer; both are taken now.
    explicit WeatherDetailInfo(const QRectF &frame);
    WeatherDetailInfo(const QRectF &frame, ui::View *transformView, ui::View *target);

    QString className() const override { return QStringLiteral("WeatherDetailInfo"); }

    void loadRoadData(const TodayData &index);
    void showView();
    void hideView();
    // The tap on the dimmed area.
    void didVodTouched();

    // Held weakly: a delegate that is gone is no delegate.
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    bool isShow() const { return m_isShow; }

    ui::View *bgImageView() const { return m_bgImageView.data(); }
    ui::View *subBgImageView() const { return m_subBgImageView.data(); }
    ui::View *titleBgImageView() const { return m_titleBgImageView.data(); }
    ui::Label *titleLabel() const { return m_titleLabel.data(); }
    ui::ImageView *imageView() const { return m_imageView.data(); }
    ui::Label *status() const { return m_status.data(); }
    ui::ScrollView *scroView() const { return m_scroView.data(); }
    ui::Label *briefLabel() const { return m_briefLabel.data(); }
    ui::View *transformView() const { return m_transformView.data(); }
    ui::View *tartet_object() const { return m_target.data(); }

private:
    didWeatherDetailInfoTouchedDelegate *delegate() const;
    double panelHeight() const;

    QPointer<ui::View> m_bgImageView;
    QPointer<ui::View> m_subBgImageView;
    QPointer<ui::View> m_titleBgImageView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::ImageView> m_imageView;
    QPointer<ui::Label> m_status;
    QPointer<ui::ScrollView> m_scroView;
    QPointer<ui::Label> m_briefLabel;
    QPointer<ui::View> m_transformView;
    QPointer<ui::View> m_target;
    bool m_isShow { false };
    QPointer<QObject> m_delegate;
};
