/*
 * Parses a message's bytes with GMime once and keeps the result as plain Qt values.
 * MailMessageBuilder first records each header field as offsets and lengths into the stored bytes,
 * then walks the part tree to fill the plain body, the HTML body and the attachment list. Every
 * header lookup runs through eachHeader(), which reads names and values straight out of raw_, or
 * out of copied fields when a field could not be located. pack() cuts raw_ down to its header
 * block and stores the rest deflated; rawSource() and source() rebuild from that on demand. The
 * decoding helpers wrap GMime's incremental transfer decoders.
 */
#include "platform/MailMessage.h"

#include "platform/GMimeSupport.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

using gmime::GCharPtr;
using gmime::GObjectPtr;

// ---- small byte helpers ---------------------------------------------------

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray fromC(const char *s)
{
    return s ? QByteArray(s) : QByteArray();
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// GMime's raw value starts right after the colon and ends with the field's
// line end.
QByteArray trimRawValue(const char *raw)
{
    QByteArray v = fromC(raw);
    qsizetype begin = 0;
    while (begin < v.size() && isBlank(v[begin]))
        ++begin;
    qsizetype end = v.size();
    // The LF is taken off before the CR, so " x\r\n" gives "x". A trailing CR with no LF after it
    // is dropped as well.
    if (end > begin && v[end - 1] == '\n')
        --end;
    if (end > begin && v[end - 1] == '\r')
        --end;
    return v.mid(begin, end - begin);
}

// Compression of a packed message's body: zlib's deflate at its fastest
// level, the stream kept from one message to the next (starting one costs
// more than compressing a message). The size of the bytes comes first, in
// four bytes.
QByteArray deflated(QByteArrayView bytes)
{
    struct Deflater {
        z_stream s{};
        // Level 1 with window bits -15 gives raw deflate, with no zlib header or checksum.
        // inflated() must open its stream with the same -15.
        bool ok = deflateInit2(&s, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        ~Deflater() { deflateEnd(&s); }
    };
    // One stream per thread, so threads packing messages at once never share it. Its destructor
    // ends the stream at thread exit.
    thread_local Deflater d;
    const quint32 size = quint32(bytes.size());
    QByteArray out;
    // deflateReset() clears the previous message's state. An empty result, whether from a failed
    // init or a failed reset, tells pack() to keep the message whole.
    if (!d.ok || deflateReset(&d.s) != Z_OK)
        return out;
    // deflateBound() gives room for the worst case, so the single Z_FINISH call below must end the
    // stream. Four more bytes hold the size.
    out.resize(4 + qsizetype(deflateBound(&d.s, uLong(size))));
    // The size is stored big-endian: a 300-byte body gives the bytes 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        out[i] = char(size >> (8 * (3 - i)));
    d.s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    d.s.avail_in = uInt(size);
    d.s.next_out = reinterpret_cast<Bytef *>(out.data() + 4);
    d.s.avail_out = uInt(out.size() - 4);
    if (deflate(&d.s, Z_FINISH) != Z_STREAM_END)
        return QByteArray();
    // Truncating to the bytes written and then squeezing leaves a packed message with no spare
    // capacity.
    out.truncate(4 + qsizetype(d.s.total_out));
    out.squeeze();
    return out;
}

QByteArray inflated(QByteArrayView packed)
{
    // Fewer than four bytes cannot even hold the size prefix.
    if (packed.size() < 4)
        return {};
    quint32 size = 0;
    for (int i = 0; i < 4; ++i)
        size = (size << 8) | quint8(packed[i]);
    // The output is sized exactly from the prefix. It is accepted only when inflate ends the
    // stream having produced exactly that many bytes; anything else gives empty.
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK)
        return {};
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data() + 4));
    s.avail_in = uInt(packed.size() - 4);
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(size);
    const int r = inflate(&s, Z_FINISH);
    const uLong got = s.total_out;
    inflateEnd(&s);
    if (r != Z_STREAM_END || got != size)
        return {};
    return out;
}

