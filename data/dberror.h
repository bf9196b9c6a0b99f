#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// Every failure of the storage layer. The message is Hungarian for our own checks
// and the engine's own text otherwise.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace data
