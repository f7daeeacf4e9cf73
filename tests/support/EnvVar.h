/*
 * The constructor reads the old state before it touches the variable, and the destructor puts that
 * state back.
 */
#pragma once
// Sets or clears an environment variable for the object's lifetime.

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <string>

namespace TestSupport {

class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, QByteArray::fromStdString(*value));
        else
            qunsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
    QByteArray old_;
    // Tells an empty variable from an unset one.
    bool had_;
};

} // namespace TestSupport
