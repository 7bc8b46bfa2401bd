/*
 * Runs the uploads of new community posts and shows their progress in a black strip on a window
 * overlay. uploadNewExplosive gives each upload a fresh id in m_running and starts its request;
 * progress callbacks store that upload's byte counts, and updateBar shows the sum over all uploads
 * of the current run. finished marks the upload, shows a success or failure message and keeps a
 * failed post through UnsentPostStore. The strip stays while any upload is unfinished, the last
 * result hides it after kResultSeconds, and hiding drops the finished uploads so the next upload
 * starts a new run.
 */
#include "shell/UploadHub.h"

#include "shell/AppDelegate.h"
#include "shell/UnsentPostStore.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

#include <QtCore/QJsonArray>

namespace {

const QColor kStripColour { 0x00, 0x00, 0x00 };
const QColor kLabelColour { 0xCC, 0xCC, 0xCC };
const QColor kProgressColour { 0x22, 0x88, 0xBB };
const QColor kTrackColour { 0x66, 0x66, 0x66 };

} // namespace

UploadHub::UploadHub(AppDelegate &app) : m_app(app) {}

UploadHub::~UploadHub()
{
    // The pending hide is cancelled before the strip may be deleted.
    m_pendingHide.cancel();
    // Shown, the strip belongs to the window; put away, it is the hub's.
    if (m_viewUpload && !m_viewUpload->superview())
        delete m_viewUpload.data();
}

// Builds the strip and its spinner, label and progress bar, each only while its pointer is empty,
// so repeated calls keep the existing pieces and their state. The layout runs left to right: the
// spinner at x 30, the label 10 points after it and 50 wide, and the bar 10 points after the
// label.
void UploadHub::configureProgressView()
{
    const ui::Window *window = m_app.window();
    // Without a window the default screen width sizes the strip; showProgressView resizes it to
    // the window when it is shown.
    const double width = window ? window->screenSize().width() : ui::Window::defaultScreenSize().width();
    if (!m_viewUpload) {
        m_viewUpload = new ui::View(QRectF(0, 0, width, kStripHeight));
        m_viewUpload->setBackgroundColor(kStripColour);
    }
    if (!m_actiUpload) {
        m_actiUpload = new ui::ActivityIndicator(ui::ActivityIndicator::Style::White);
        m_actiUpload->setHidesWhenStopped(true);
        const QSizeF natural = m_actiUpload->sizeThatFits(QSizeF());
        m_actiUpload->setFrame(QRectF(QPointF(30, 0), natural));
        m_viewUpload->addSubview(m_actiUpload);
    }
    if (!m_lblUpload) {
        m_lblUpload = new ui::Label(QRectF(m_actiUpload->frame().right() + 10, 0, 50, kStripHeight));
        m_lblUpload->setBackgroundColor(Qt::transparent);
        m_lblUpload->setTextColor(kLabelColour);
        m_lblUpload->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica-Bold"), 10));
        m_lblUpload->setText(kUploadingText);
        m_viewUpload->addSubview(m_lblUpload);
    }
    if (!m_pgsUpload) {
        m_pgsUpload = new ui::ProgressView(QRectF(m_lblUpload->frame().right() + 10, 6, 170, 11));
        m_pgsUpload->setProgressTintColor(kProgressColour);
        m_pgsUpload->setTrackTintColor(kTrackColour);
        m_viewUpload->addSubview(m_pgsUpload);
    }
}

void UploadHub::showProgressView()
{
    configureProgressView();
    // A result's message is still showing from an earlier run: the strip stays for this one.
    m_pendingHide.cancel();
    ui::Window *window = m_app.window();
    // With no window the strip stays built but is not shown.
    if (!window)
        return;
    ui::View *overlay = window->overlay(kOverlayName);
    // A strip already on the overlay is not added again, and its spinner keeps running.
    if (m_viewUpload->superview() == overlay)
        return;
    m_viewUpload->setFrame(QRectF(0, 0, window->screenSize().width(), kStripHeight));
    overlay->addSubview(m_viewUpload);
    m_actiUpload->startAnimating();
}

// An empty text hides the strip at once, but only when no upload is running. A message replaces
// the label; while other uploads still run it stays, and once all are finished the strip hides
// kResultSeconds later.
void UploadHub::hideProgressView(const QString &text)
{
    if (!m_viewUpload)
        return;
    m_pendingHide.cancel();
    if (text.isEmpty()) {
        if (unfinishedUploads() == 0)
            letUploadViewInvisible(text);
        return;
    }
    m_lblUpload->setText(text);
    if (unfinishedUploads() > 0)
        return; // the last result hides the strip
    // guard ties the delayed hide to this hub, and the kept handle lets a new upload or a later
    // result cancel it.
    m_pendingHide = platform::Scheduler::instance().after(kResultSeconds, platform::guard(this, [this, text] {
        letUploadViewInvisible(text);
    }));
}

void UploadHub::letUploadViewInvisible(const QString &text)
{
    if (!m_viewUpload)
        return;
    m_pendingHide.cancel();
    // After a message the bar and label are reset for the next run; an empty text leaves them as
    // they are.
    if (!text.isEmpty()) {
        m_pgsUpload->setProgress(0);
        m_lblUpload->setText(kUploadingText);
    }
    m_actiUpload->stopAnimating();
    m_viewUpload->removeFromSuperview();
    // The next upload starts a new run of the strip.
    std::erase_if(m_running, [](const auto &entry) { return entry.second.finished; });
}

