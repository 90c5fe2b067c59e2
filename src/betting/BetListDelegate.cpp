#include "BetListDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace card {

void BetListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString line = opt.text;
    const QString word = index.data(kStateWordRole).toString();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    // The highlight and the focus frame as the style draws them, the text apart.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    opt.text = line;
    // Inset as the style insets an item's text, so a waiting line sits
    // where the list always drew it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);

    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                      selected ? QPalette::HighlightedText : QPalette::Text));
    // The word keeps its room; a line too long for the rest is cut short
    // visibly rather than drawn under it.
    QFont italic = opt.font;
    italic.setItalic(true);
    const QFontMetrics wordMetrics(italic);
    const int gap = opt.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    const int wordWidth = word.isEmpty() ? 0 : wordMetrics.horizontalAdvance(word) + gap;
    QRect lineRect = textRect;
    lineRect.setRight(textRect.right() - wordWidth);
    painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                      opt.fontMetrics.elidedText(line, Qt::ElideRight, lineRect.width()));
    if (!word.isEmpty()) {
        painter->setFont(italic);
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, word);
    }
    painter->restore();
}

} // namespace card
