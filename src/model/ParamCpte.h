#pragma once
// One account: a POP3 mailbox with the SMTP settings used to answer from it.
// The account table is a list of these, in the user's order; a message
// refers to its account by its index in that list.
#include <QList>
#include <QString>

struct ParamCpte {
    QString UserCpte;      // account name (unique)
    QString UserEmail;     // the account's own addresses, blank-separated
    QString UserNameIn;    // POP3 user name
    QString UserPassIn;    // POP3 password, plain in memory only
    bool PassCrypt = false; // APOP login
    QString ServerPOP;     // POP3 host
    int PortIn = 110;
    bool SecureSLin = false;
    int SSLTypeIn = 1;     // 1, 3, 4 or 5
    bool Include = true;   // part of the included accounts
    QString UserNameOut;   // SMTP user name
    QString UserPassOut;   // SMTP password, plain in memory only
    QString ServerSMTP;
    int PortOut = 25;
    bool SecureSLout = false;
    int SSLTypeOut = 1;
    int ModeSMTP = 1;      // 0 = STARTTLS, 1 = TLS from the start
    bool AuthentifOut = false;
    QString SignaturEm;    // line ends are LF in memory
    int NbMessage = -1;    // run time only: messages found by the last session; -1 unknown
};

using AccountTable = QList<ParamCpte>;

// At most this many accounts.
inline constexpr int kMaxAccounts = 1000;