int UploadHub::unfinishedUploads() const
{
    // Counts the uploads of the current run that have no result yet; finished entries stay in
    // m_running until the strip is hidden.
    return int(std::count_if(m_running.begin(), m_running.end(), [](const auto &entry) { return !entry.second.finished; }));
}

void UploadHub::addNewUploadObject(const WXExplosiveModel &form)
{
    uploadNewExplosive(form);
}

// Builds the form fields of the create request: the member's token from user defaults, the app's
// sort id, and the post's section, place and text. The GPS fields are added only for a valid
// coordinate, longitude from y and latitude from x.
QJsonObject UploadHub::uploadParameters(const WXExplosiveModel &form)
{
    QJsonObject parameters {
        { QStringLiteral("accessToken"), platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")) },
        { QStringLiteral("sortId"), Json_Decoder::get_systemAppSortId() },
        { QStringLiteral("sectionId"), form.mdlSectionId },
        { QStringLiteral("location"), form.mdlLocationgString },
        { QStringLiteral("content"), form.mdlContent },
    };
    if (WXExplosiveModel::isValidCoordinate(form.mdlCoordinate)) {
        parameters.insert(QStringLiteral("GPS_longitude"), form.mdlCoordinate.y());
        parameters.insert(QStringLiteral("GPS_latitude"), form.mdlCoordinate.x());
    }
    return parameters;
}

QVariantMap UploadHub::uploadMedias(const WXExplosiveModel &form)
{
    QVariantMap medias;
    // Without pictures the media map stays empty; otherwise all pictures go together as one list
    // under the photos key.
    if (!form.mdlImages.isEmpty()) {
        QVariantList pictures;
        for (const QByteArray &picture : form.mdlImages)
            pictures.append(picture);
        medias.insert(KWRequest::imageMediaTypeKey,
                      QVariantMap { { QStringLiteral("key"), QStringLiteral("photos") }, { QStringLiteral("value"), pictures } });
    }
    return medias;
}

void UploadHub::uploadNewExplosive(const WXExplosiveModel &form)
{
    const QString url = BVHttp::getHttpNewSqUrl() + QStringLiteral("/create");
    // The idle timer stays off while any upload runs; finished turns it back on when the last one
    // ends.
    platform::Application::shared().setIdleTimerDisabled(true);
    if (unfinishedUploads() == 0) {
        // A new run of the strip: the bar counts this upload's bytes only.
        m_running.clear();
        configureProgressView();
        m_pgsUpload->setProgress(0);
        m_lblUpload->setText(kUploadingText);
    }
    // Ids only grow, so a late callback from an upload whose entry was dropped with an earlier run
    // finds no entry and is ignored.
    const quint64 id = m_nextUpload++;
    // The form is kept with the upload so that a failure can store it as an unsent post.
    m_running[id].form = form;
    // The hub lives as long as the program and holds each upload until its strip run is over; a
    // reply without a code has no verdict (the post may not have been made).
    RequestHandle request = KWRequest::sharedRequestInstance().upload(
        url, uploadParameters(form), uploadMedias(form), KWRequest::MediaMode::Multiple,
        [this, id](qint64 sent, qint64 total) { progressed(id, sent, total); }, ReplyRule::CodeRequired,
        [this, id](const ReplyEnvelope &reply, const HttpError &) { finished(id, reply); });
    // The request handle is stored only while the upload's entry still exists.
    if (const auto it = m_running.find(id); it != m_running.end())
        it->second.request = std::move(request);
    showProgressView();
}

void UploadHub::progressed(quint64 id, qint64 sent, qint64 total)
{
    const auto it = m_running.find(id);
    // Reports for an unknown or finished upload are dropped, so a finished upload's bytes stay at
    // its total.
    if (it == m_running.end() || it->second.finished)
        return;
    it->second.sent = sent;
    it->second.total = total;
    updateBar();
}

void UploadHub::updateBar()
{
    qint64 sent = 0;
    qint64 total = 0;
    // Every upload of the run counts, finished ones at their full total: one finished 100-byte
    // upload and one at 50 of 300 bytes give 150/400 = 0.375.
    for (const auto &[id, upload] : m_running) {
        sent += upload.sent;
        total += upload.total;
    }
    // Until any total is known the bar does not move, which also avoids dividing by zero.
    if (m_pgsUpload && total > 0)
        m_pgsUpload->setProgress(float(double(sent) / double(total)), true);
}

void UploadHub::finished(quint64 id, const ReplyEnvelope &reply)
{
    const auto it = m_running.find(id);
    if (it == m_running.end() || it->second.finished)
        return;
    Upload &upload = it->second;
    // The upload is marked finished before counting, so the idle timer comes back when the last
    // upload ends.
    upload.finished = true;
    // Setting sent to total fills this upload's share of the bar, even when its last progress
    // report fell short.
    upload.sent = upload.total;
    if (unfinishedUploads() == 0)
        platform::Application::shared().setIdleTimerDisabled(false);
    updateBar();

    if (reply.isSuccess()) {
        showResult(kSuccessText);
        platform::NotificationCenter::defaultCenter().post(kPostTieSuccessNotification);
        return;
    }
    // The failed form is kept as its module's unsent post before the failure message shows.
    UnsentPostStore::save(upload.form);
    // Refused: the server's own words, unchanged; anything else is a plain failure.
    showResult(reply.isServerError() ? reply.msg : kFailureText);
}

void UploadHub::showResult(const QString &text)
{
    // The text goes onto the strip's label, which hides once no upload is left, and also into an
    // alert with an empty second text.
    hideProgressView(text);
    m_app.showAlert(text, QString());
}
