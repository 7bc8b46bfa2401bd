#pragma once

#include "media/DetailsImageModel.h"
#include "media/KWMoviePlayerDelegate.h"

#include "shell/DetailCommonViewController.h"

#include "widgets/DetailBottomBar.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QPointer>

#include <memory>

class KWImageDownloader;
class KWMoviePlayerViewController;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace ui

// The video detail ("livmedia"): the module's top bar, the embedded movie player under the
// poster and its play button, title, time, source and brief in a scroll page, the comment count
// in the top bar when comments are open, and a bottom bar with the comment entry, favourite and
// share. The screen stays in portrait until play is tapped; then the player may go full screen.
class DetailsVodViewController : public DetailCommonViewController,
                                 public KWMoviePlayerDelegate,
                                 public DetailBarTags {
    Q_OBJECT
public:
    static constexpr double kPlayerHeight = 240;
    static constexpr double kPosterFade = 0.8;

    DetailsVodViewController();
    ~DetailsVodViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void reloadLocalViewData() override;
    bool shouldAutorotate() const override { return m_hasClickPlay; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;

    // The detail address: the id as one escaped path segment, no template.
    static QString videoAddress(const QString &detailId);
    // "%@%@%dx%d/%@%@" of the poster at twice the width and 480.
    static QString posterAddress(const DetailsVodModel &model, int width);
    // "%@/%@%@%@": host, a slash, then dir, file path and file name.
    static QString videoUrl(const DetailsVodModel &model);

    void requestNewsContent();
    void configureNavButtonView();
    void configureInfoView();
    void showNewDipView();
    void refreshCollectButtonState();
    void playVideo();
    void dipButttonClick(ui::Button *sender);
    void shareClick();
    void commentClick();
    void collectClick(ui::Button *sender);

    // KWMoviePlayerDelegate
    void moviePlayer(KWMoviePlayerViewController *player, int didChangeToControlStyle) override;

    const DetailsVodModel *detailMdl() const { return m_detailMdl.get(); }
    KWMoviePlayerViewController *mediaPlayerController() const { return m_mediaPlayerController.get(); }
    ui::ScrollView *infoScrollerView() const { return m_infoScrollerView.data(); }
    ui::ImageView *indexPic() const { return m_indexPic.data(); }
    ui::Button *playButton() const { return m_playButton.data(); }
    ui::Label *titleLabel() const { return m_titleLabel.data(); }
    ui::Label *timeLabel() const { return m_timeLabel.data(); }
    ui::Label *sourceLabel() const { return m_sourceLabel.data(); }
    ui::View *ruleView() const { return m_rule.data(); }
    ui::Label *briefLabel() const { return m_briefLabel.data(); }
    ui::Button *collectBtn() const { return m_collectBtn.data(); }
    ui::Button *commentEntry() const { return m_commentEntry.data(); }
    int commenNumValue() const { return m_commenNumValue; }
    bool hasClickPlay() const { return m_hasClickPlay; }
    // The packaged placeholder's name for a page width: "<2w>x480.png".
    static QString placeholderName(int width);
    QString posterRequested() const { return m_posterRequested; }

private:
    // The poster over the player, its picture and the play button on it.
    void addPoster(ui::ScrollView &page, const QRectF &playerFrame);
    // The title, date and source lines and the brief from `top` down; answers the content height.
    double addTexts(ui::ScrollView &page, double top);
    bool commentsOpen() const;

    std::shared_ptr<DetailsVodModel> m_detailMdl;
    std::unique_ptr<KWMoviePlayerViewController> m_mediaPlayerController;
    QPointer<ui::ScrollView> m_infoScrollerView;
    QPointer<ui::ImageView> m_indexPic;
    QPointer<ui::Button> m_playButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::Label> m_sourceLabel;
    QPointer<ui::View> m_rule;
    QPointer<ui::Label> m_briefLabel;
    QPointer<ui::Button> m_collectBtn;
    QPointer<ui::Button> m_commentEntry;
    // The comment count in the top bar, made once comments are open.
    QPointer<ui::Button> m_commentCountButton;
    DetailFavourite m_favourite { QStringLiteral("livmedia") };
    int m_commenNumValue { 0 };
    bool m_hasClickPlay { false };
    QString m_posterRequested;
    RequestHandle m_contentRequest;
};
