#pragma once
// The program's sounds as the logic plays them: by name, the user's file of
// that name replacing the built-in one. The running program's sounds
// implement it; tests use a fake.
#include <QString>

class SoundPort {
public:
    virtual ~SoundPort() = default;
    // Plays the named sound; with wait, returns once it has played.
    virtual void JouerSon(const QString &name, bool wait) = 0;
};
