// Draws each line of the bet list with what became of it: the bet line at
// the left, as the host reads it, and a short word for its state at the
// right ("sent", "unanswered", "not sent"; nothing while it waits). The
// item's text stays the bet line, so sorting, selection and a screen
// reader's name for it are the line's own.
#pragma once

#include <QStyledItemDelegate>

namespace card {

class BetListDelegate : public QStyledItemDelegate {
public:
    // The item data role that holds the state word.
    static constexpr int kStateWordRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace card
