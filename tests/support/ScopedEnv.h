#pragma once
// Keeps an environment variable as it was: set() changes it while this
// lives; at its end it is put back, or unset when it was not set.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

class ScopedEnv {
public:
    explicit ScopedEnv(const char *name)
        : name_(name)
        , wasSet_(qEnvironmentVariableIsSet(name))
        , saved_(qgetenv(name))
    {
    }
    ~ScopedEnv()
    {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const QByteArray &value) { qputenv(name_, value); }

private:
    const char *name_;
    bool wasSet_;
    QByteArray saved_;
};

} // namespace testsupport
