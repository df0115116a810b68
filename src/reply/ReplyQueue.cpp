/*
 * Keeps six parallel lists in step: append and takeLast each touch all six, so one index names the
 * same entry in every list.
 */
#include "reply/ReplyQueue.h"

namespace reply {

void ReplyQueue::append(const ReplyEntry &e)
{
    WmessDestNom.append(e.DestNom);
    WmessDestEmail.append(e.DestEmail);
    WmessDestEmCc.append(e.DestEmCc);
    WmessDestEmBcc.append(e.DestEmBcc);
    WmessObjet.append(e.Objet);
    WmessCorpsM.append(e.CorpsM);
}

ReplyEntry ReplyQueue::takeLast()
{
    // Emptiness is judged by the To list alone, which holds while the lists change only through
    // these two methods.
    if (isEmpty())
        return {};
    return {WmessDestNom.takeLast(), WmessDestEmail.takeLast(), WmessDestEmCc.takeLast(),
            WmessDestEmBcc.takeLast(), WmessObjet.takeLast(), WmessCorpsM.takeLast()};
}

} // namespace reply
