#pragma once

#include "media/KWMoviePlayerViewDelegate.h"

#include "platform/layout/LayoutConstraint.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <map>
#include <vector>

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class Slider;
} // namespace ui

// The controls a movie player lays over its picture: a black backdrop with the loading box, the
// top bar (back, title), the bottom bar (progress slider, time, play, share, comment,
// full-screen), the right-hand column (upright volume slider, mute) and an optional popover
// rising from the bottom. It lays its parts out with constraints, changes icons and
// transparency when asked and reports every touch to its delegate; it never talks to the engine.
class KWMoviePlayerView : public ui::View {
    Q_OBJECT
public:
    explicit KWMoviePlayerView(bool fullscreen = false);
    ~KWMoviePlayerView() override;

    QString className() const override { return QStringLiteral("KWMoviePlayerView"); }

    // Held weakly: forgotten when the delegate is destroyed.
    KWMoviePlayerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(KWMoviePlayerViewDelegate *delegate) { m_delegate = delegate; }

    void rotateToFullScreen();
    void rotateToEmbedded();
    void addVolumeConstraint();
    void removeVolumeConstraint();

    void showLoadingViewWithLoadingTip(bool tip);
    void hideLoadingView();

    void updateControlViewFullScreenWithAnimated(bool animated);
    void updateControlViewEmbeddedWithAnimated(bool animated);
    void hideControlViewWithAnimated(bool animated);
    void showControlViewWithAnimated(bool animated);
    void showBottomControlViewWithAnimated(bool animated);
    void showTopControlViewWithAnimated(bool animated);
    bool controlViewHidden() const { return m_controlViewHidden; }

    ui::View *topControlView() const { return m_viewTop; }

    void fullScreenPlay();
    void fullScreenPause();
    void embeddedPlay();
    void embeddedPause();
    void updatePlayTime(const QString &text);
    void updatePlayTimeProgress(double progress);
    void updateVolume(double volume);
    void updateMuteButton();
    // A non-empty text becomes the title; anything else empties it.
    void updateContentTitle(const QVariant &title);
    void alwaysHideComment(bool hide);
    void alwaysHideShare(bool hide);

    void installPopoverViewAndConstraintsWithView(ui::View *view);
    void showPopoverViewWithAnimated(bool animated);
    void hidePopoverViewWithAnimated(bool animated);

    // The loading box's size for a logo of that size (points).
    static QSizeF loadingBoxSize(const QSizeF &logoSize);

    // The parts, for the player and for tests.
    ui::View *viewDisplay() const { return m_viewDisplay; }
    ui::View *viewLoading() const { return m_viewLoading; }
    ui::ImageView *imgvLogo() const { return m_imgvLogo; }
    ui::ActivityIndicator *actLoading() const { return m_actLoading; }
    ui::Label *lblLoading() const { return m_lblLoading; }
    ui::View *viewTop() const { return m_viewTop; }
    ui::Button *btnBack() const { return m_btnBack; }
    ui::Label *lblTitle() const { return m_lblTitle; }
    ui::View *viewBottom() const { return m_viewBottom; }
    ui::View *viewBottomBg() const { return m_viewBottomBg; }
    ui::Slider *sldPlay() const { return m_sldPlay; }
    ui::Button *btnPlay() const { return m_btnPlay; }
    ui::Label *lblTime() const { return m_lblTime; }
    ui::Button *btnShare() const { return m_btnShare; }
    ui::Button *btnComment() const { return m_btnComment; }
    ui::Button *btnSwitch() const { return m_btnSwitch; }
    ui::View *viewRight() const { return m_viewRight; }
    ui::Button *btnMute() const { return m_btnMute; }
    ui::Slider *sldVolume() const { return m_sldVolume; }
    ui::View *viewPopoverBg() const { return m_viewPopoverBg; }
    ui::View *viewPopoverContainer() const { return m_viewPopoverContainer; }
    ui::View *viewPopover() const { return m_viewPopover; }
    // The packaged image name each button shows now (normal state).
    QString playImageName() const { return m_playImageName; }
    QString muteImageName() const { return m_muteImageName; }

private:
    void build();
    void installConstraintsFullscreen(bool fullscreen);
    // The bottom bar's: the progress slider on its top edge, the time, play, share and comment.
    void installBottomBarConstraints(const std::map<QString, ui::View *> &views);
    void wireTouches();
    void setPlayImage(const QString &name);
    template <typename Call>
    void tell(Call call);

    ui::View *m_viewDisplay { nullptr };
    ui::View *m_viewLoading { nullptr };
    ui::ImageView *m_imgvLogo { nullptr };
    ui::ActivityIndicator *m_actLoading { nullptr };
    ui::Label *m_lblLoading { nullptr };
    ui::View *m_viewTop { nullptr };
    ui::Button *m_btnBack { nullptr };
    ui::Label *m_lblTitle { nullptr };
    ui::View *m_viewBottom { nullptr };
    ui::View *m_viewBottomBg { nullptr };
    ui::Slider *m_sldPlay { nullptr };
    ui::Button *m_btnPlay { nullptr };
    ui::Label *m_lblTime { nullptr };
    ui::Button *m_btnShare { nullptr };
    ui::Button *m_btnComment { nullptr };
    ui::Button *m_btnSwitch { nullptr };
    ui::View *m_viewRight { nullptr };
    ui::Button *m_btnMute { nullptr };
    ui::Slider *m_sldVolume { nullptr };
    ui::View *m_viewPopoverBg { nullptr };
    ui::View *m_viewPopoverContainer { nullptr };
    ui::View *m_viewPopover { nullptr };
    std::map<QString, std::vector<ui::LayoutConstraintPtr>> m_deleteedConstraints;

    platform::WeakSlot<KWMoviePlayerViewDelegate> m_delegate;
    bool m_controlViewHidden { false };
    bool m_alwaysHideComment { false };
    bool m_alwaysHideShare { false };
    QString m_playImageName;
    QString m_muteImageName;
    // Fitting the volume slider on the turn after a rotation to full screen; any rotation
    // drops one still waiting.
    platform::ScheduledHandle m_volumeConstraintWork;
};
