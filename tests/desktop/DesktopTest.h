#pragma once

// The fixture of the real-display tests: a private Xvfb, the sample server as its own process,
// a package copy pointed at it and a fresh home. A walk launches the program (launch()), acts
// through the driver and checks each step with step(), which fails the test when the window's
// pixels do not follow the program's scene. The moves a person makes on the main screens
// (swipe the guide away, open a tab, tap a list row after scrolling to it, go back) are here
// for every walk to use.

#include "DesktopDriver.h"
#include "XServer.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

#include <gtest/gtest.h>

namespace desktop {

// Whether the first start's guide is on the window.
bool showsGuide(const ViewTree &tree);

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program on the private display (with `arguments` added) and waits for its
    // window; nullptr after a test failure.
    std::unique_ptr<DesktopDriver> launch(const QString &name, const QStringList &arguments = {});

    // Waits for the window to settle after an action (see DesktopDriver::settle) and fails the
    // test when it does not; the settled picture, or null.
    QImage step(DesktopDriver &app, const QImage &before, const QString &name);
    QImage step(DesktopDriver &app, const QImage &before, const QString &name, const DesktopDriver::Settle &rules);

    // The first launch: the splash ends, the guide shows; then swiped page by page and pulled
    // past its last page, the guide leaves for the main screen with its tab bar and rows.
    QImage swipeGuideAway(DesktopDriver &app);
    // Taps the tab bar's item titled `title` (a tab or 更多).
    QImage openTab(DesktopDriver &app, const QImage &before, const QString &title);
    // Drags the shown list up until a row titled `title` is in full view above the tab bar,
    // then taps it; the settled picture of the opened screen.
    QImage openRow(DesktopDriver &app, QImage before, const QString &title);
    // Taps the top bar's back button.
    QImage goBack(DesktopDriver &app, const QImage &before);

    SampleServerProcess &server() { return m_server; }
    QString home() const { return m_home; }
    QString package() const { return m_package; }
    QString display() const { return m_x.displayName(); }
    QString logDir() const { return m_logDir; }

private:
    QString testName() const;

    XServer m_x;
    SampleServerProcess m_server;
    QString m_package;
    QString m_home;
    QString m_logDir;
    int m_launches { 0 };
};

} // namespace desktop
