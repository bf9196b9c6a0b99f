#pragma once

#include <QObject>

namespace data {
class Database;
}

namespace ui {

// Lets the open lists follow what other programs change in the database: looks whenever a window
// of the program becomes active, and on a short timer while the program waits for the user.
class KulsoValtozasFigyelo : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdozitoMs = 1000;
    KulsoValtozasFigyelo(data::Database& db, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    data::Database& db_;
};

} // namespace ui