QByteArray readStream(GMimeStream *stream)
{
    QByteArray out;
    if (!stream)
        return out;
    // Rewinds first, since the stream may already have been read to its end.
    g_mime_stream_reset(stream);
    char buf[8192];
    for (;;) {
        const ssize_t n = g_mime_stream_read(stream, buf, sizeof buf);
        // Zero means end of stream and a negative value means an error; either way the loop stops
        // with what was read so far.
        if (n <= 0)
            break;
        out.append(buf, qsizetype(n));
    }
    return out;
}

// The header fields of the given objects, in the order they stood in the
// input. GMime splits a message's header block: the Content-* fields go to
// its top part. Every field keeps its offset, which puts them back in order.
std::vector<GMimeHeader *> fieldsInOrder(std::initializer_list<GMimeObject *> objects)
{
    std::vector<std::pair<gint64, GMimeHeader *>> placed;
    for (GMimeObject *o : objects) {
        GMimeHeaderList *hl = o ? g_mime_object_get_header_list(o) : nullptr;
        if (!hl)
            continue;
        const int count = g_mime_header_list_get_count(hl);
        for (int i = 0; i < count; ++i) {
            if (GMimeHeader *h = g_mime_header_list_get_header_at(hl, i))
                placed.emplace_back(g_mime_header_get_offset(h), h);
        }
    }
    // The stable sort keeps fields with equal offsets in the order the objects and their lists
    // gave them.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<GMimeHeader *> fields;
    fields.reserve(placed.size());
    for (const auto &p : placed)
        fields.push_back(p.second);
    return fields;
}

// The first value of the field name among an object's own fields,
// unfolded; empty when there is none.
QByteArray ownField(GMimeObject *object, const char *name)
{
    GMimeHeaderList *hl = object ? g_mime_object_get_header_list(object) : nullptr;
    GMimeHeader *h = hl ? g_mime_header_list_get_header(hl, name) : nullptr;
    // Only the first field of that name in the object's own list is read. Its raw value is trimmed
    // as on the wire, then unfolded.
    return h ? unfoldHeaderValue(trimRawValue(g_mime_header_get_raw_value(h))) : QByteArray();
}

// The value of parameter `name` in an unfolded structured header value, as
// written: quotes taken off, backslash escapes undone, nothing decoded.
// GMime hands parameters out only decoded (RFC 2047 words turned into
// UTF-8), and the callers need the bytes the sender wrote.
std::optional<QByteArray> rawParameter(QByteArrayView value, QByteArrayView name)
{
    const qsizetype n = value.size();
    qsizetype i = 0;
    // Moves i to the next ';' outside quotes, or to n. Inside quotes a backslash skips the next
    // byte, so in title="a\";b"; name=x the escaped quote keeps that ';' inside the value.
    auto skipToSemicolon = [&] {
        bool quoted = false;
        for (; i < n; ++i) {
            const char c = value[i];
            if (quoted && c == '\\' && i + 1 < n) // a backslash at the end escapes nothing
                ++i;
            else if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == ';')
                return;
        }
    };
    skipToSemicolon(); // past the media type or disposition
    while (i < n) {
        ++i; // the ';'
        while (i < n && isBlank(value[i]))
            ++i;
        const qsizetype attrBegin = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        // A parameter with no '=' (as in "; flag;") is skipped. i stands at its ';' or at the end,
        // and the loop's ++i steps past it.
        if (i >= n || value[i] == ';')
            continue;
        // Blanks around the attribute are trimmed. A name such as "filename*" never matches
        // "filename", so the RFC 2231 forms fall through to GMime in fileNameOf().
        const QByteArrayView attr = value.sliced(attrBegin, i - attrBegin).trimmed();
        ++i; // the '='
        while (i < n && isBlank(value[i]))
            ++i;
        QByteArray v;
        if (i < n && value[i] == '"') {
            // Collects bytes up to the closing quote and drops each escaping backslash: the quoted
            // text a\"b gives a"b.
            for (++i; i < n && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < n)
                    ++i;
                v.append(value[i]);
            }
            if (i < n)
                ++i; // the closing quote
            // Any text between the closing quote and the next ';' is ignored.
            skipToSemicolon(); // past any text after it
        } else {
            const qsizetype vBegin = i;
            skipToSemicolon();
            v = value.sliced(vBegin, i - vBegin).trimmed().toByteArray();
        }
        // The attribute is compared only after its value is parsed, so i is past the value either
        // way. The first matching name wins.
        if (sameName(attr, name))
            return v;
    }
    return std::nullopt;
}

