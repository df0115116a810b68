#pragma once
// Where the tests' fixture files are: tests/<folder>/data/ of the source
// tree, named by an absolute path that the build gives (a compiler cache or
// a relative build path must not change where they are looked for).
#include <QString>

namespace testsupport {

// The path of name in tests/<folder>/data/.
inline QString testDataPath(const QString &folder, const QString &name)
{
    return QStringLiteral(QUILL_TESTS_DIR) + u'/' + folder + QStringLiteral("/data/") + name;
}

} // namespace testsupport
