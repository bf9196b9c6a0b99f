#pragma once

#include <QStyledItemDelegate>

namespace data {
class Cursor;
}

// Cell drawing of the document list: lent-out documents in blue on light blue (yellow text
// when selected), the sorted column's colour kept, and the warning mark in the "!" column.
class DokumentumDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DokumentumDelegate(data::Cursor* cursor, QObject* parent = nullptr);

    static inline const QColor KintSzoveg{0, 0, 255};
    static inline const QColor KintHatter{230, 242, 255};
    static inline const QColor KintKijelolt{255, 255, 0};

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool kint(int row) const;
    data::Cursor* cursor_;
};

// The pictures of the "!" column (the triangle is also the warning command's picture).
QPixmap FigyelmeztetoKep(int size);
QPixmap SzurkePontKep(int size);