QByteArray fileNameOf(GMimeObject *object)
{
    // The filename of Content-Disposition first, then the name of
    // Content-Type.
    for (const bool disposition : {true, false}) {
        const char *parameter = disposition ? "filename" : "name";
        const QByteArray value = ownField(object, disposition ? "Content-Disposition" : "Content-Type");
        // A parameter that is present but empty (filename="") falls through to GMime's decoded
        // lookup, and after that to the Content-Type name.
        if (const auto raw = rawParameter(value, parameter); raw && !raw->isEmpty())
            return *raw;
        // Not written plainly: the RFC 2231 form, which only GMime joins
        // and decodes.
        const char *decoded = disposition ? g_mime_object_get_content_disposition_parameter(object, parameter)
                                          : g_mime_object_get_content_type_parameter(object, parameter);
        if (decoded && *decoded)
            return QByteArray(decoded);
    }
    return {};
}

QByteArray mimeTypeOf(GMimeObject *object)
{
    GMimeContentType *ct = g_mime_object_get_content_type(object);
    if (!ct)
        return QByteArrayLiteral("text/plain");
    // GMime's newly allocated string is freed by GCharPtr. Lowering it lets visit() compare
    // against "text/plain" in any letter case.
    GCharPtr type(g_mime_content_type_get_mime_type(ct));
    return fromC(type.get()).toLower();
}

bool isAttachmentDisposition(GMimeObject *object)
{
    const char *d = g_mime_object_get_disposition(object);
    // The disposition is matched in any letter case.
    return d && g_ascii_strcasecmp(d, "attachment") == 0;
}

} // namespace

// Walks the parsed tree and fills a MailMessage (a friend of it).
class MailMessageBuilder {
public:
    // Keeps the message being filled and the stream GMime parsed; contentOf() compares its buffer
    // against that stream's.
    MailMessageBuilder(MailMessage &m, GMimeStream *input) : m_(m), input_(input) {}

    // The message's own fields, as places in its raw source.
    void placeFields(std::initializer_list<GMimeObject *> objects)
    {
        const std::vector<GMimeHeader *> fields = fieldsInOrder(objects);
        const QByteArrayView raw(m_.raw_);
        m_.fields_.reserve(qsizetype(fields.size()));
        for (GMimeHeader *h : fields) {
            std::optional<MailMessage::FieldPlace> place = placeOf(raw, h);
            // If any one field cannot be located, the places found so far are dropped and every
            // field is copied instead. So fields_ and copiedFields_ never both hold fields.
            if (!place) {
                copyFields(fields);
                return;
            }
            m_.fields_.append(*place);
        }
    }

    void visit(GMimeObject *object)
    {
        if (!object)
            return;
        // A multipart only recurses. An attached message is not a GMimeMultipart and is not a
        // GMimePart either, so it is never entered and can only become a named attachment below.
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart *mp = GMIME_MULTIPART(object);
            const int count = g_mime_multipart_get_count(mp);
            for (int i = 0; i < count; ++i)
                visit(g_mime_multipart_get_part(mp, i));
            return;
        }
        const QByteArray type = mimeTypeOf(object);
        // Only a GMimePart can be a body. The first text/plain part and the first text/html part
        // each claim their slot once; a second one falls through to the attachment test.
        if (!isAttachmentDisposition(object) && GMIME_IS_PART(object)) {
            MailPart *body = nullptr;
            if (type == "text/plain" && !m_.plain_.present)
                body = &m_.plain_;
            else if (type == "text/html" && !m_.html_.present)
                body = &m_.html_;
            if (body) {
                fillPart(*body, GMIME_PART(object));
                return;
            }
        }
        const QByteArray name = fileNameOf(object);
        // An attachment disposition or any file name makes an attachment, even of a second text
        // part. A part with neither is dropped.
        if (isAttachmentDisposition(object) || !name.isEmpty())
            m_.attachments_.append({name, type});
    }

