#pragma once

#include "community/feed/HelpEachViewController2.h"
#include "community/feed/sectionModel.h"

#include "shell/ScreenInterfaces.h"

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QString>

// The feed of one community section: the home feed with every feed request narrowed to the
// section. It asks for no section list (the home feed hands its own on), a refusal with code 1
// is only a notice, a page without a "background" shows the packaged picture, the feed covers
// the whole view, and picking another section in its panel loads that section in place. A post's
// section tag does nothing here, and the composer starts in this section.
class ModeListViewController : public HelpEachViewController2 {
    Q_OBJECT
public:
    // Reuse identifiers of the feed rows by order.
    static inline const QString kReplyCellId = QStringLiteral("replyCellId");
    static inline const QString kTextCellId = QStringLiteral("textCellId");

    explicit ModeListViewController(const SectionFeedScreen &opened = {});

    void viewDidLoad() override;

    QString sectionId() const { return m_sectionId; }
    void setSectionId(const QString &sectionId) { m_sectionId = sectionId; }
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &sectionName) { m_sectionName = sectionName; }
    QList<sectionModel> modeInfoArray() const { return communityfeed::sectionsFromData(m_modeInfoArray); }

    // The first page of the current order (with the load-more end back), and the next one.
    void loadLocalData() override;
    void refreshData() override;
    void refreshMoreData();
    // No section list is asked here.
    void getModesData() override {}

protected:
    QString requestSectionId() const override { return m_sectionId; }
    void firstPageRefused(qint64 code, const QString &msg) override;
    void fillHeaderPicture(const QJsonValue &background) override;
    double bottomPadding() const override { return 0; }
    void didPickSection(const sectionModel &section) override;
    bool rowTapCarriesModule() const override { return false; }
    void openSectionOfPost(const helpData &) override {}
    QString composerSectionId() const override { return m_sectionId; }
    bool reloadsBeforeComposing() const override { return false; }
    // A pushed screen keeps its back button whatever the module's left button is.
    bool followsModuleLeftButton() const override { return false; }
    QString reuseIdentifier(Order order) const override { return order == Order::LastReply ? kReplyCellId : kTextCellId; }

private:
    QString m_sectionId;
    QString m_sectionName;
    QJsonArray m_modeInfoArray;
};
