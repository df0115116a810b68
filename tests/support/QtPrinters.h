#pragma once
// Readable QString/QByteArray values in GoogleTest failure messages (forced
// into every test by the build). Long values are cut so a failure on a huge
// input stays readable.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

namespace testsupport::detail {
inline void printCut(std::string s, std::ostream *os)
{
    constexpr size_t kMax = 300;
    const size_t total = s.size();
    if (total > kMax)
        s = s.substr(0, kMax) + "…(" + std::to_string(total) + " bytes)";
    *os << '"' << s << '"';
}
} // namespace testsupport::detail

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { testsupport::detail::printCut(s.toStdString(), os); }
inline void PrintTo(const QByteArray &b, std::ostream *os) { testsupport::detail::printCut(b.toStdString(), os); }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        *os << (i ? ", " : "");
        testsupport::detail::printCut(l.at(i).toStdString(), os);
    }
    *os << '}';
}
QT_END_NAMESPACE