private:
    // Where GMime read the field in the raw source; none when its name and
    // raw value do not stand there as GMime gives them.
    static std::optional<MailMessage::FieldPlace> placeOf(QByteArrayView raw, GMimeHeader *h)
    {
        const QByteArrayView name(g_mime_header_get_name(h));
        const QByteArrayView value(g_mime_header_get_raw_value(h));
        const gint64 offset = g_mime_header_get_offset(h);
        // The offset must point at exactly the name GMime gives; for example, offset 0 and
        // "Subject" for a source starting "Subject: hi".
        if (offset < 0 || offset + name.size() > raw.size() || raw.sliced(qsizetype(offset), name.size()) != name)
            return std::nullopt;
        // Blanks may stand between the name and its colon.
        qsizetype colon = qsizetype(offset) + name.size();
        while (colon < raw.size() && isBlank(raw[colon]))
            ++colon;
        if (colon >= raw.size() || raw[colon] != ':')
            return std::nullopt;
        qsizetype begin = colon + 1;
        qsizetype end = begin + value.size();
        // GMime's raw value is everything after the colon, so it must match the bytes there
        // exactly before it is trimmed.
        if (end > raw.size() || raw.sliced(begin, value.size()) != value)
            return std::nullopt;
        // As trimRawValue() takes it.
        while (begin < end && isBlank(raw[begin]))
            ++begin;
        if (end > begin && raw[end - 1] == '\n')
            --end;
        if (end > begin && raw[end - 1] == '\r')
            --end;
        // For "Subject: hi\r\n" at offset 0: name 0 length 7, colon at 7, begin 8, end 13.
        // Trimming gives begin 9 and end 11, so value 9 with length 2 ("hi").
        return MailMessage::FieldPlace{qsizetype(offset), name.size(), begin, end - begin};
    }

    void copyFields(const std::vector<GMimeHeader *> &fields)
    {
        m_.fields_.clear();
        for (GMimeHeader *h : fields)
            m_.copiedFields_.append({fromC(g_mime_header_get_name(h)), trimRawValue(g_mime_header_get_raw_value(h))});
    }

    // The part's bytes still encoded. GMime keeps a part read from memory as
    // a stretch of the input: taken from the raw source in one copy.
    QByteArray contentOf(GMimePart *gpart) const
    {
        GMimeDataWrapper *content = g_mime_part_get_content(gpart);
        GMimeStream *stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
        if (!stream)
            return {};
        // When the part's stream sits over the same byte array as the input stream, its bounds are
        // offsets into a buffer holding the same bytes as raw_. The part is then sliced from raw_
        // instead of being read.
        if (GMIME_IS_STREAM_MEM(stream) && GMIME_IS_STREAM_MEM(input_)
            && g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream))
                == g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(input_))) {
            const gint64 begin = stream->bound_start;
            const gint64 end = stream->bound_end;
            // The bounds are checked against raw_ before slicing; if they do not fit, the stream
            // is read through instead.
            if (begin >= 0 && end >= begin && end <= m_.raw_.size())
                return m_.raw_.mid(qsizetype(begin), qsizetype(end - begin));
        }
        return readStream(stream);
    }

    void fillPart(MailPart &part, GMimePart *gpart) const
    {
        GMimeObject *object = GMIME_OBJECT(gpart);
        part.present = true;
        part.contentType = ownField(object, "Content-Type");
        part.transferEncoding = ownField(object, "Content-Transfer-Encoding");
        // The charset comes from GMime's parsed parameter, unlike MailMessage::charset(), which
        // takes the bytes as written.
        part.charset = fromC(g_mime_object_get_content_type_parameter(object, "charset"));
        part.rawContent = contentOf(gpart);
    }

    MailMessage &m_;
    GMimeStream *input_;
};

