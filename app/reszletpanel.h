#pragma once

#include <QVector>
#include <QWidget>

class QLabel;
namespace data {
class Table;
}

// The panel under the document list: five lines of grey captions with the current
// document's values; it follows the current row at once and takes no input.
class ReszletPanel : public QWidget {
    Q_OBJECT
public:
    ReszletPanel(data::Table* table, QWidget* parent = nullptr);
    void frissit();
    // Value label of a field (tests and layout).
    QLabel* ertek(const QString& field) const;

private:
    struct Sor {
        QString field;
        QLabel* label;
    };
    data::Table* table_;
    QVector<Sor> sorok_;
};
