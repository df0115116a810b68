#pragma once
// The reply queue, the hand-over from the reply action to the composer:
// six parallel arrays of the application object, one entry per reply. The
// reply action appends an entry and the composer takes it from the end
// (UpdtMeFenetr) before it shows, so the queue is empty while the composer
// is open. Beside it, the attachments of the message being composed
// (App.WmessPJ): they live for the whole run, and neither sending nor
// closing the composer empties them.
#include "platform/FileItem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reply {

struct ReplyEntry {
    QString DestNom;   // the addressee's display name
    QString DestEmail; // To
    QString DestEmCc;  // Cc
    QString DestEmBcc; // Bcc
    QString Objet;     // subject
    QString CorpsM;    // body
};

struct ReplyQueue {
    QStringList WmessDestNom;
    QStringList WmessDestEmail;
    QStringList WmessDestEmCc;
    QStringList WmessDestEmBcc;
    QStringList WmessObjet;
    QStringList WmessCorpsM;

    void append(const ReplyEntry &e);
    // The last entry, removed from every array; an empty entry when the
    // queue is empty.
    ReplyEntry takeLast();
    int LastIndex() const { return int(WmessDestEmail.size()) - 1; }
    bool isEmpty() const { return WmessDestEmail.isEmpty(); }
};

// At most this many attachments.
inline constexpr int kMaxAttachments = 101;

// What the application object keeps for the composer.
struct ReplyState {
    ReplyQueue queue;
    // App.WmessPJ: the attachment files in the order they were added; an
    // entry may be none for a moment while a change is under way.
    QList<platform::FileItem> WmessPJ;
};

} // namespace reply