MailMessage MailMessage::parse(QByteArrayView bytes)
{
    gmime::ensureInit();
    MailMessage m;
    // raw_ is stored before parsing, so a failed parse still keeps the bytes.
    m.raw_ = bytes.toByteArray();

    // GMime refuses a null buffer, which an empty view may carry.
    GObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.isEmpty() ? "" : bytes.data(), size_t(bytes.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // Parses a single message, not a mailbox of several.
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) {
        m.failed_ = true;
        return m;
    }

    MailMessageBuilder builder(m, stream.get());
    // The message and its top part are passed together because GMime moves the Content-* fields to
    // the top part; fieldsInOrder() merges the two by offset.
    builder.placeFields({GMIME_OBJECT(message.get()), g_mime_message_get_mime_part(message.get())});

    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    // source_ is GMime's rewrite of the parsed message, collected in a memory stream.
    g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), nullptr, out.get());
    if (GByteArray *written = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get())))
        m.source_ = QByteArray(reinterpret_cast<const char *>(written->data), qsizetype(written->len));

    builder.visit(g_mime_message_get_mime_part(message.get()));
    return m;
}

QByteArray MailMessage::headerBlock() const
{
    // The first empty line: at the very start, or after a line end.
    for (qsizetype i = 0; i < raw_.size();) {
        qsizetype end = raw_.indexOf('\n', i);
        const qsizetype next = end < 0 ? raw_.size() : end + 1;
        QByteArrayView line = QByteArrayView(raw_).sliced(i, (end < 0 ? raw_.size() : end) - i);
        if (line.isEmpty() || line == "\r")
            return raw_.first(i);
        i = next;
    }
    return raw_;
}

template <class Visit>
void MailMessage::eachHeader(Visit &&visit) const
{
    const QByteArrayView raw(raw_);
    // Located fields are read in place from raw_. That is why pack() may cut raw_ only after
    // checking that every field lies in the header block.
    for (const FieldPlace &f : fields_) {
        if (!visit(raw.sliced(f.name, f.nameLength), raw.sliced(f.value, f.valueLength)))
            return;
    }
    for (const MailHeader &h : copiedFields_) {
        if (!visit(QByteArrayView(h.name), QByteArrayView(h.rawValue)))
            return;
    }
}

QList<MailHeader> MailMessage::headers() const
{
    QList<MailHeader> list;
    list.reserve(fields_.size() + copiedFields_.size());
    eachHeader([&](QByteArrayView name, QByteArrayView value) {
        list.append({name.toByteArray(), value.toByteArray()});
        return true;
    });
    return list;
}

QByteArray MailMessage::rawHeader(QByteArrayView name) const
{
    QByteArray found;
    eachHeader([&](QByteArrayView n, QByteArrayView value) {
        if (!sameName(n, name))
            return true;
        found = value.toByteArray();
        return false;
    });
    return found;
}

QByteArray MailMessage::header(QByteArrayView name) const
{
    QByteArray found;
    eachHeader([&](QByteArrayView n, QByteArrayView value) {
        if (!sameName(n, name))
            return true;
        found = unfoldHeaderValue(value);
        return false;
    });
    return found;
}

QList<QByteArray> MailMessage::rawHeaders(QByteArrayView name) const
{
    QList<QByteArray> values;
    eachHeader([&](QByteArrayView n, QByteArrayView value) {
        if (sameName(n, name))
            values.append(value.toByteArray());
        return true;
    });
    return values;
}

QList<QByteArray> MailMessage::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values = rawHeaders(name);
    for (QByteArray &v : values)
        v = unfoldHeaderValue(v);
    return values;
}

bool MailMessage::hasHeader(QByteArrayView name) const
{
    bool found = false;
    eachHeader([&](QByteArrayView n, QByteArrayView) {
        // The lambda returns false at the first match, which stops eachHeader() with found left
        // true.
        found = sameName(n, name);
        return !found;
    });
    return found;
}

QByteArray MailMessage::charset() const
{
    // Takes the message's top Content-Type, unfolded, and its charset parameter as written, with
    // blanks around it trimmed.
    return rawParameter(header("Content-Type"), "charset").value_or(QByteArray()).trimmed();
}

QList<QByteArray> MailMessage::attachmentNames() const
{
    QList<QByteArray> names;
    for (const MailAttachment &a : attachments_) {
        if (!a.name.isEmpty())
            names.append(a.name);
    }
    return names;
}

QByteArray MailPart::decodedContent() const
{
    return decodeTransferEncoding(rawContent, transferEncoding);
}

