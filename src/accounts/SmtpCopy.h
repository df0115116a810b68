#pragma once
// The working copy of the shown account's SMTP settings: what the SMTP
// sheet edits while the preferences window is open, until the account block
// commits it to the account or drops it.
#include "model/ParamCpte.h"

#include <QString>

namespace accounts {

struct SmtpCopy {
    QString WsmtpUserName;
    QString WsmtpUserPass;
    QString WsmtpServer;
    int WsmtpPort = 25;
    bool WsmtpSecureSL = false;
    int WsmtpSSLType = 1;
    int WsmtpMode = 1;
    bool WsmtpAuthentif = false;
    QString WsmtpSignatur;

    static SmtpCopy of(const ParamCpte &account)
    {
        return {account.UserNameOut, account.UserPassOut, account.ServerSMTP,  account.PortOut,     account.SecureSLout,
                account.SSLTypeOut,  account.ModeSMTP,    account.AuthentifOut, account.SignaturEm};
    }
    void storeInto(ParamCpte &account) const
    {
        account.UserNameOut = WsmtpUserName;
        account.UserPassOut = WsmtpUserPass;
        account.ServerSMTP = WsmtpServer;
        account.PortOut = WsmtpPort;
        account.SecureSLout = WsmtpSecureSL;
        account.SSLTypeOut = WsmtpSSLType;
        account.ModeSMTP = WsmtpMode;
        account.AuthentifOut = WsmtpAuthentif;
        account.SignaturEm = WsmtpSignatur;
    }
};

} // namespace accounts
