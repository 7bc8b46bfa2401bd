#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

// One option of a vote.
class OptionsModel {
public:
    // Takes "id", "title" and "voteNum", each only when present and not null.
    void loadModelWithDic(const QJsonValue &dic);

    QString idStr() const { return m_idStr; }
    void setIdStr(const QString &id) { m_idStr = id; }
    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString &title) { m_titleStr = title; }
    int voteNum() const { return m_voteNum; }
    void setVoteNum(int voteNum) { m_voteNum = voteNum; }

private:
    QString m_idStr;
    QString m_titleStr;
    int m_voteNum { 0 };
};

// A vote from the `data` of the vote reply. `optionType` "1" is single choice, anything else
// multiple choice; `isUserlogin` "0" lets anyone vote, anything else (empty included) asks for
// a member.
class VoteModel {
public:
    // Fills the vote and appends its options; keys absent or null leave their field as it is,
    // elements of "options" that are not objects are skipped.
    void loadModelWithDic(const QJsonValue &dic);

    QString idStr() const { return m_idStr; }
    QString titleStr() const { return m_titleStr; }
    QString hostStr() const { return m_hostStr; }
    QString dirStr() const { return m_dirStr; }
    QString filePathStr() const { return m_filePathStr; }
    QString fileNameStr() const { return m_fileNameStr; }
    QString briefStr() const { return m_briefStr; }
    QString timeStr() const { return m_timeStr; }
    QString optionType() const { return m_optionType; }
    QString isUserlogin() const { return m_isUserlogin; }
    QString linkStr() const { return m_linkStr; }
    QString statusFlag() const { return m_statusFlag; }
    int totalVote() const { return m_totalVote; }
    int totalVotePeopleNum() const { return m_totalVotePeopleNum; }
    int maxOptionNum() const { return m_maxOptionNum; }
    const QList<std::shared_ptr<OptionsModel>> &chooseArray() const { return m_chooseArray; }

    void setIdStr(const QString &v) { m_idStr = v; }
    void setTitleStr(const QString &v) { m_titleStr = v; }
    void setBriefStr(const QString &v) { m_briefStr = v; }
    void setTimeStr(const QString &v) { m_timeStr = v; }
    void setOptionType(const QString &v) { m_optionType = v; }
    void setIsUserlogin(const QString &v) { m_isUserlogin = v; }
    void setTotalVote(int v) { m_totalVote = v; }
    void setTotalVotePeopleNum(int v) { m_totalVotePeopleNum = v; }
    void setMaxOptionNum(int v) { m_maxOptionNum = v; }
    void setChooseArray(const QList<std::shared_ptr<OptionsModel>> &options) { m_chooseArray = options; }

    bool isSingleChoice() const { return m_optionType == QLatin1String("1"); }
    bool needsMember() const { return m_isUserlogin != QLatin1String("0"); }

private:
    QString m_idStr;
    QString m_titleStr;
    QString m_hostStr;
    QString m_dirStr;
    QString m_filePathStr;
    QString m_fileNameStr;
    QString m_briefStr;
    QString m_timeStr;
    QString m_optionType;
    QString m_isUserlogin;
    QString m_linkStr;
    QString m_statusFlag;
    int m_totalVote { 0 };
    int m_totalVotePeopleNum { 0 };
    int m_maxOptionNum { 0 };
    QList<std::shared_ptr<OptionsModel>> m_chooseArray;
};
