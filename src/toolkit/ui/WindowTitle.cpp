/*
 * Empties a window's title as the X11 window manager reads it, by writing zero bytes to its
 * _NET_WM_NAME (as UTF8_STRING) and WM_NAME properties over the application's XCB connection.
 * atomNamed looks up each atom by name. showEmptyTitle returns early off the xcb platform, or when
 * the native window or the connection is missing.
 */
#include "toolkit/ui/WindowTitle.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace controls {

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed lookup gives XCB_ATOM_NONE, which makes the caller skip the _NET_WM_NAME write.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // XCB allocates each reply, and the caller must free it with free().
    std::free(reply);
    return atom;
}

} // namespace

void showEmptyTitle(QWidget *window)
{
    if (!window || !window->internalWinId() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const xcb_atom_t netWmName = atomNamed(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING");
    if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, 0, nullptr);
    // WM_NAME is written whether or not the atom lookups succeeded, since it uses predefined
    // atoms.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Sends the queued property changes at once, without waiting for the next flush.
    xcb_flush(connection);
}

} // namespace controls
