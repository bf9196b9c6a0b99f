#pragma once

#include <QObject>

// Program-wide: a mouse-wheel notch becomes one Up or Down arrow key press for the focused
// control, so every grid moves its current row by one per notch.
class KerekForditas : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int gyujto_ = 0; // touchpads send fractions of a notch; collect them
};
