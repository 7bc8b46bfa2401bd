#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

// The layout rules of the vote detail's rows and header, without views: the cells fill
// themselves from these and the table asks them for heights.
namespace VoteRows {

inline constexpr double kVotingLabelWidth = 241;
inline constexpr double kResultLabelWidth = 225;
inline constexpr double kVotingLeading = 8;
inline constexpr double kResultLeading = 7;
inline constexpr double kHeaderTitleWidth = 290;
inline constexpr double kHeaderLeading = 6;
inline constexpr double kBarHeight = 12;
inline constexpr double kAnimatedBarHeight = 13;
inline constexpr double kBarSeconds = 1.0;

QFont optionFont();
QFont headerTitleFont();

// "1. title" with the row counted from 1.
QString optionRowText(int row, const QString &title);
// The bar colour of a row: eight colours in turn.
QColor resultColour(int row);
// The option's share of all votes: 0 when the option or the vote has no votes.
double share(int voteNum, int voteTotal, int totalOfVotes);
// The bar width for a share: (view width − 130) × share, 1 point for no share.
double barWidth(double viewWidth, double share);
// "33.33%".
QString percentText(double share);

// The height of a text in the option font at `width` with that leading.
double textHeight(const QString &text, double width, double leading);
// Row height: the text at 225 points plus 48 / 47.5 (results) or 39 / 38.5 (voting), the
// larger amounts for the last row.
double rowHeight(const QString &text, bool lastRow, bool results);
// The header's height: the title at 290 points in Helvetica 19 plus 82.
double headerHeight(const QString &title);
// What the header's top inset becomes when the table is scrolled to `offsetY`: −y up to the
// header's height, then −height; nothing while pulled down.
std::optional<double> headerInset(double offsetY, double headerHeight);

struct VotingRow {
    QRectF label;
    QRectF marker;
    QString markerImage;
};
VotingRow votingRow(const QString &text, bool lastRow, bool chosen);

struct ResultRow {
    QRectF label;
    QRectF marker;
    // Empty: no marker.
    QString markerImage;
    QColor barColour;
    // Where the bar starts; equal to barEnd without animation.
    QRectF barStart;
    QRectF barEnd;
    QRectF result;
    QString resultText;
};
struct ResultInputs {
    double viewWidth { 0 };
    int row { 0 };
    bool lastRow { false };
    int voteNum { 0 };
    int voteTotal { 0 };
    int totalOfVotes { 0 };
    bool chosen { false };
    bool hideMarkers { false };
    bool animate { false };
};
ResultRow resultRow(const QString &text, const ResultInputs &inputs);

// The chosen rows (decimal texts, in the order chosen) after a tap on `row`: single choice
// keeps just the row; multiple choice toggles it, and past a cap above 0 the entry at
// cap − 1 goes, so a new choice replaces the latest earlier one.
QStringList choose(const QStringList &selected, int row, bool singleChoice, int cap);
// The "optionId" parameter: the option ids joined by ",".
QString optionIdParameter(const QStringList &optionIds);

} // namespace VoteRows
