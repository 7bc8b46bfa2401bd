/*
 * Forwards the delegate's upload operations to an UploadHub that is made with this delegate on the
 * first call and kept from then on. The view getters instead answer nullptr until something has
 * made the hub, so reading them never creates it.
 */
#include "shell/AppDelegate.h"
#include "shell/UploadHub.h"

// The hub's upload operations, carried out by its UploadHub.

UploadHub &AppDelegate::uploadHub()
{
    if (!m_uploadHub)
        m_uploadHub = std::make_unique<UploadHub>(*this);
    return *m_uploadHub;
}

// initUpload() calls this during launch, so the hub normally exists before any screen uses it.
void AppDelegate::configureProgressView() { uploadHub().configureProgressView(); }
void AppDelegate::showProgressView() { uploadHub().showProgressView(); }
void AppDelegate::hideProgressView(const QString &text) { uploadHub().hideProgressView(text); }
void AppDelegate::letUploadViewInvisible(const QString &text) { uploadHub().letUploadViewInvisible(text); }
void AppDelegate::addNewUploadObject(const WXExplosiveModel &form) { uploadHub().addNewUploadObject(form); }
// A second entry that does the same; nothing calls it.
void AppDelegate::addUploadObject(const WXExplosiveModel &form) { uploadHub().addNewUploadObject(form); }
void AppDelegate::uploadNewExplosive(const WXExplosiveModel &form) { uploadHub().uploadNewExplosive(form); }

// Only reads: no hub yet means no upload strip, so nullptr.
ui::View *AppDelegate::viewUpload() const { return m_uploadHub ? m_uploadHub->viewUpload() : nullptr; }
ui::ActivityIndicator *AppDelegate::actiUpload() const { return m_uploadHub ? m_uploadHub->actiUpload() : nullptr; }
ui::Label *AppDelegate::lblUpload() const { return m_uploadHub ? m_uploadHub->lblUpload() : nullptr; }
ui::ProgressView *AppDelegate::pgsUpload() const { return m_uploadHub ? m_uploadHub->pgsUpload() : nullptr; }
