// The composer's fields turned into the outgoing message.
#include "reply/Outgoing.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::FileItem;

namespace {

// The file is created in the temporary directory with the given bytes, and a FileItem is made from
// its path.
FileItem makeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "x")
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return FileItem(dir.filePath(name));
}

// The baseline has a sender with a display name and a To list already in normal form with " , ".
// Each test changes only what it checks.
reply::OutgoingFields fields()
{
    reply::OutgoingFields f;
    f.from = QStringLiteral("Ann <ann@x.org>");
    f.to = QStringLiteral("bob@x.org , carl@x.org");
    f.subject = QStringLiteral("Hi");
    f.body = QStringLiteral("Hello");
    return f;
}

} // namespace

TEST(ReplyOutgoing, RecipientsAndTheCopyToTheSender)
{
    const struct {
        const char *name;
        QString to, cc, bcc;
        QString wantCc;
    } cases[] = {
        {"absent: added to Cc", QStringLiteral("bob@x.org"), QStringLiteral("carl@x.org"), {},
         QStringLiteral("carl@x.org, ann@x.org")},
        {"Cc empty: the sender alone", QStringLiteral("bob@x.org"), {}, {}, QStringLiteral("ann@x.org")},
        {"already in Bcc", QStringLiteral("bob@x.org"), {}, QStringLiteral("ANN@x.org"), {}},
        {"already in To, other letter case", QStringLiteral("bob@x.org , Ann@X.org"), {}, {}, {}},
        {"inside a longer address is not there", QStringLiteral("joann@x.org"), {}, {},
         QStringLiteral("ann@x.org")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reply::OutgoingFields f = fields();
        f.to = c.to;
        f.cc = c.cc;
        f.bcc = c.bcc;
        f.copyToSelf = true;
        const platform::EmailMessage m = reply::buildMessage(f);
        EXPECT_EQ(m.CCAddress(), c.wantCc);
        EXPECT_EQ(m.ToAddress(), QString(c.to).replace(QStringLiteral(" , "), QStringLiteral(", ")));
    }
    // copyToSelf is left false here, so Cc stays empty even though the sender is in no field.
    reply::OutgoingFields f = fields();
    f.bcc = QStringLiteral("dan@x.org");
    const platform::EmailMessage m = reply::buildMessage(f);
    EXPECT_EQ(m.ToAddress(), QStringLiteral("bob@x.org, carl@x.org"));
    EXPECT_EQ(m.CCAddress(), QString());
    // The key joins To, Cc and Bcc with tabs. The empty Cc shows up as the two tabs side by side.
    EXPECT_EQ(reply::recipientsKey(m), QStringLiteral("bob@x.org, carl@x.org\t\tdan@x.org"));
    EXPECT_EQ(m.FromAddress(), QStringLiteral("ann@x.org"));
    EXPECT_EQ(m.FromName(), QStringLiteral("Ann"));
}

// CRLF becomes LF, and the body ends with exactly one LF. A body already ending in a line end gets
// no second one, and an empty body becomes "\n".
TEST(ReplyOutgoing, BodyEndsWithOneLineEnd)
{
    EXPECT_EQ(reply::bodyForSending(QStringLiteral("word")), QStringLiteral("word\n"));
    EXPECT_EQ(reply::bodyForSending(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a\nb\n"));
    EXPECT_EQ(reply::bodyForSending(QString()), QStringLiteral("\n"));
}

// The name is the file's base name with " n" inserted before the extension. A file with no
// extension, or a dot file such as ".profile", gets " n" at the end.
TEST(ReplyOutgoing, AttachmentsNamedByTheirPlace)
{
    QTemporaryDir dir;
    const FileItem report = makeFile(dir, QStringLiteral("report.pdf"));
    const FileItem gone = makeFile(dir, QStringLiteral("gone.txt"));
    const FileItem notes = makeFile(dir, QStringLiteral("notes"));
    const FileItem profile = makeFile(dir, QStringLiteral(".profile"));
    // These three bytes and an unknown extension leave the type to be found from the file itself.
    const FileItem data = makeFile(dir, QStringLiteral("data.weird"), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(reply::attachmentName(report, 1), QStringLiteral("report 1.pdf"));
    EXPECT_EQ(reply::attachmentName(notes, 3), QStringLiteral("notes 3"));
    EXPECT_EQ(reply::attachmentName(profile, 1), QStringLiteral(".profile 1"));
    EXPECT_EQ(reply::attachmentType(report), QStringLiteral("application/pdf"));
    // Not in the table: the type found for the file.
    EXPECT_EQ(reply::attachmentType(data), QStringLiteral("application/octet-stream"));

    // The file is removed after its FileItem was made, so it is missing when the message is built.
    ASSERT_TRUE(QFile::remove(gone.path()));
    reply::OutgoingFields f = fields();
    f.attachments = {report, gone, notes};
    platform::EmailMessage m = reply::buildMessage(f);
    // The missing file is skipped, leaving two attachments.
    EXPECT_EQ(m.attachmentCount(), 2);
    // compose() must succeed before wireBytes() holds the encoded message.
    ASSERT_TRUE(m.compose());
    const QByteArray wire = m.wireBytes().toByteArray();
    // The number is the file's 1-based place in the attachment list, and the skipped file keeps
    // its place: report is first, so "1", and notes is third, so "3".
    EXPECT_TRUE(wire.contains("filename=\"report 1.pdf\"")) << wire.toStdString();
    EXPECT_TRUE(wire.contains("filename=\"notes 3\"")) << wire.toStdString();
}
