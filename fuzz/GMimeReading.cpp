/*
 * Turns fuzz input into GMime objects and reads them back: a message parsed from bytes held in
 * memory, the addresses of a list as text, and a test for pure ASCII.
 */
#include "GMimeReading.h"

#include <algorithm>

namespace fuzz {

platform::gmime::GObjectPtr<GMimeMessage> gmimeMessage(QByteArrayView bytes)
{
    using platform::gmime::GObjectPtr;
    platform::gmime::ensureInit();
    // GMime refuses a null buffer, which an empty view may carry.
    GObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.isEmpty() ? "" : bytes.data(), size_t(bytes.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // The stream and parser are released when their pointers leave scope; the returned pointer is
    // null when GMime cannot build a message.
    return GObjectPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

QStringList addressesOf(InternetAddressList *list)
{
    QStringList out;
    // A null list gives an empty result, and each group counts as a single "(group)" entry without
    // its members.
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress *a = internet_address_list_get_address(list, i);
        out.append(INTERNET_ADDRESS_IS_MAILBOX(a)
                       ? QString::fromUtf8(internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(a)))
                       : QStringLiteral("(group)"));
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace fuzz
