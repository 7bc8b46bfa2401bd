#pragma once

#include "shell/SharePanel.h"

#include <QtCore/QPointer>

namespace ui {
class NavigationController;
}

// The share panel: a dimmed backdrop and a sheet of platform buttons with a cancel button. This
// is the part the base screens use; sharing to each platform comes with the platform clients.
class ShareView : public SharePanel {
    Q_OBJECT
public:
    static constexpr double kHideSeconds = 0.35;

    // The delegate is the calling screen (not retained); the controller presents compose screens.
    ShareView(QObject *shareDelegate, ui::NavigationController *controller);

    QString className() const override { return QStringLiteral("ShareView"); }

    void setShareStatus(int status) override { m_status = status; }
    int shareStatus() const { return m_status; }
    void setShareModel(quint8 mask) override { m_mask = mask; }
    quint8 shareModel() const { return m_mask; }
    void setShareRow(int perRow) override { m_perRow = perRow > 0 ? perRow : 4; }
    int shareRow() const { return m_perRow; }
    void configureUI() override;
    void setShareTitle(const QString &title) override { m_title = title; }
    void setShareBrief(const QString &brief) override { m_brief = brief; }
    void setShareUrl(const QString &url) override { m_url = url; }
    void setShareImage(const QImage &image) override { m_image = image; }
    QString shareTitle() const { return m_title; }
    QString shareBrief() const { return m_brief; }
    QString shareUrl() const { return m_url; }
    QImage shareImage() const { return m_image; }
    bool isShow() const override { return m_shown; }
    void showView() override;
    void hideView() override;

    // Titles of the platform buttons, in order.
    QStringList platformTitles() const { return m_titles; }

private:
    QPointer<QObject> m_delegate;
    QPointer<ui::NavigationController> m_controller;
    int m_status { 0 };
    quint8 m_mask { 255 };
    int m_perRow { 4 };
    QString m_title;
    QString m_brief;
    QString m_url;
    QImage m_image;
    bool m_shown { false };
    QStringList m_titles;
    QPointer<ui::View> m_backdrop;
    QPointer<ui::View> m_sheet;
};
