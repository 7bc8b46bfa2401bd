#pragma once

#include "shell/DetailCommonViewController.h"
#include "shell/QBCommonViewController.h"

// What a screen of a library that is not built yet shows: the top bar of its module and one
// grey line naming the screen, so the router's roads can be followed on screen.
class StandInScreen : public QBCommonViewController {
    Q_OBJECT
public:
    static constexpr int kCaptionTag = 7002;

    explicit StandInScreen(const QString &caption) : m_caption(caption) {}

    void viewDidLoad() override;
    QString caption() const { return m_caption; }

    // The shared view set-up of the stand-ins (detail screens included).
    static void buildStandInView(QBCommonViewController &screen, const QString &moduleId, const QString &caption);

private:
    QString m_caption;
};

class StandInDetailScreen : public DetailCommonViewController {
    Q_OBJECT
public:
    explicit StandInDetailScreen(const QString &caption) : m_caption(caption) {}

    void viewDidLoad() override;
    QString caption() const { return m_caption; }

private:
    QString m_caption;
};
