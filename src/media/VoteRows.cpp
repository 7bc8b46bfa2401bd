/*
 * Layout and choice rules for vote rows, shared by the cells and their screen: fonts, numbered row
 * text, row colours, vote share and bar width, text heights measured with the option font, the
 * header inset and the selection list of a multiple choice vote. votingRow and resultRow turn a
 * text and flags into frames and image names that VoteCell and VoteResultCell apply unchanged.
 */
#include "media/VoteRows.h"

#include "core/Theme.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <array>

namespace VoteRows {

QFont optionFont()
{
    return ui::Font::fontWithName(QStringLiteral("Arial"), 14);
}

QFont headerTitleFont()
{
    return ui::Font::fontWithName(QStringLiteral("Helvetica"), 19);
}

QString optionRowText(int row, const QString &title)
{
    // Row 0 with "Red" gives "1. Red".
    return QStringLiteral("%1. %2").arg(row + 1).arg(title);
}

QColor resultColour(int row)
{
    static const std::array<QColor, 8> colours {
        QColor(0xdd, 0x58, 0x58), theme::accentBlue(), QColor(0x3b, 0xc6, 0x97), QColor(0xf1, 0xc4, 0x0f),
        QColor(0xf1, 0x7a, 0x45), QColor(0xab, 0xd2, 0x56), QColor(0xd1, 0x7a, 0xd9), QColor(0x6a, 0x88, 0xd3),
    };
    // Wraps every row, negatives included: row 9 gives colour 1, row -1 gives ((-1 % 8) + 8) % 8 =
    // 7.
    return colours[std::size_t(((row % 8) + 8) % 8)];
}

double share(int voteNum, int voteTotal, int totalOfVotes)
{
    // Any zero gives 0; voteTotal only gates the result, the divisor is totalOfVotes, e.g. 3 of 12
    // gives 0.25.
    if (voteNum == 0 || voteTotal == 0 || totalOfVotes == 0)
        return 0;
    return double(voteNum) / double(totalOfVotes);
}

double barWidth(double viewWidth, double share)
{
    // 130 points are kept for margins and the percentage: width 330 at share 0.25 gives 50; a zero
    // share still gets a 1-point bar.
    return share > 0 ? (viewWidth - 130) * share : 1;
}

QString percentText(double share)
{
    // A share of 0.25 gives "25.00%".
    return QString::asprintf("%.2f%%", 100 * share);
}

double textHeight(const QString &text, double width, double leading)
{
    return ui::Label::measure(text, optionFont(), width, 0, ui::LineBreakMode::WordWrapping, leading).height();
}

double rowHeight(const QString &text, bool lastRow, bool results)
{
    // Both kinds measure the text at the result width and leading; a last row adds half a point
    // more than the others.
    const double fixed = results ? (lastRow ? 48 : 47.5) : (lastRow ? 39 : 38.5);
    return textHeight(text, kResultLabelWidth, kResultLeading) + fixed;
}

double headerHeight(const QString &title)
{
    return ui::Label::measure(title, headerTitleFont(), kHeaderTitleWidth, 0, ui::LineBreakMode::WordWrapping,
                              kHeaderLeading)
               .height()
        + 82;
}

std::optional<double> headerInset(double offsetY, double headerHeight)
{
    if (offsetY < 0)
        return std::nullopt;
    // With a header 150 high, offset 60 gives -60 and offset 200 stays at -150; a negative offset
    // gives no value.
    return offsetY <= headerHeight ? -offsetY : -headerHeight;
}

VotingRow votingRow(const QString &text, bool lastRow, bool chosen)
{
    const double h = textHeight(text, kVotingLabelWidth, kVotingLeading);
    // A text 40 high puts the marker at 30 on a last row and at 29.75 otherwise.
    const double y = lastRow ? 10 + h / 2 : 10 + (h - 0.5) / 2;
    return { QRectF(47, 24, kVotingLabelWidth, h), QRectF(10, y, 27, 27),
             chosen ? QStringLiteral("toupiao_hover.png") : QStringLiteral("toupiao_nomarl.png") };
}

ResultRow resultRow(const QString &text, const ResultInputs &in)
{
    ResultRow row;
    const double h = textHeight(text, kResultLabelWidth, kResultLeading);
    row.label = QRectF(15, 13, kResultLabelWidth, h);
    const double y = in.lastRow ? (h + 21) / 2 : (h + 20.5) / 2;
    row.marker = QRectF(in.viewWidth - 40, y, 27, 27);
    if (!in.hideMarkers && in.chosen)
        row.markerImage = QStringLiteral("vote_icon_checkbox_check_history.png");
    const double part = share(in.voteNum, in.voteTotal, in.totalOfVotes);
    const double b = barWidth(in.viewWidth, part);
    row.barColour = resultColour(in.row);
    row.barEnd = QRectF(15, h + 23, b, in.animate ? kAnimatedBarHeight : kBarHeight);
    // When animated, the bar starts 1 point wide at kBarHeight and grows to its full frame;
    // otherwise start equals end, so the cell skips the animation.
    row.barStart = in.animate ? QRectF(15, h + 23, 1, kBarHeight) : row.barEnd;
    // The percentage starts 10 points after the bar's end, since the bar begins at x 15.
    row.result = QRectF(b + 25, h + 23, 100, 13);
    row.resultText = percentText(part);
    return row;
}

QStringList choose(const QStringList &selected, int row, bool singleChoice, int cap)
{
    const QString entry = QString::number(row);
    // Single choice replaces the whole list with this row.
    if (singleChoice)
        return { entry };
    QStringList chosen = selected;
    // Choosing an already chosen row removes it; otherwise it is added at the end.
    if (chosen.contains(entry))
        chosen.removeAll(entry);
    else
        chosen.append(entry);
    // Over the cap, the entry at cap - 1 goes: cap 2 with "0","1" and new "3" gives "0","1","3",
    // then "0","3".
    if (cap > 0 && chosen.size() > cap)
        chosen.removeAt(cap - 1);
    return chosen;
}

QString optionIdParameter(const QStringList &optionIds)
{
    // An empty list gives an empty string.
    return optionIds.join(QLatin1Char(','));
}

} // namespace VoteRows
