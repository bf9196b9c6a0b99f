#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace data {
class Database;
}

namespace ui {

// Lets the open lists follow what other programs change in the database: looks whenever a window
// of the program becomes active, before the user's keys, wheel and clicks, and on a short timer
// while the program waits for the user.
class KulsoValtozasFigyelo : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdozitoMs = 1000;
    static constexpr int kBemenetMs = 100;
    KulsoValtozasFigyelo(data::Database& db, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    data::Database& db_;
    QElapsedTimer utolso_;
};

} // namespace ui
