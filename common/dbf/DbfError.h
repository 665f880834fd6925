#pragma once
// The one error of the DBF table layer. Its message is meant for the user as
// it stands: Russian, naming the file (and the field) and what is wrong.

#include <QString>

#include <stdexcept>

namespace sarnelo::dbf {

class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace sarnelo::dbf
