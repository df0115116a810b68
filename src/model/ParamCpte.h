#pragma once
// One account: a POP3 mailbox with the SMTP settings used to answer from it.
// The account table is a list of these, in the user's order; a message
// refers to its account by its index in that list.
//
// A default-constructed account is the default account: every field holds
// the value an account gets when its saved block lacks that field. The
// example addresses and host only stand until the user types the real ones.
#include "texts/Localisation.h"

#include <QList>
#include <QString>

inline constexpr char16_t kExampleAddresses[] = u"prenom.nom@example.com prenom.nom@example.org";
inline constexpr char16_t kExampleUserName[] = u"prenom.nom";
inline constexpr char16_t kExamplePopServer[] = u"pop.example.com";
inline constexpr char16_t kDefaultSignature[] = u"--\nSent from Quillamorant";

struct ParamCpte {
    QString UserCpte = Localisation::Txt_Compte_par_defaut(); // account name (unique)
    QString UserEmail = QString::fromUtf16(kExampleAddresses); // own addresses, blank-separated
    QString UserNameIn = QString::fromUtf16(kExampleUserName); // POP3 user name
    QString UserPassIn;    // POP3 password, plain in memory only
    bool PassCrypt = false; // APOP login
    QString ServerPOP = QString::fromUtf16(kExamplePopServer); // POP3 host
    int PortIn = 110;      // 1..65535
    bool SecureSLin = false;
    int SSLTypeIn = 1;     // 1, 3, 4 or 5
    bool Include = true;   // part of the included accounts
    QString UserNameOut;   // SMTP user name
    QString UserPassOut;   // SMTP password, plain in memory only
    QString ServerSMTP;
    int PortOut = 25;      // 1..65535
    bool SecureSLout = false;
    int SSLTypeOut = 1;    // 1, 3, 4 or 5
    int ModeSMTP = 1;      // 0 = STARTTLS, 1 = TLS from the start
    bool AuthentifOut = false;
    QString SignaturEm = QString::fromUtf16(kDefaultSignature); // line ends are LF in memory
    int NbMessage = -1;    // run time only: messages found by the last session; -1 unknown
};

using AccountTable = QList<ParamCpte>;

// At most this many accounts.
inline constexpr int kMaxAccounts = 1000;
