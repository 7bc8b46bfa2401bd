#pragma once

#include "settings/QRadioButton.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"

#include "core/net/RequestHandle.h"

#include "platform/text/TextView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

namespace ui {
class HUD;
class Label;
} // namespace ui

// The report form: what is being reported (a help post, a comment on one, a comment on an
// article, a member or a chat group), one of seven reasons and a description, sent as one form
// POST. The opener sets the kind and its properties before the view is built.
class BVReportViewController : public QBCommonViewController,
                               public report::QRadioButtonDelegate,
                               public ui::TextViewDelegate {
    Q_OBJECT
public:
    enum ReportType : qint64 { HelpPost = 0, HelpComment = 1, ArticleComment = 2, Member = 3, Group = 4 };

    static inline const QString kGroupId = QStringLiteral("groupId1");
    static constexpr double kHintSeconds = 0.8;
    static constexpr double kCloseDelay = 0.5;

    explicit BVReportViewController(const ReportScreen &report = ReportScreen());
    ~BVReportViewController() override;

    void viewDidLoad() override;
    void loadView() override;

    // The seven reasons, in their order on the form.
    static QStringList reasons();
    // The `type` sent for a kind ("" for a kind outside 0 to 4).
    static QString typeString(qint64 kind);

    qint64 reportTypeEnum() const { return m_reportTypeEnum; }
    void setReportTypeEnum(qint64 kind) { m_reportTypeEnum = kind; }
    QString relationId() const { return m_relationId; }
    void setRelationId(const QString &value) { m_relationId = value; }
    QString relationContent() const { return m_relationContent; }
    void setRelationContent(const QString &value) { m_relationContent = value; }
    QString relationComment() const { return m_relationComment; }
    void setRelationComment(const QString &value) { m_relationComment = value; }
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &value) { m_tableName = value; }
    QString reportedUname() const { return m_reportedUname; }
    void setReportedUname(const QString &value) { m_reportedUname = value; }
    QString reportedUid() const { return m_reportedUid; }
    void setReportedUid(const QString &value) { m_reportedUid = value; }
    QString Radiotext() const { return m_radiotext; }

    ui::TextView *textView() const { return m_textView.data(); }
    ui::Label *titleLab() const { return m_titleLab.data(); }
    ui::Label *reportContentLab() const { return m_reportContentLab.data(); }
    ui::Button *reportButton() const { return m_reportButton.data(); }
    QList<report::QRadioButton *> radioButtons() const;
    QString themeColor() const { return m_themeColor; }
    int keyHight() const { return m_keyHight; }
    int buttonBottomY() const { return m_buttonBottomY; }
    // The HUD of the latest report or hint.
    ui::HUD *hud() const { return m_hud.data(); }

    void didSelectedRadioButton(report::QRadioButton *radio, const QString &groupId) override;
    bool textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement) override;

    void keyboardWillShow(const platform::Notification &notification);
    void animateView(bool up);
    void reportedUserName(const QString &name, const QString &content, const QString &colorHex);
    void buttonAction();
    // The form parameters of a report, in their order.
    QList<QPair<QString, QString>> reportParameters() const;
    // A touch on the form's background.
    void backgroundTouched();

private:
    QString computeThemeColor() const;
    // The reported text the header shows for the kind: the post or group, the member, or the comment.
    QString reportedContent() const;
    void finishReport(bool succeeded, bool transport);

    qint64 m_reportTypeEnum { 0 };
    QString m_relationId;
    QString m_relationContent;
    QString m_relationComment;
    QString m_tableName;
    QString m_reportedUname;
    QString m_reportedUid;
    QString m_radiotext;
    QString m_themeColor;
    int m_keyHight { 0 };
    int m_buttonBottomY { 0 };
    bool m_sending { false };
    QPointer<ui::TextView> m_textView;
    QPointer<ui::Label> m_titleLab;
    QPointer<ui::Label> m_reportContentLab;
    QPointer<ui::Button> m_reportButton;
    QList<QPointer<report::QRadioButton>> m_radios;
    QPointer<ui::HUD> m_hud;
    platform::ObserverToken m_keyboardObserver;
    RequestHandle m_request;
};
