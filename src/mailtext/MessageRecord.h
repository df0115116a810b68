#pragma once
// The per-message record: what the program keeps of one fetched message
// besides its list row. Element n of the list belongs to the row whose "No"
// cell reads n + 1.
#include "platform/MailMessage.h"

#include <QDateTime>
#include <QString>

struct EmailRecord {
    platform::MailMessage EmailNo; // the parsed TOP answer
    QString EmailTHtml;            // readable text of the HTML part
    QString EmailPText;            // decoded plain text
    QString EmailDestA;            // decoded To value
    QString EmailDestCC;           // decoded Cc value
    QString EmailTaille;           // size text, ">" in front when cut by TOP
    QString EmailPJ;               // attachment names joined by ", "
    QDateTime EmailDate;           // the Date header in local time, or the failure date
};
