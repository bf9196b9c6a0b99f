#pragma once

#include <QLabel>

namespace ui {

// A one-line label that shows as much of its text as fits, ending in "…" when cut, and the whole
// text as its tooltip then; text() is always the whole text.
class VagottCimke : public QLabel {
    Q_OBJECT
public:
    explicit VagottCimke(QWidget* parent = nullptr);
    // The text as drawn at the current width.
    QString lathatoSzoveg() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ui
