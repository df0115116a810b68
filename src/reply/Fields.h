#pragma once
// The composer's address and subject fields: their cleaning on every
// change, and the check made once per press of Send (FormatTxtFields),
// without the window.
#include <QString>

namespace reply {

// The cleaning of the To, Cc and Bcc fields on every change: NUL, control
// characters, TAB, double quotes and line ends out; 300 characters at most.
QString cleanAddressField(const QString &text);
// The cleaning of the subject field: the same without the double quote,
// which may stand in a subject; 55 characters at most.
QString cleanSubjectField(const QString &text);

// An address field in its normal form: bare addresses separated by " , ",
// blanks and commas both separating entries, display names and empty
// entries dropped; an entry with a stray angle bracket becomes "#".
QString normalAddressList(const QString &text);

struct FieldCheck {
    enum class Refusal { None, Sender, To, Cc, Bcc, NoSubject };
    // The three address fields in their normal form, whatever the outcome.
    QString to;
    QString cc;
    QString bcc;
    Refusal refusal = Refusal::None;
    // For an address refusal: the field's label and its text ("À : #").
    QString failureText;
};

// The checks of a send, in their order: the sender account's address text
// must be exactly one valid address (display name set aside), To one or
// more valid addresses, Cc and Bcc empty or valid addresses, and the
// subject not empty. The first failure is the refusal.
FieldCheck checkFields(const QString &senderAddressText, const QString &to, const QString &cc, const QString &bcc,
                       const QString &subject);

// The body's closing signature exchanged: the body with its line ends made
// LF loses LF + oldSignature at its end (when it ends so and the signature
// is not empty), then gains LF + newSignature (when that is not empty).
QString swapSignature(const QString &body, const QString &oldSignature, const QString &newSignature);

// Every line end (CR LF, CR, LF) made LF.
QString withLfLineEnds(const QString &text);

} // namespace reply
