/*
 * Tests a path's extension against the TIFF endings, ignoring letter case.
 */
#include "window/tiff_extension.h"

namespace tagskop {

bool PassesExtensionTest(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // With no dot in the name the test fails: "a.b/c" gives nameStart 4 and dot 1.
    if (dot < nameStart)
        return false;
    const QString extension = path.mid(dot).toUpper();
    return extension == u".TIF" || extension == u".TIFF";
}

} // namespace tagskop
