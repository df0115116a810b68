#pragma once
// What our GMime users share: GMime's one-time set-up and owners for the
// GObjects and strings it hands out.
#include <gmime/gmime.h>

#include <memory>

namespace platform::gmime {

// Initialises GMime once for the whole program (any thread).
void ensureInit();

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

} // namespace platform::gmime