QByteArray unfoldHeaderValue(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = raw[i];
        // A CR LF pair is skipped as one line end: "a\r\n b" gives "a b".
        if (c == '\r' || c == '\n') {
            qsizetype next = i + 1;
            if (c == '\r' && next < n && raw[next] == '\n')
                ++next;
            // Only folds (a line end then a blank) and a closing line end
            // reach here: both vanish, the blank stays.
            i = next - 1;
            continue;
        }
        out.append(c);
    }
    return out.trimmed();
}

namespace {

QByteArray decodeWith(GMimeContentEncoding encoding, QByteArrayView encoded)
{
    gmime::ensureInit();
    GMimeEncoding state;
    g_mime_encoding_init_decode(&state, encoding);
    QByteArray out;
    // Room for GMime's output bound for the input, plus its bound for the flush, plus 16 bytes, so
    // both step and flush write within the buffer.
    out.resize(qsizetype(g_mime_encoding_outlen(&state, size_t(encoded.size())) + g_mime_encoding_outlen(&state, 0) + 16));
    // An empty view may carry a null data pointer, so a literal stands in for it.
    const char *in = encoded.isEmpty() ? "" : encoded.data();
    size_t n = g_mime_encoding_step(&state, in, size_t(encoded.size()), out.data());
    // The flush finishes the decode with no more input, writing right after the step's output.
    n += g_mime_encoding_flush(&state, "", 0, out.data() + n);
    out.truncate(qsizetype(n));
    return out;
}

} // namespace

QByteArray decodeBase64(QByteArrayView encoded)
{
    return decodeWith(GMIME_CONTENT_ENCODING_BASE64, encoded);
}

QByteArray decodeQuotedPrintable(QByteArrayView encoded)
{
    return decodeWith(GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, encoded);
}

QByteArray decodeTransferEncoding(QByteArrayView encoded, QByteArrayView encodingName)
{
    gmime::ensureInit();
    // Copied into a QByteArray so GMime gets a NUL-terminated C string with the blanks trimmed.
    const QByteArray name = encodingName.trimmed().toByteArray();
    const GMimeContentEncoding encoding = g_mime_content_encoding_from_string(name.constData());
    switch (encoding) {
    case GMIME_CONTENT_ENCODING_BASE64:
    case GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE:
    case GMIME_CONTENT_ENCODING_UUENCODE:
        return decodeWith(encoding, encoded);
    default:
        return encoded.toByteArray();
    }
}

QByteArray MailMessage::rawSource() const
{
    if (packedBody_.isEmpty())
        return raw_;
    // Packed, raw_ holds only the header block, and the inflated body is appended back. If
    // inflation fails, only the header block comes back.
    return raw_ + inflated(packedBody_);
}

QByteArray MailMessage::source() const
{
    // A packed message has dropped source_, so it parses its bytes again. A failed message never
    // had a source, so its empty source_ is returned.
    return packed_ && !failed_ ? parse(rawSource()).source_ : source_;
}

void MailMessage::pack()
{
    // Packing twice does nothing; packed_ is set before any early return below.
    if (packed_)
        return;
    packed_ = true;
    // The parsed values are dropped even when the body ends up uncompressed.
    source_ = QByteArray();
    plain_ = MailPart();
    html_ = MailPart();
    attachments_ = QList<MailAttachment>();
    const qsizetype head = headerBlock().size();
    // The fields must stand in the header block kept as it is.
    for (const FieldPlace &f : std::as_const(fields_)) {
        // If any field place reaches past the header block, the message stays packed but raw_ is
        // kept whole.
        if (f.name + f.nameLength > head || f.value + f.valueLength > head)
            return;
    }
    // With no blank line the header block is all of raw_, and there is no body to compress.
    if (head >= raw_.size())
        return;
    // The body slice starts at the blank line, so rawSource() gives back the exact bytes by
    // concatenation.
    QByteArray body = deflated(QByteArrayView(raw_).sliced(head));
    if (body.isEmpty())
        return; // kept whole
    packedBody_ = std::move(body);
    raw_ = raw_.first(head);
    // Releases the list's spare capacity, since a packed message may live long alongside thousands
    // of others.
    fields_.squeeze();
}

} // namespace platform
