#pragma once

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>

class GuidePageIndicator;

// The guide: up to six packaged pages ("guide_1.png" …) paged horizontally over an optional
// background, with a page indicator and a page transition, all chosen by system.json's "guide".
// The user leaves by a tap or left swipe on the last page or by pulling past it; the guide then
// fades out and takes itself off its container.
class GuidanceViewController : public QBCommonViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 6;
    static constexpr int kPageTagBase = 30000;
    static constexpr int kWideBackgroundTag = 40000;
    static constexpr double kOverScrollLimit = 20;
    static constexpr double kCloseSeconds = 0.8;

    enum BackgroundMode { BackgroundNone = 1, BackgroundParallax = 2, BackgroundPerPage = 3 };
    enum Transition { TransitionFade = 1, TransitionZoom = 2, TransitionSqueeze = 3, TransitionCube = 4 };

    GuidanceViewController();
    ~GuidanceViewController() override;

    // The pages the package holds: guide_1.png, guide_2.png ... up to the first missing file.
    // Looks the files up without decoding them.
    static int packagedPageCount();

    void viewDidLoad() override;
    // One entry per packaged page; the pictures of the shown page and its neighbours are
    // decoded, the others stay null until the pager comes near them.
    void getAllGuideImage();
    void configureGuideView();
    void endGuide();

    QJsonObject guideDic() const { return m_guideDic; }
    // One entry per page; a page not decoded yet is a null image.
    QList<ui::Image> imageArray() const { return m_imageArray; }
    ui::ScrollView *scrollerView() const { return m_scrollerView; }
    ui::ImageView *backgroundView() const { return m_backgroundView; }
    ui::ImageView *secBackgroundView() const { return m_secBackgroundView; }
    // The indicator while its view lives.
    GuidePageIndicator *pageController() const { return m_pageIndicatorView ? m_pageController : nullptr; }
    bool isAndmite() const { return m_isAndmite; }

    // The page nearest to a horizontal offset, counted from 0.
    static int pageIndex(double offsetX, double pageWidth);
    // A rotation about the vertical axis with the perspective of that eye distance.
    static QTransform cubeTransform(double radians, double distance);

    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView &scrollView, QPointF velocity, QPointF *targetContentOffset) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

private:
    int guideType() const;
    int foregroundAnimation() const;
    ui::Image backgroundImage(int number);
    ui::Image scaledPackagedImage(const QString &name);
    // Decodes the pages next to `page` (and it) that have not been tried yet.
    void loadPagesAround(int page);
    void crossFadeBackgrounds(int page, float offsetDelta, ui::View *prev, ui::View *cur, ui::View *next);
    void detach();

    QJsonObject m_guideDic;
    QList<ui::Image> m_imageArray;
    // Pages whose picture was decoded (or failed to), so a broken file is read once.
    QList<bool> m_pageTried;
    // Views of the tree, which may go before this screen: watched, not owned.
    QPointer<ui::ScrollView> m_scrollerView;
    QPointer<ui::ImageView> m_backgroundView;
    QPointer<ui::ImageView> m_secBackgroundView;
    GuidePageIndicator *m_pageController { nullptr };
    QPointer<ui::View> m_pageIndicatorView;
    bool m_isAndmite { false };
    qint32 m_startScrollerPageNum { 0 };
    float m_startScrollerOffset_x { 0 };
    float m_startBg_Orgin_x { 0 };
};
