#pragma once

#include "platform/views/View.h"

#include <QtCore/QPointer>

class ZVPhoto;

namespace ui {
class ActivityIndicator;
class Button;
class Label;
} // namespace ui

// What a page shows while its photo loads (a spinner) and when it failed ("Sorry ! Unable to
// load image." and, when the browser supports it, a "Reload" button that loads it again).
class ZVPhotoLoadingView : public ui::View {
    Q_OBJECT
public:
    explicit ZVPhotoLoadingView(ZVPhoto *photo);
    // Deletes the failure button and text too while they are not shown (not its subviews then).
    ~ZVPhotoLoadingView() override;
    QString className() const override { return QStringLiteral("ZVPhotoLoadingView"); }

    ZVPhoto *photo() const { return m_photo; }
    bool supportReload() const { return m_supportReload; }
    void setSupportReload(bool support) { m_supportReload = support; }

    virtual void displayLoading();
    virtual void displayFailure();
    virtual void imageDownInProgress(double progress);

    ui::ActivityIndicator *indicator() const { return m_indicator; }
    ui::Button *reloadButton() const { return m_reloadButton; }
    ui::Label *failureLabel() const { return m_failureLabel; }

    static QString failureText() { return QStringLiteral("Sorry ! Unable to load image."); }
    static QString reloadTitle() { return QStringLiteral("Reload"); }

protected:
    QPointer<ZVPhoto> m_photo;

private:
    bool m_supportReload { true };
    ui::ActivityIndicator *m_indicator { nullptr };
    ui::Button *m_reloadButton { nullptr };
    ui::Label *m_failureLabel { nullptr };
};
