#pragma once
// What the session and job tests share: the text tables, messages as a
// server sends them, and one fake of every window the engine talks to.
#include "classify/MainPort.h"
#include "model/MessageList.h"
#include "pop3/EnginePorts.h"
#include "support/AppTextEnv.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>

namespace enginetest {

using testsupport::env;

// A message as a server sends it (CR LF line ends).
inline QByteArray mail(const QByteArray &from, const QByteArray &subject, const QByteArray &body = "Hello there.",
                       const QByteArray &messageId = {})
{
    QByteArray m = "From: " + from + "\r\nTo: me@example.com\r\nSubject: " + subject
        + "\r\nDate: Mon, 3 Jun 2024 10:00:00 +0200\r\n";
    if (!messageId.isEmpty())
        m += "Message-ID: " + messageId + "\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n";
    return m;
}

// The cells of one column of the message list, row by row.
inline QStringList columnOf(const MessageList &list, int col)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.cell(r, col);
    return out;
}

// Every window at once, recording what the engine asks of it.
struct FakeWindows : engine::MainWindowPort,
                     engine::DetailsPort,
                     engine::SessionWindowPort,
                     classify::MainPort {
    // ---- Main window -----------------------------------------------------------
    QStringList infos;
    QStringList sounds;
    int dotRefreshes = 0;
    int scrollRow = -1;
    std::pair<int, bool> sortMark{1, true};
    QList<std::pair<int, bool>> sorts;
    int focus = 0;
    int sourceClears = 0;
    bool alt = false;
    bool ctrl = false;
    bool failKeys = false; // reading the keys throws, as a failing step would
    QString fetchCaption = Localisation::Btn_Relever();
    bool arrowVisible = true;
    QString purgeCaption = Localisation::Btn_Purger();
    int enables = 0;
    bool wheel = false;
    QList<Field> fields;
    bool front = true;
    int mainShows = 0;
    QList<QList<int>> counterCalls;
    QString mailPath = QStringLiteral("/nonexistent/mail-application");
    QStringList opened;
    QStringList startup;

    void setInfos(const QString &text) override { infos << text; }
    void RefreshPtitRond() override { ++dotRefreshes; }
    void setListScrollPosition(int row) override { scrollRow = row; }
    void setSortIndicator(int column, bool ascending) override { sortMark = {column, ascending}; }
    void sortMessageList(int column, bool ascending) override
    {
        sortMark = {column, ascending};
        sorts.append({column, ascending});
    }
    void focusMessageList() override { ++focus; }
    void clearSourcePane() override { ++sourceClears; }
    bool altKeyDown() const override
    {
        if (failKeys)
            throw std::runtime_error("keys");
        return alt;
    }
    bool ctrlKeyDown() const override { return ctrl; }
    void JouerSon(const QString &name, bool wait) override { sounds << name + (wait ? QString() : QStringLiteral("~")); }
    QString fetchButtonCaption() const override { return fetchCaption; }
    void setFetchButtonCaption(const QString &caption) override { fetchCaption = caption; }
    bool menuArrowVisible() const override { return arrowVisible; }
    void setMenuArrowVisible(bool visible) override { arrowVisible = visible; }
    void setPurgeButtonCaption(const QString &caption) override { purgeCaption = caption; }
    void EnableMenuBoutons() override { ++enables; }
    void setProgressWheelVisible(bool visible) override { wheel = visible; }
    void fieldChanged(Field field) override { fields << field; }
    bool appIsFront() const override { return front; }
    void showMainWindow() override { ++mainShows; }
    void RefreshCpteMess(int first, int count, bool row) override { counterCalls.append({first, count, row ? 1 : 0}); }
    QString mailAppAbsolutePath() const override { return mailPath; }
    void openWithSystem(const platform::FileItem &item) override { opened << item.path(); }
    void FinWMopen(const QString &text) override { startup << text; }

    // ---- Details window --------------------------------------------------------
    QString cpte;
    QStringList cpteWrites;
    QString sent;
    QString received;
    QStringList idWrites; // "sent|received"
    QString sign = QStringLiteral("…");
    QColor signColor;
    QString fin;

    void setEditFieldCpte(const QString &text) override
    {
        cpte = text;
        cpteWrites << text;
    }
    void setIDs(const QString &s, const QString &r) override
    {
        sent = s;
        received = r;
        idWrites << s + QLatin1Char('|') + r;
    }
    void setTestSign(const QString &text, const QColor &color) override
    {
        sign = text;
        signColor = color;
    }
    void setStaticTextFin(const QString &text) override { fin = text; }

    // ---- Session window --------------------------------------------------------
    int sessionShows = 0;
    int sessionRenewals = 0;
    void showSessionWindow() override { ++sessionShows; }
    void recreateSessionWindow() override { ++sessionRenewals; }

    // ---- What the classifier asks ---------------------------------------------
    int paneWrites = 0;
    QString nbSpamText;
    QString nbSpamHelpTag;
    std::function<void(bool)> resetListe;
    void setSourcePane(const classify::PaneContent &) override { ++paneWrites; }
    void sortMessageList() override { sorts.append(sortMark); }
    void setPurgeButtonEnabled(bool) override {}
    void ResetListe(bool all) override
    {
        if (resetListe)
            resetListe(all);
    }
    void setNbSpamText(const QString &text) override { nbSpamText = text; }
    void setNbSpamHelpTag(const QString &text) override { nbSpamHelpTag = text; }
};

// Restores the program-wide flags a test changes.
struct FlagsGuard {
    bool drapMenu = Fncts::DrapMenu;
    bool arretUrg = Fncts::ArretUrg;
    bool drapDiagBox = Fncts::DrapDiagBox;
    bool ainitProg = Fncts::AinitProg;
    platform::TextEncoding defAppEncod = Fncts::DefAppEncod;
    FlagsGuard()
    {
        Fncts::ArretUrg = false;
        Fncts::DrapDiagBox = false;
        Fncts::DefAppEncod = platform::encodingUtf8();
    }
    ~FlagsGuard()
    {
        Fncts::DrapMenu = drapMenu;
        Fncts::ArretUrg = arretUrg;
        Fncts::DrapDiagBox = drapDiagBox;
        Fncts::AinitProg = ainitProg;
        Fncts::DefAppEncod = defAppEncod;
    }
};

} // namespace enginetest
